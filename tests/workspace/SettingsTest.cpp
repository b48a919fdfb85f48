/*
 * Tests the INI-backed Settings store, mainly its batches. Inside a Batch the file is read once
 * and writes are held until the outermost batch ends, then written together, keeping the file's
 * leading bytes and CR LF line ends. A batch with no net change leaves the file in place. Helpers
 * return a file's inode and bytes so a test can tell whether a new file replaced the old one.
 */
#include "workspace/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tavro::test {
namespace {

ino_t inode(const QString &path)
{
    struct stat st{};
    // Returns 0 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A missing file yields "<missing>" rather than an empty array, so it cannot pass as an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class SettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Declared after dir, so the directory exists before Settings is built.
    Settings settings{dir.path()};
    QString ini() const { return settings.settingsFilePath(); }
    void writeIni(const QByteArray &bytes)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// In a batch the file is read once: what others write meanwhile is not seen, what the batch
// writes is, and it reaches the file in one write at the batch's end, kept as the file had it.
TEST_F(SettingsTest, ABatchReadsOnceAndWritesOnceAtItsEnd)
{
    writeIni("\xEF\xBB\xBF[Window Options]\r\nWindowstate=Normal\r\n[Tags]\r\nCase=Upper\r\n");
    {
        Settings::Batch outer(settings);
        // Section and key names match regardless of case.
        EXPECT_EQ(settings.ReadSetting("window options", "WINDOWSTATE"), "Normal");
        // The batch has already read the file, so this outside write is not seen and is replaced
        // at the batch's end.
        writeIni("[Window Options]\nWindowstate=Maximized\n"); // from outside, during the batch
        EXPECT_EQ(settings.ReadSetting("Tags", "Case"), "Upper");
        {
            Settings::Batch inner(settings);
            // The stored value keeps its leading space in the file but reads back as "1500".
            EXPECT_EQ(settings.WriteSetting("Window Options", "Window Top", " 1500"), "1");
            EXPECT_EQ(settings.WriteSetting("Tags", "Case", "Lower"), "1");
        }
        // The inner batch ending does not write; only the outer one does.
        EXPECT_EQ(readBytes(ini()), "[Window Options]\nWindowstate=Maximized\n") << "written before the end";
        EXPECT_EQ(settings.ReadSetting("Window Options", "Window Top"), "1500");
        EXPECT_EQ(settings.ReadSetting("Tags", "Case"), "Lower");
        EXPECT_EQ(settings.WriteSetting("a=b", "k", "v"), "1") << "a section name may hold '='";
        // A key containing '=' is refused with "0".
        EXPECT_EQ(settings.WriteSetting("S", "a=b", "v"), "0");
    }
    // A new key goes at the end of its section and a new section at the end of the file, both with
    // CR LF.
    EXPECT_EQ(readBytes(ini()), "\xEF\xBB\xBF[Window Options]\r\nWindowstate=Normal\r\nWindow Top= 1500\r\n[Tags]\r\n"
                                "Case=Lower\r\n[a=b]\r\nk=v\r\n");
    EXPECT_EQ(settings.ReadSetting("Window Options", "Window Top"), "1500");
    EXPECT_EQ(settings.IniPath, ini());
    // WorkText holds the value from the last read.
    EXPECT_EQ(settings.WorkText, "1500");
}

TEST_F(SettingsTest, ABatchThatChangesNothingWritesNothing)
{
    writeIni("[S]\nk=v\n");
    // Writes replace the file, so an unchanged inode shows that nothing was written.
    const ino_t before = inode(ini()); // a write puts a new file in place
    {
        Settings::Batch batch(settings);
        EXPECT_EQ(settings.ReadSetting("S", "k"), "v");
        EXPECT_EQ(settings.WriteSetting("S", "k", "v"), "1");
    }
    EXPECT_EQ(readBytes(ini()), "[S]\nk=v\n");
    EXPECT_EQ(inode(ini()), before);
}

TEST_F(SettingsTest, RemovingInABatchTakesTheLineAtOnceAndKeepsTheOtherWrites)
{
    writeIni("[template]\nname 0=A\nfile 0=/a.ttm\n");
    {
        Settings::Batch batch(settings);
        EXPECT_EQ(settings.WriteSetting("template", "name 1", "B"), "1");
        EXPECT_EQ(settings.RemoveSetting("template", "FILE 0"), "1");
        // The removal matched the key regardless of case, and a missing key reads as "unknown".
        EXPECT_EQ(settings.ReadSetting("template", "file 0"), "unknown");
        EXPECT_EQ(settings.ReadSetting("template", "name 1"), "B");
    }
    EXPECT_EQ(readBytes(ini()), "[template]\nname 0=A\nname 1=B\n");
}

} // namespace
} // namespace tavro::test
