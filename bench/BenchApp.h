#pragma once

#include "workspace/Application.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "documents/DocumentWindow.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace tavro::bench {

/// Message boxes that answer at once (OK, Yes) and count what was asked: a benchmark has no one
/// to click.
class AnsweringMessageBoxes : public MessageBoxes
{
public:
    Answer ask(const QString &, Buttons buttons, Icon, const QString & = {}, std::optional<Answer> = std::nullopt) override
    {
        ++asked;
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
    }
    void beep() override {}
    int asked = 0;
};

/// The whole program on a temporary program directory, as a user starts it.
struct BenchApp
{
    QTemporaryDir home;
    std::unique_ptr<Application> app;

    BenchApp() { qputenv("TAVRO32_HOME", home.path().toLocal8Bit()); }
    ~BenchApp()
    {
        if (app && app->workspace())
            for (DocumentWindow *doc : app->workspace()->openDocuments())
                doc->discard();
        app.reset();
        settle();
        qunsetenv("TAVRO32_HOME");
    }

    QString path(const QString &name) const { return QDir(home.path()).filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    /// A fresh application object (the files in the program directory stay).
    void make()
    {
        Application::Services services;
        services.messages = std::make_unique<AnsweringMessageBoxes>();
        app = std::make_unique<Application>(std::move(services));
        app->endProgram = [] {};
    }
    /// The program's entry, as far as its first window.
    void start(const QString &commandLine = {})
    {
        if (!app)
            make();
        Main(*app, commandLine);
        settle();
    }
    MainWindow &main() { return *MainWindow::of(*app); }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    /// Settings that skip the disclaimer, the splash and the hints, with a stored placement.
    static QByteArray usualSettings()
    {
        return "[Agreement]\naccepted=version 2.53\n"
               "[Window Options]\nWindowstate=Normal\nWindow Top= 1500\nWindow Left= 3000\n"
               "Window Height= 6000\nWindow Width= 9000\nTools=BASIC\nStatus Bar=Visible\n"
               "[Startup]\nShowscreen=nope\n[Help]\nShowhints=1\n";
    }
};

} // namespace tavro::bench
