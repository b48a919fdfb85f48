/*
 * Tests helpers that make a folder or file only the current user may use. make() creates a folder
 * with mode 0700 or accepts one that already has that mode. It refuses anything others could have
 * placed or opened and leaves it as it was: wider modes, symbolic links, plain files and paths
 * without a parent. writeNewFile() creates a file with mode 0600 only where nothing stood.
 * runtime() places its folder under XDG_RUNTIME_DIR or falls back to the temporary folder.
 */
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tavro;

namespace {
// lstat reports a link itself rather than what it points to. The mask keeps the permission bits
// with setuid, setgid and sticky. A failed lstat leaves the zeroed struct, giving 0.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}
} // namespace

TEST(PrivateFolderTest, MakesAFolderOnlyItsOwnerCanUse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own folder"));
    QString why;
    ASSERT_TRUE(PrivateFolder::make(path, &why)) << why.toStdString();
    EXPECT_EQ(modeOf(path), 0700u);
    // Made before by this program: used again as it is.
    EXPECT_TRUE(PrivateFolder::make(path, &why)) << why.toStdString();
}

TEST(PrivateFolderTest, RefusesWhatSomebodyElseCouldHavePlanted)
{
    QTemporaryDir dir;
    QString why;

    // Open to others: what they put there cannot be trusted, so it is not narrowed but refused.
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    EXPECT_FALSE(PrivateFolder::make(open, &why));
    EXPECT_EQ(why, QStringLiteral("other users may use it (mode 0777)"));
    EXPECT_EQ(modeOf(open), 0777u);

    const QString readable = dir.filePath(QStringLiteral("readable"));
    ASSERT_TRUE(QDir().mkdir(readable));
    ::chmod(QFile::encodeName(readable).constData(), 0750);
    // Group read and execute alone, as in 0750, is enough to be refused.
    EXPECT_FALSE(PrivateFolder::make(readable, &why));

    // A link in its place, even to a private folder of ours.
    const QString target = dir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(PrivateFolder::make(target, &why));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(target, link));
    // Refused even though target itself passes, so the check looks at the link rather than through
    // it.
    EXPECT_FALSE(PrivateFolder::make(link, &why));
    EXPECT_EQ(why, QStringLiteral("it is a symbolic link"));

    const QString file = dir.filePath(QStringLiteral("file"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(PrivateFolder::make(file, &why));
    EXPECT_EQ(why, QStringLiteral("it is not a folder"));

    EXPECT_FALSE(PrivateFolder::make(dir.filePath(QStringLiteral("no/such/parent")), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(PrivateFolderTest, RuntimeFolderFollowsTheEnvironment)
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    QString why;
    EXPECT_EQ(PrivateFolder::runtime(&why), dir.path() + QStringLiteral("/tavro32"));
    qunsetenv("XDG_RUNTIME_DIR");
    // With no XDG_RUNTIME_DIR the path falls back to the temporary folder, named with the
    // effective user id so users do not share it.
    EXPECT_EQ(PrivateFolder::runtimePath(), QDir::tempPath() + QStringLiteral("/tavro32-%1").arg(::geteuid()));
    // Put back only when it was set; otherwise it stays unset, as the test left it.
    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", old);
}

TEST(PrivateFolderTest, ANewFileIsNeverWhatWasThereBefore)
{
    QTemporaryDir dir;
    QString why;
    const QString path = dir.filePath(QStringLiteral("a page.html"));
    ASSERT_EQ(PrivateFolder::writeNewFile(path, "<p>x</p>", &why), PrivateFolder::NewFile::Made) << why.toStdString();
    EXPECT_EQ(modeOf(path), 0600u);
    QFile made(path);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), "<p>x</p>");
    EXPECT_EQ(PrivateFolder::writeNewFile(path, "again", &why), PrivateFolder::NewFile::Exists);

    // A link planted in its place, even one that leads nowhere yet: nothing is written through it.
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link.html"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(PrivateFolder::writeNewFile(link, "through", &why), PrivateFolder::NewFile::Exists);
    EXPECT_FALSE(QFile::exists(target));

    EXPECT_EQ(PrivateFolder::writeNewFile(dir.filePath(QStringLiteral("no/such/folder/f")), "x", &why),
              PrivateFolder::NewFile::Failed);
    // Failed carries the system's message for the missing folder in why.
    EXPECT_EQ(why, QStringLiteral("No such file or directory"));
}
