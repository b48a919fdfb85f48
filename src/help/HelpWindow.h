#pragma once

#include "platform/HelpEngine.h"

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

class QHelpEngine;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace tavro {

/// Shows the topics of a Qt help collection: links between topics and pictures come from the
/// collection itself.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngine *m_engine;
};

/// The program's one help window: contents, index and full-text search beside the topic, with
/// back, forward and home.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    /// Opens the collection at `collection`; when it is missing or damaged the window says that
    /// help is not installed and where it looked.
    explicit HelpWindow(const QString &collection);
    ~HelpWindow() override;

    bool isInstalled() const { return m_engine != nullptr; }
    /// The one topic the index gives for `keyword`, or the index filtered by it.
    void showKeyword(const QString &keyword);
    /// The index filtered by `text` (with the topic of a whole keyword beside it), or the
    /// full-text search page when there is no text.
    void showIndex(const QString &text);
    void showContents();
    /// The topic on show (empty when none).
    QUrl currentTopic() const;
    QString currentTab() const;
    /// The entries the index lists now.
    QStringList indexEntries() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showTopic(const QUrl &url);
    void openWorkingCopy(const QString &collection);
    void focusSearchWords();

    QHelpEngine *m_engine = nullptr;
    HelpBrowser *m_browser = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    QLabel *m_missing = nullptr;
};

/// The help engine of the program: Qt Help in the program's help window.
class QtHelpEngine : public HelpEngine
{
public:
    QtHelpEngine() = default;
    ~QtHelpEngine() override;

    void setHelpFile(const QString &path) override { m_file = path; }
    void showKeyword(const QString &keyword) override;
    void searchKeyword(const QString &partial) override;
    void showContents() override;
    void showContext(int contextNumber) override;
    void quit() override;

    HelpWindow *window() const { return m_window; }

private:
    HelpWindow &openWindow();

    QString m_file;
    QPointer<HelpWindow> m_window;
};

} // namespace tavro
