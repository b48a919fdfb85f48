/*
 * Checks ProgramIcons::entryCommand, which reads a desktop entry's Exec line and builds the
 * command that opens a file with it. Each case rewrites the same entry under a temporary
 * applications folder and looks it up as "web-b.desktop", its subfolder path joined with '-'.
 */
#include "platform/ProgramIcons.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavro;

TEST(DesktopEntryTest, TheCommandOfAnEntryTakesTheFileWhereItsExecLineSays)
{
    QTemporaryDir dir;
    const QString apps = dir.path() + "/applications";
    ASSERT_TRUE(QDir().mkpath(apps + "/web"));
    // %u, %U and %f are each replaced by the file. A line with no code gets the file appended. %i,
    // %c and %k are dropped, %% becomes %, quotes are removed and a repeated code gives the file
    // once. An unknown program gives an empty command.
    const struct
    {
        const char *exec;
        QStringList command;
    } cases[] = {
        {"sh %u", {"sh", "/run/a page.html"}},
        {"sh", {"sh", "/run/a page.html"}},
        {"sh --new-window %U", {"sh", "--new-window", "/run/a page.html"}},
        {"env A=b sh -x %f", {"env", "A=b", "sh", "-x", "/run/a page.html"}},
        {"\"sh\" %i %c %k 100%% %F", {"sh", "100%", "/run/a page.html"}},
        {"sh \"-c\" %u %u", {"sh", "-c", "/run/a page.html"}},
        {"no-such-program-here %u", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        QFile entry(apps + "/web/b.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(QByteArray("[Desktop Entry]\nType=Application\nName=B\nExec=") + c.exec + "\n");
        entry.close();
        EXPECT_EQ(ProgramIcons::entryCommand("web-b.desktop", "/run/a page.html", {apps}), c.command) << c.exec;
    }
    EXPECT_TRUE(ProgramIcons::entryCommand("none.desktop", "/f", {apps}).isEmpty());
    // A name that climbs out of the folder with "../", or an empty name, gives no command.
    EXPECT_TRUE(ProgramIcons::entryCommand("../web/b.desktop", "/f", {apps}).isEmpty());
    EXPECT_TRUE(ProgramIcons::entryCommand("", "/f", {apps}).isEmpty());
}
