#pragma once

#include "ScriptedCommonDialogs.h"
#include "ScriptedMessageBoxes.h"

#include "platform/HelpEngine.h"

#include "workspace/Application.h"
#include "app/MainWindow.h"
#include "app/StatusPanel.h"
#include "tags/ToolViews.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace tavro {
class DocumentWindow;
class TextEditor;
}

namespace tavro::test {

/// Records what the program asks of the help engine.
class RecordingHelpEngine : public HelpEngine
{
public:
    void setHelpFile(const QString &path) override { file = path; }
    void showKeyword(const QString &keyword) override { asked << QStringLiteral("keyword ") + keyword; }
    void searchKeyword(const QString &partial) override { asked << QStringLiteral("search ") + partial; }
    void showContents() override { asked << QStringLiteral("contents"); }
    void showContext(int number) override { asked << QStringLiteral("context %1").arg(number); }
    void quit() override { asked << QStringLiteral("quit"); }
    QStringList asked;
    QString file;
};

/// A fresh application for each test: a temporary program directory (TAVRO32_HOME), scripted
/// message boxes and common dialogs, and an end of program that is only recorded.
class AppFixture : public ::testing::Test
{
protected:
    using Setting = std::tuple<QString, QString, QString>;

    void SetUp() override;
    void TearDown() override;
    /// The settings the application gets; nullptr: the program's own, in the temporary directory.
    virtual std::unique_ptr<Settings> makeSettings() { return nullptr; }

    QString home() const { return m_home->path(); }
    QString settingsFile() const { return home() + QStringLiteral("/Tavro32.ini"); }
    QByteArray settingsBytes() const;
    /// A value as the program reads it ("unknown" when absent).
    QString setting(const QString &section, const QString &key) const;
    void writeSettings(const std::vector<Setting> &settings);
    /// Accepts this version's disclaimer, so start-up goes straight on.
    void acceptDisclaimer();
    /// A stored placement (with the splash switched off), so start-up takes the normal path.
    void storePlacement(const std::vector<Setting> &more = {});

    /// Runs the program's entry with this command-line argument and these files after it.
    void start(const QString &commandLine = {}, const QStringList &moreFiles = {});
    /// Ends the program as the user does (the main window closed, no document left unsaved) and
    /// starts a fresh application over the same program directory.
    void restart(const QString &commandLine = {});

    MainWindow &main() { return *MainWindow::of(*app); }
    QAction *action(const QString &name);
    /// Chooses a menu item as a user would: its menus open first (their rules run), then it is triggered.
    void choose(const QString &name);
    DocumentWindow *activeDocument();
    TextEditor *activeEditor();
    /// The visible top-level window with this object name (nullptr when none).
    QWidget *topLevel(const QString &name) const;
    void type(QWidget *target, const QString &text);
    /// Writes a file in the test's program directory and gives its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    /// A file's bytes, or "<missing>".
    static QByteArray fileBytes(const QString &path);

    /// A new document holding `text`, marked saved, with [start, start + length) selected.
    TextEditor *openDocument(const QString &text = {}, int start = 0, int length = 0);

    /// Lets queued events run (deleteLater, queued signals).
    static void settle();

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Application> app;
    RecordingHelpEngine *help = nullptr;
    ScriptedMessageBoxes *messages = nullptr;
    ScriptedCommonDialogs *dialogs = nullptr;
    int endCalls = 0;

    /// A fresh application over the same program directory, with fresh doubles.
    void makeApplication();

private:
    QString m_savedCwd;
};

/// An application already started on a stored placement, with no splash and no hints.
class RunningAppFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        storePlacement();
        start();
    }
};

} // namespace tavro::test
