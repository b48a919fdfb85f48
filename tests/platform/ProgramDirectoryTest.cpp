#include "app/Settings.h"
#include "platform/ProgramDirectory.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavro;

TEST(ProgramDirectoryTest, HomeOverrideAndFallbackForSettings)
{
    QTemporaryDir dir;
    const QByteArray oldHome = qgetenv("TAVRO32_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");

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

    qputenv("TAVRO32_HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(ProgramDirectoryTest, ShippedDataIsFoundBesideTheProgramWhateverTheHomeSays)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("TAVRO32_HOME");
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

    qputenv("TAVRO32_HOME", oldHome);
}
