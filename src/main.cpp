#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "tools/CommandLineCheck.h"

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

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavro32"));
    // No display name: Qt would append it to every window title.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tavro32.svg")));
    QApplication::setQuitOnLastWindowClosed(false);

    tavro::Application app;
    tavro::Main(app, cmd.file);
    if (app.ended())
        return 0;
    return QApplication::exec();
}
