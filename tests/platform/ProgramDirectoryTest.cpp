#include "platform/ProgramDirectory.h"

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
