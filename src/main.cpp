#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "documents/Recovery.h"
#include "help/HelpWindow.h"
#include "platform/LargePages.h"
#include "platform/MessageBoxes.h"
#include "platform/PaletteColours.h"
#include "platform/ReadAhead.h"
#include "platform/SingleInstance.h"
#include "tools/CommandLineCheck.h"
#include "workspace/Application.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    const tavro::CommandLine cmd = tavro::CommandLine::parse(argc, argv);
    if (cmd.action == tavro::CommandLine::Action::Check)
        return tavro::runCommandLineCheck(cmd.checkFiles, stdout, stderr, cmd.where, cmd.structure); // no window system needed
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
    // A dark desktop theme asked for the way GTK programs are asked (GTK_THEME=Adwaita:dark) and
    // not handed over by the platform theme: Fusion with a dark palette.
    tavro::PaletteColours::useDesktopScheme(qEnvironmentVariable("GTK_THEME"));

    // A program already running takes the files and comes forward; this one ends.
    tavro::SingleInstance instance;
    using HandOver = tavro::SingleInstance::HandOver;
    HandOver handOver = HandOver::NoneRunning;
    QStringList files = cmd.moreFiles;
    if (!cmd.file.isEmpty())
        files.prepend(cmd.file);
    QString socketProblem;
    if (!cmd.newInstance) {
        handOver = instance.handOverOrListen(files, &socketProblem);
        if (handOver == HandOver::Taken)
            return 0;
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
    // Later starts' files wait until this one is ready; and when a running program did not take
    // this start's files, the user is told why they open in a second window.
    const QString note = tavro::HandOverNote(handOver, files, app.NewLine, socketProblem);
    tavro::Main(app, cmd.file, cmd.moreFiles, [&app, &instance, note] {
        instance.setReady();
        if (!note.isEmpty())
            QTimer::singleShot(0, &instance, [&app, note] {
                app.messages().ask(note, tavro::MessageBoxes::Buttons::Ok, tavro::MessageBoxes::Icon::Information);
            });
    });
    if (app.ended())
        return 0;
    return QApplication::exec();
}
