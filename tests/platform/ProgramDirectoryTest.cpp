#include "workspace/Settings.h"
#include "platform/ProgramDirectory.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavro;

namespace {
/// Gives an environment variable back as it was, unset when it was unset, however the test ends.
auto restoredOnExit(const char *name)
{
    const bool wasSet = qEnvironmentVariableIsSet(name);
    const QByteArray old = qgetenv(name);
    return qScopeGuard([name, wasSet, old] {
        if (wasSet)
            qputenv(name, old);
        else
            qunsetenv(name);
    });
}
} // namespace

TEST(ProgramDirectoryTest, HomeOverrideAndFallbackForSettings)
{
    QTemporaryDir dir;
    const auto home = restoredOnExit("TAVRO32_HOME");
    const auto config = restoredOnExit("XDG_CONFIG_HOME");

    qputenv("TAVRO32_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(ProgramDirectory::programDirectory(), dir.path());
    EXPECT_EQ(ProgramDirectory::settingsDirectory(), dir.path());

    // A program directory that cannot take files (here: not a folder at all) sends the
    // settings to the user's configuration folder.
    const QString notAFolder = dir.filePath("file");
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    qputenv("TAVRO32_HOME", notAFolder.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    EXPECT_EQ(ProgramDirectory::settingsDirectory(), dir.filePath("config") + "/tavro32");

    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ProgramDirectory::settingsDirectory(), QDir::homePath() + "/.config/tavro32");
}

TEST(ProgramDirectoryTest, ShippedDataIsFoundBesideTheProgramWhateverTheHomeSays)
{
    QTemporaryDir home;
    const auto restored = restoredOnExit("TAVRO32_HOME");
    qputenv("TAVRO32_HOME", home.path().toLocal8Bit());
    const QString beside = QCoreApplication::applicationDirPath();

    EXPECT_EQ(ProgramDirectory::dataFile("COLOR.DAT"), beside + "/COLOR.DAT");
    EXPECT_EQ(ProgramDirectory::dataFile("tavro32.qhc"), beside + "/tavro32.qhc");
    EXPECT_EQ(Settings().ReadColorItem("Colors", "YELLOW"), "#FFFF00");

    // A copy in the settings folder does not take the place of the shipped names.
    QFile stale(home.filePath("COLOR.DAT"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("[Colors]\nYELLOW=#000000\n");
    stale.close();
    EXPECT_EQ(Settings().ReadColorItem("Colors", "YELLOW"), "#FFFF00");

    // Neither beside the program nor installed: the path beside the program, for the message.
    EXPECT_EQ(ProgramDirectory::dataFile("nothing.dat"), beside + "/nothing.dat");
}
