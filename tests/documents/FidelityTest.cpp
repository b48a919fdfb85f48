#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextCodec.h"
#include "platform/TextEditor.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A disk that fails to write back what was written to files in one folder, as a failing device
// or a network file system that loses its server does: fsync and fdatasync of such a file give
// EIO. Defined in the test program, these stand in for the C library's for the whole process
// and pass every other call on to it.
namespace {
std::atomic<bool> g_syncFails = false;
char g_syncFailsUnder[4096];

bool syncFailsFor(int fd)
{
    if (!g_syncFails)
        return false;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = 0;
    return std::strncmp(path, g_syncFailsUnder, std::strlen(g_syncFailsUnder)) == 0;
}

template <typename Sync> int realOrFailed(const char *name, int fd)
{
    if (syncFailsFor(fd)) {
        errno = EIO;
        return -1;
    }
    static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, name));
    return real(fd);
}
} // namespace

extern "C" int fsync(int fd) { return realOrFailed<int (*)(int)>("fsync", fd); }
extern "C" int fdatasync(int fd) { return realOrFailed<int (*)(int)>("fdatasync", fd); }

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;

/// Files below `folder` fail to reach the disk for as long as this lives.
class FailingSync
{
public:
    explicit FailingSync(const QString &folder)
    {
        const QByteArray native = QFile::encodeName(QDir(folder).canonicalPath() + u'/');
        std::snprintf(g_syncFailsUnder, sizeof g_syncFailsUnder, "%s", native.constData());
        g_syncFails = true;
    }
    ~FailingSync() { g_syncFails = false; }
};

struct Fixture
{
    const char *name;
    QByteArray bytes;
    QString text;               // as shown in the editor
    QByteArray afterEdit;       // the file after typing "X" at the very start and saving
};

const Fixture kFixtures[] = {
    {"utf8", "caf\xC3\xA9\n<P>\xE2\x82\xAC\n", QString::fromUtf8("caf\xC3\xA9\n<P>\xE2\x82\xAC\n"),
     "Xcaf\xC3\xA9\n<P>\xE2\x82\xAC\n"},
    {"utf8 bom", "\xEF\xBB\xBF<P>\xC3\xA9</P>\r\n", QString::fromUtf8("<P>\xC3\xA9</P>\n"),
     "\xEF\xBB\xBFX<P>\xC3\xA9</P>\r\n"},
    {"windows-1252", "caf\xE9 \x80\r\n", QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC\n"), "Xcaf\xE9 \x80\r\n"},
    {"crlf", "a\r\nb\r\n", "a\nb\n", "Xa\r\nb\r\n"},
    {"lf", "a\nb", "a\nb", "Xa\nb"},
    {"cr", "a\rb\r", "a\nb\n", "Xa\rb\r"},
    {"mixed, CR LF most", "a\r\nb\r\nc\nd\re", "a\nb\nc\nd\ne", "Xa\r\nb\r\nc\r\nd\r\ne"},
    {"binary", QByteArray("GIF\x00\x01\xFF\r\nz", 9), QString("GIF") + QChar(0x2400) + QChar(1) + QChar(0xFF) + "\nz",
     QByteArray("XGIF\x00\x01\xFF\r\nz", 10)},
    {"empty", "", "", "X"},
    // The editor's document makes a line break of a paragraph separator: only an unedited save
    // can give it back.
    {"paragraph separator", "a\xE2\x80\xA9" "b", "a\nb", "Xa\nb"},
    {"nbsp and separators", "a\xC2\xA0" "b\xE2\x80\xA8" "c", QString::fromUtf8("a\xC2\xA0" "b\xE2\x80\xA8" "c"),
     "Xa\xC2\xA0" "b\xE2\x80\xA8" "c"},
};

class FidelityTest : public RunningAppFixture
{
};

TEST_F(FidelityTest, OpenSaveGivesBackTheSameBytesAndEditsKeepTheFormat)
{
    int n = 0;
    for (const Fixture &f : kFixtures) {
        const QString path = writeFile(QString("f%1.html").arg(n++), f.bytes);
        DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
        ASSERT_NE(doc, nullptr) << f.name;
        EXPECT_EQ(doc->editor()->text(), f.text) << f.name;
        choose("mnusave");
        EXPECT_EQ(fileBytes(path), f.bytes) << f.name << ": unedited save";

        doc->editor()->setSelStart(0);
        type(doc->editor(), "X");
        choose("mnusave");
        EXPECT_EQ(fileBytes(path), f.afterEdit) << f.name << ": edited save";
        messages->shown.clear();
    }
    EXPECT_EQ(messages->beeps, 1) << "the binary file beeps";
}

TEST_F(FidelityTest, ABinaryDocumentSavesEveryByteItWasNotAskedToChange)
{
    // Random bytes hold NULs and every line-break style, each style the most frequent in one case.
    const struct
    {
        const char *name;
        QByteArray alphabet; // empty: any byte
    } cases[] = {{"any byte", {}},
                 {"dense breaks, LF most", QByteArray("a\0\n\n\n\r\r\nb", 9)},
                 {"dense breaks, CR most", QByteArray("a\0\r\r\r\n\r\nb", 9)},
                 {"dense breaks, CR LF most", QByteArray("\0\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\n\r", 18)}};
    QRandomGenerator random(25);
    int n = 0;
    for (const auto &c : cases) {
        QByteArray bytes(100000, '\0');
        for (char &b : bytes)
            b = c.alphabet.isEmpty() ? char(random.bounded(256)) : c.alphabet[random.bounded(int(c.alphabet.size()))];
        bytes += QByteArray("\0\r\n\n\r", 5); // each at least once
        const QString path = writeFile(QString("bin%1.dat").arg(n++), bytes);
        DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
        ASSERT_NE(doc, nullptr) << c.name;
        EXPECT_EQ(doc->format().encoding, TextFormat::Encoding::Binary) << c.name;
        EXPECT_EQ(doc->diskLength(), bytes.size()) << c.name << ": the byte counter";

        TextEditor *ed = doc->editor();
        ed->setSelStart(0);
        type(ed, "X");
        ed->setSelStart(ed->textLength());
        type(ed, "Y");
        choose("mnusave");
        EXPECT_TRUE(messages->shown.empty()) << c.name;
        const QByteArray saved = fileBytes(path);
        EXPECT_TRUE(saved == "X" + bytes + "Y") << c.name << ": " << saved.size() << " bytes saved for "
                                                  << bytes.size() + 2 << ", first difference at "
                                                  << std::mismatch(saved.begin(), saved.end(), ("X" + bytes).begin())
                                                         .first - saved.begin();
        EXPECT_EQ(doc->savedState(), "YES") << c.name;
        doc->close();
    }
}

TEST_F(FidelityTest, ByteOrderMarkBeforeBytesThatAreNotUtf8)
{
    // Not UTF-8 after all, so Windows-1252 throughout, the three "BOM" bytes included; every
    // byte from 0x80 up is in it, the ones Windows leaves undefined among them.
    QByteArray body = "<P>caf\xE9</P>\r\n<B>";
    for (int b = 0x80; b <= 0xFF; ++b)
        body += static_cast<char>(b);
    body += "</B>\r\n";
    const QByteArray bom = "\xEF\xBB\xBF";
    const QString path = writeFile("bom.html", bom + body);
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    TextEditor *ed = doc->editor();
    EXPECT_TRUE(messages->shown.empty());

    choose("mnusave");
    EXPECT_EQ(fileBytes(path), bom + body) << "unedited save";

    const qsizetype tag = ed->text().indexOf("<P>");
    ASSERT_GE(tag, 0);
    ed->setSelStart(static_cast<int>(tag) + 3);
    // é, E9 in Windows-1252: a key that keyClicks cannot spell.
    QTest::sendKeyEvent(QTest::Click, ed, Qt::Key_Eacute, QString(QChar(0xE9)), Qt::NoModifier);
    ed->setSelStart(ed->textLength());
    type(ed, "z");
    choose("mnusave");
    EXPECT_TRUE(messages->shown.empty()) << "every character fits the file's encoding";
    EXPECT_EQ(fileBytes(path), bom + "<P>\xE9" + body.mid(3) + "z");
    EXPECT_EQ(doc->savedState(), "YES");
}

TEST_F(FidelityTest, OpeningSaysWhatIsUnusual)
{
    // "Loading binary file" is said while the bytes go in, and is gone once they are in.
    OpenDocumentFile(*app, main(), writeFile("bin.dat", QByteArray("a\0b", 3)));
    EXPECT_EQ(main().info(), "");
    OpenDocumentFile(*app, main(), writeFile("mixed.html", "a\r\nb\nc\r\n"));
    EXPECT_EQ(main().info(), "Mixed line breaks: edits are saved with CR LF");
    OpenDocumentFile(*app, main(), writeFile("plain.html", "a\nb\n"));
    EXPECT_EQ(main().info(), "");
}

TEST_F(FidelityTest, CharactersWindows1252CannotHoldAskForUtf8)
{
    const QString path = writeFile("old.html", "caf\xE9");
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    doc->editor()->setSelStart(4);
    doc->editor()->replaceSelection(QString::fromUtf8(" \xE2\x98\x83")); // a snowman

    const ScriptedMessageBoxes::Shown question{
        "This document holds characters that its file's encoding cannot store.\nSave it as UTF-8 instead?",
        MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation, ""};
    messages->expect(Answer::No);
    choose("mnusave");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], question);
    EXPECT_EQ(fileBytes(path), "caf\xE9") << "declined: nothing written";
    EXPECT_EQ(doc->savedState(), "NO");

    messages->expect(Answer::Yes);
    choose("mnusave");
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1], question);
    EXPECT_EQ(fileBytes(path), "caf\xC3\xA9 \xE2\x98\x83");
    EXPECT_EQ(doc->format().encoding, TextFormat::Encoding::Utf8);
}

TEST_F(FidelityTest, SaveKeepsPermissionsAndFollowsSymbolicLinks)
{
    const QString target = writeFile("real.html", "v1");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const QString link = QDir(home()).filePath("link.html");
    ASSERT_TRUE(QFile::link(target, link));

    DocumentWindow *doc = OpenDocumentFile(*app, main(), link);
    type(doc->editor(), "v2 ");
    choose("mnusave");
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link is still a link";
    EXPECT_EQ(fileBytes(target), "v2 v1");
    EXPECT_EQ(QFile::permissions(target) & 0x0FFF,
              (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadUser
               | QFileDevice::WriteUser) & 0x0FFF);
}

/// Lowers the largest file this process may write for as long as it lives (a file system that
/// fills up, without needing one): a write beyond gives what a full disk gives, a short write
/// and then an error.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old = {};
    void (*m_oldSignal)(int) = nullptr;
};

TEST_F(FidelityTest, ASaveThatCannotBeWrittenSaysWhyAndLeavesTheFileAsItWas)
{
    const QByteArray before = "<P>the text on disk</P>\n";
    const QString path = writeFile("page.html", before);
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    doc->editor()->setSelStart(0);
    doc->editor()->replaceSelection(QString(1024 * 1024, u'x')); // more than may be written
    {
        FileSizeLimit limit(64 * 1024);
        messages->expect(Answer::Ok);
        choose("mnusave");
    }
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Cannot save " + path + ": File too large");
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(doc->savedState(), "NO");
    EXPECT_EQ(QDir(home()).entryList({"page.html*"}, QDir::Files), QStringList{"page.html"}) << "no half-written copy";
}

// The text reached the file but the disk did not take it: the save says so, and the old file
// is still there as it was, not a new one that may be lost.
TEST_F(FidelityTest, ASaveTheDiskDidNotTakeSaysSoAndLeavesTheOldFile)
{
    const QByteArray before = "<P>the text on disk</P>\n";
    const QString folder = home() + "/my site";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/page.html";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(before);
    f.close();
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    type(doc->editor(), "new ");
    {
        FailingSync failing(folder);
        messages->expect(Answer::Ok);
        choose("mnusave");
    }
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Cannot save " + path + ": Input/output error");
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(doc->savedState(), "NO");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"}) << "no half-saved copy";

    // Once the disk takes it again, the same document saves.
    messages->shown.clear();
    choose("mnusave");
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(fileBytes(path), "new " + before);
    EXPECT_EQ(doc->savedState(), "YES");
}

TEST_F(FidelityTest, SaveKeepsOwnerAndGroupAndOtherLinksKeepTheOldText)
{
    const QString path = writeFile("shared.html", "old text");
    const QByteArray native = QFile::encodeName(path);
    // Root may give a file to anybody; others may give it one of their own groups.
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    if (owner == 0) {
        owner = 4321;
        group = 4322;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n && group == ::getegid(); ++i)
            group = groups[i];
    }
    // A user of one group only can give the file to nobody else: then the links alone are seen to.
    const bool givenAway = owner != ::geteuid() || group != ::getegid();
    if (givenAway) {
        ASSERT_EQ(::chown(native.constData(), owner, group), 0);
    }
    const QString link = QDir(home()).filePath("link.html");
    ASSERT_EQ(::link(native.constData(), QFile::encodeName(link).constData()), 0);

    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    type(doc->editor(), "new ");
    choose("mnusave");
    EXPECT_EQ(fileBytes(path), "new old text");
    struct stat after = {};
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(fileBytes(link), "old text") << "a save replaces the file: the other link keeps the old one";
}

/// Saves over a file on a 64 KiB file system of its own, in a child process with its own user
/// and mount namespaces (no privileges needed where the system allows them). Gives the child's
/// findings, "unsupported" where it cannot have such a file system.
QString saveOnAFullDisk(const QByteArray &before, const QByteArray &bytes, const QString &dir)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(30);
        const auto say = [&](const QByteArray &what) {
            (void)!::write(channel[1], what.constData(), what.size());
            ::_exit(0);
        };
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            say("unsupported");
        const auto put = [](const char *file, const QByteArray &text) {
            const int fd = ::open(file, O_WRONLY);
            return fd >= 0 && ::write(fd, text.constData(), text.size()) == text.size() && ::close(fd) == 0;
        };
        put("/proc/self/setgroups", "deny");
        if (!put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")
            || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k") != 0)
            say("unsupported");
        const QString path = dir + "/page.html";
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(before) != before.size() || !f.flush())
            say("cannot write the first file");
        f.close();
        QString error;
        const bool saved = TextFile::save(path, bytes, &error);
        QFile back(path);
        back.open(QIODevice::ReadOnly);
        const QByteArray after = back.readAll();
        say((saved ? "saved" : "not saved: " + error.toUtf8()) + (after == before ? ", file intact" : ", file changed")
            + ", files: " + QDir(dir).entryList(QDir::Files).join(' ').toUtf8());
    }
    ::close(channel[1]);
    QByteArray said;
    char chunk[512];
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(said);
}

TEST(TextFileTest, AFullDiskIsSaidAndTheFileStaysAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString said = saveOnAFullDisk("<P>before</P>", QByteArray(1024 * 1024, 'x'), dir.path());
    if (said == "unsupported")
        GTEST_SKIP() << "this system gives no file system of one's own without privileges";
    EXPECT_EQ(said, "not saved: No space left on device, file intact, files: page.html");
}

TEST(TextFileTest, DecodeChoosesTheMajorityLineBreak)
{
    struct Case
    {
        QByteArray bytes;
        QString lineBreak;
        bool mixed;
    };
    for (const Case &c : {Case{"a\nb\r\nc\r\n", "\r\n", true}, Case{"a\rb\rc\n", "\r", true},
                          Case{"a\r\nb\nc\n", "\n", true}, Case{"abc", "\n", false}, Case{"\r\n", "\r\n", false}}) {
        const auto loaded = TextFile::decode(c.bytes);
        EXPECT_EQ(loaded.format.lineBreak, c.lineBreak) << c.bytes.toStdString();
        EXPECT_EQ(loaded.format.mixedLineBreaks, c.mixed) << c.bytes.toStdString();
        EXPECT_FALSE(loaded.text.contains(u'\r'));
    }
}

/// Decoding written the long way: UTF-8 when the decoder finds no fault (after a byte order
/// mark, which is set aside), Windows-1252 otherwise, then CR LF and CR made "\n".
QString literalDecode(const QByteArray &bytes, TextFormat::Encoding *encoding)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bom ? bytes.mid(3) : bytes);
    *encoding = TextFormat::Encoding::Utf8;
    if (utf8.hasError()) {
        *encoding = TextFormat::Encoding::Windows1252;
        text = TextCodec::fromWindows1252(bytes);
    }
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

TEST(TextFileTest, DecodeMatchesTheLiteralRoutineAndGivesItsBytesBack)
{
    // Pieces that meet at every boundary: line breaks of each style, characters of every UTF-8
    // length, byte order marks, and what UTF-8 refuses (stray, cut-off, overlong, surrogate,
    // beyond U+10FFFF, never-used bytes).
    const QList<QByteArray> pieces = {"a", "<P>", "\r", "\n", "\r\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                      "\xEF\xBB\xBF", "\xEF\xBF\xBE", "\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x98",
                                      "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\x9D",
                                      "\xE2\x80\xA9", "\xEF\xB7\x90"};
    QRandomGenerator random(2026);
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes;
        for (int k = random.bounded(9); k > 0; --k)
            bytes += pieces[random.bounded(static_cast<int>(pieces.size()))];
        TextFormat::Encoding encoding;
        const QString expected = literalDecode(bytes, &encoding);
        const auto loaded = TextFile::decode(bytes);
        const QString shown = QString::fromLatin1(bytes.toPercentEncoding());
        ASSERT_EQ(loaded.text, expected) << shown.toStdString();
        ASSERT_EQ(loaded.format.encoding, encoding) << shown.toStdString();
        const bool editorBreaks = loaded.text.contains(QChar(0x2029)) || loaded.text.contains(QChar(0xFDD0));
        if (loaded.format.mixedLineBreaks || editorBreaks)
            ASSERT_EQ(loaded.original, bytes) << shown.toStdString();
        else
            ASSERT_TRUE(loaded.original.isEmpty() && TextFile::encode(loaded.text, loaded.format) == bytes)
                << shown.toStdString();
    }
}

} // namespace
} // namespace tavro::test
