#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The machine's own desktop names no web browser here, so that no test starts the real one;
    // a test that needs one puts its own xdg-settings before this one.
    QTemporaryDir quietDesktop;
    if (quietDesktop.isValid()) {
        QFile settings(quietDesktop.path() + QStringLiteral("/xdg-settings"));
        if (settings.open(QIODevice::WriteOnly)) {
            settings.write("#!/bin/sh\nexit 1\n");
            settings.close();
            settings.setPermissions(settings.permissions() | QFile::ExeOwner);
            qputenv("PATH", QFile::encodeName(quietDesktop.path()) + ':' + qgetenv("PATH"));
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("TAVRO"));
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
