#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "documents/Recovery.h"
#include "help/HelpWindow.h"
#include "platform/LargePages.h"
#include "platform/ReadAhead.h"
#include "platform/SingleInstance.h"
#include "tools/CommandLineCheck.h"
#include "workspace/Application.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char *argv[])
{
    const tavro::CommandLine cmd = tavro::CommandLine::parse(argc, argv);
    if (cmd.action == tavro::CommandLine::Action::Check)
        return tavro::runCommandLineCheck(cmd.checkFiles, stdout, stderr); // no window system needed
    if (cmd.action != tavro::CommandLine::Action::Run) {
        std::fputs(cmd.output.toLocal8Bit().constData(), cmd.exitCode == 0 ? stdout : stderr);
        return cmd.exitCode;
    }

    // A large file is opened by the program started again for it.
    tavro::LargePages::restartForLargeFile(cmd.file, argv);

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavro32"));
    // No display name: Qt would append it to every window title.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tavro32.svg")));
    QApplication::setQuitOnLastWindowClosed(false);

    // A program already running takes the files and comes forward; this one ends.
    tavro::SingleInstance instance;
    if (!cmd.newInstance) {
        QStringList files = cmd.moreFiles;
        if (!cmd.file.isEmpty())
            files.prepend(cmd.file);
        if (tavro::SingleInstance::handOver(files))
            return 0;
        instance.listen();
    }

    // The file to show is read while the main window comes up. Not sooner: the reading thread
    // must not be the first to make a Qt object, and a file handed over is not read here at all.
    tavro::ReadAhead readAhead;
    if (!cmd.file.isEmpty())
        readAhead.start(cmd.file);

    tavro::Application::Services services;
    services.help = std::make_unique<tavro::QtHelpEngine>();
    tavro::Application app(std::move(services));
    app.readAhead = &readAhead;
    tavro::RecoveryJournal recovery;
    app.recovery = &recovery;
    QObject::connect(&instance, &tavro::SingleInstance::filesHandedOver, &qapp, [&app](const QStringList &files) {
        if (tavro::MainWindow *main = tavro::MainWindow::of(app))
            main->openHandedOver(files);
    });
    tavro::Main(app, cmd.file, cmd.moreFiles);
    if (app.ended())
        return 0;
    return QApplication::exec();
}
