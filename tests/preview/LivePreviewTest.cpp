/*
 * Tests the live preview: a loopback HTTP server that serves an open document's unsaved text with
 * a script appended, the files of that document's folder, and nothing else, under a path made of a
 * random token and a per-document number. The fixture redirects the runtime folder, starts the app
 * with a fake browser as the chosen one, and builds a site folder full of traps: links that
 * escape, hidden files, a neighbour folder with a prefix name and a pipe. goLive chooses the menu
 * item and follows the start file the browser was given to find the live address. RawHttp then
 * speaks raw HTTP to that port, and /proc readers check sockets, memory and descriptors.
 */
#include "support/AppFixture.h"
#include "support/FakeBrowser.h"
#include "support/RawHttp.h"
#include "support/UrlRecorder.h"
#include "platform/DefaultBrowser.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "documents/Recovery.h"
#include "platform/PrivateFolder.h"
#include "platform/TextEditor.h"
#include "preview/LivePreview.h"
#include "preview/LiveServer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Buttons = MessageBoxes::Buttons;
using Icon = MessageBoxes::Icon;
using Shown = ScriptedMessageBoxes::Shown;

/// This program's listening sockets: local address (in hex, as /proc/net shows it) and port.
/// Other programs' sockets are left out: tests running beside this one may get the same port
/// number once it is free.
QList<QPair<QString, quint16>> ourListeners()
{
    // Inode numbers of this process's sockets. A descriptor link reads like "socket:[12345]", so
    // mid(at + 8) skips the eight characters of "socket:[" and chopped(1) drops the "]", leaving
    // "12345" to match the inode column of the /proc/net tables.
    QSet<QByteArray> ours;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed because socket links point at nothing on disk and would otherwise be
    // left out of the listing.
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const qsizetype at = target.indexOf(QStringLiteral("socket:["));
        if (at >= 0)
            ours.insert(target.mid(at + 8).chopped(1).toLatin1());
    }
    // Each listener is listed once per table it appears in, so an IPv4 and an IPv6 socket on the
    // same port give two entries.
    QList<QPair<QString, quint16>> found;
    // A table that cannot be opened, such as tcp6 on a host without IPv6, is skipped rather than
    // failing the test.
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Row 0 is the column header. simplified() collapses the leading and repeated spaces so
        // that split(' ') yields columns: 1 is local "ADDR:PORT", 3 is the state, 9 is the inode.
        // The trailing empty line has too few fields and is skipped.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            if (fields.size() < 10 || fields[3] != "0A" || !ours.contains(fields[9])) // 0A: listening
                continue;
            // Both halves are hex; a port column of "1F90" gives 8080 through toUInt(..., 16),
            // while the address stays as hex text.
            const QList<QByteArray> local = fields[1].split(':');
            if (local.size() == 2)
                found.append({QString::fromLatin1(local[0]), static_cast<quint16>(local[1].toUInt(nullptr, 16))});
        }
    }
    return found;
}

/// The addresses this program listens on at `port`.
QStringList listeningAddresses(quint16 port)
{
    // Keeps only addresses on the given port; an empty result means nothing of this process
    // listens there any more.
    QStringList found;
    for (const auto &[address, at] : ourListeners())
        if (at == port)
            found << address;
    return found;
}

// Loopback addresses as /proc/net/tcp and tcp6 print them. A listener bound to every interface or
// to a LAN address shows a different string and fails the loopback checks.
const QString kIpv4Loopback = QStringLiteral("0100007F");
const QString kIpv6Loopback = QStringLiteral("00000000000000000000000001000000");

// Running app with the fake browser chosen and a site folder built to probe what the server may
// and may not hand out.
class LivePreviewTest : public RunningAppFixture
{
protected:
    // The runtime variable is switched before the base SetUp starts the app, so the app's private
    // folder and its start files land in this test's temporary folder.
    void SetUp() override
    {
        // The browser's start files go into a runtime folder of this test's own.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // The QTemporaryDir is created with the fixture; without it the variable would point at
        // nothing.
        ASSERT_TRUE(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        RunningAppFixture::SetUp();
        // The space in "my site" means request paths must be percent-decoded to reach the folder
        // at all, and lets the "my%20page.html" case probe decoding.
        site = home() + "/my site";
        ASSERT_TRUE(QDir().mkpath(site + "/sub"));
        writeFile("my site/page.html", "<HTML>\n<BODY>\n<P>saved text</P>\n</BODY>\n</HTML>\n");
        writeFile("my site/style.css", "p { color: red }\n");
        writeFile("my site/sub/inner.html", "<p>inner</p>");
        // Outside the site, so any answer containing "secret" proves an escape.
        writeFile("secret.txt", "the secret outside the folder");
        // escape.txt and up/ are links whose targets lie outside the site; again.css links to a
        // file inside it, which must still be served.
        ASSERT_TRUE(QFile::link(home() + "/secret.txt", site + "/escape.txt"));
        ASSERT_TRUE(QFile::link(home(), site + "/up"));
        ASSERT_TRUE(QFile::link(site + "/style.css", site + "/sub/again.css"));
        // Files and folders whose names start with "." are the tools' and the user's own.
        ASSERT_TRUE(QDir().mkpath(site + "/.git"));
        // Hidden names, and the links config.txt and git/ that reach them by ordinary names, must
        // all stay unserved.
        writeFile("my site/.git/config", "url = https://me:the secret password@example.org/");
        writeFile("my site/.env", "the secret key");
        writeFile("my site/sub/.hidden.css", "the secret style");
        ASSERT_TRUE(QFile::link(site + "/.git/config", site + "/config.txt"));
        ASSERT_TRUE(QFile::link(site + "/.git", site + "/git"));
        // A folder beside the site whose name begins with the site's.
        ASSERT_TRUE(QDir().mkpath(home() + "/my site2"));
        // "my site2" starts with the same characters as "my site", so a check that only compares
        // path prefixes as text would take it for inside.
        writeFile("my site2/notes.txt", "the secret next door");
        ASSERT_TRUE(QFile::link(home() + "/my site2", site + "/next"));
        ASSERT_TRUE(QFile::link(home() + "/my site2/notes.txt", site + "/next.txt"));
        // One valid UTF-8 file and one Latin-1 file, so the tests can see the charset added only
        // when the bytes decode as UTF-8.
        writeFile("my site/utf8.txt", "na\xc3\xafve caf\xc3\xa9\n");
        writeFile("my site/latin.txt", "caf\xe9\n");
        // A pipe nobody writes to, under a name a page could ask for: opening it would wait.
        ASSERT_EQ(::mkfifo(QFile::encodeName(site + "/pipe.css").constData(), 0600), 0);
        // Makes the fake browser the chosen one, so going live starts it instead of the desktop's
        // browser.
        writeSettings({{"PREVIEW PREFS", "Browser1", browser.path()}, {"PREVIEW PREFS", "Preview option", " 0"}});
    }

    // The base is torn down first, so the app ends while the variable still names the temporary
    // folder it used, and only then is the old value put back.
    void TearDown() override
    {
        RunningAppFixture::TearDown();
        // qgetenv gives a null array when the variable was unset, so a null saved value means
        // unset it again rather than leave it empty.
        if (m_savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    /// The site's page, opened and edited (not saved).
    DocumentWindow *editedPage()
    {
        // The file on disk keeps "saved text"; only the editor's copy changes.
        DocumentWindow *doc = OpenDocumentFile(*app, main(), site + "/page.html");
        EXPECT_NE(doc, nullptr);
        // The caret goes before "saved" and "un" is inserted there, so the text becomes
        // "<P>unsaved text</P>", which lets a body be told apart from the file.
        doc->editor()->setSelStart(doc->editor()->text().indexOf("saved"));
        doc->editor()->replaceSelection("un");
        return doc;
    }

    /// Runs Live Preview and gives the address the browser is sent to by the file it was
    /// started with.
    QUrl goLive()
    {
        // Clears earlier launches so the arguments read below belong to this run only.
        browser.forget();
        choose("mnulive");
        const QStringList args = browser.arguments();
        EXPECT_EQ(args.size(), 2) << args.join(" | ").toStdString();
        // The second argument is taken as the start file; value() gives an empty path when it is
        // missing, and forwardedTo then returns an empty URL.
        return forwardedTo(args.value(1));
    }

    /// The address a start file sends the browser to.
    static QUrl forwardedTo(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Captures the quoted address inside location.replace("...") from the start file's script.
        const auto match = QRegularExpression("location\\.replace\\(\"([^\"]+)\"\\)").match(QString::fromUtf8(f.readAll()));
        // An unreadable file or one without the call gives an invalid, empty URL instead of
        // failing here.
        return match.hasMatch() ? QUrl(match.captured(1)) : QUrl();
    }

    // Resident memory in KiB from a line like "VmRSS:   12345 kB": mid(6) drops "VmRSS:", trimmed
    // and split leave "12345". It returns -1 when the file or line is missing.
    static qint64 residentKiB()
    {
        QFile status("/proc/self/status");
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }

    // Counts the entries of /proc/self/fd, used as this process's open descriptor count.
    static int openDescriptors() { return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::System | QDir::NoDotAndDotDot).size()); }

    /// The hostile client, started in a process of its own.
    static QString clientScript() { return QStringLiteral(TAVRO_TEST_SOURCE_DIR "/preview/live-client.py"); }

    // The path stays percent-encoded, as a browser would send it, and the raw rest such as
    // "?live=version" is appended unchanged.
    static QByteArray target(const QUrl &url, const QByteArray &rest = {})
    {
        return url.path(QUrl::FullyEncoded).toLatin1() + rest;
    }

    // isVisibleTo the status panel asks whether the label itself is shown, so a hidden status bar
    // does not make it count as off.
    QLabel *liveLabel() { return main().statusPanel()->liveLabel(); }
    /// Shown in the status bar (which itself may be hidden).
    bool liveShown() { return liveLabel()->isVisibleTo(main().statusPanel()); }

    // The chosen browser in settings; it records each launch and its arguments.
    FakeBrowser browser;
    // Absolute path of "my site" under the fixture's home.
    QString site;

private:
    // Private runtime folder for this test.
    QTemporaryDir m_runtime;
    // Runtime value before the test, null when it was unset.
    QByteArray m_savedRuntime;
};

// Going live must serve the editor's text, not the file, and each keystroke must be visible to the
// next request.
TEST_F(LivePreviewTest, ServesTheUnsavedTextAndFollowsEveryChange)
{
    DocumentWindow *doc = editedPage();
    const QUrl url = goLive();

    // One argument, the address: loopback, a random token, the page's own name.
    const QRegularExpression shape("^http://127\\.0\\.0\\.1:(\\d+)/([0-9a-f]{32})/1/page\\.html$");
    // The address must be loopback, carry a 32-digit hex token, use document number 1 and keep the
    // file's own name.
    const auto match = shape.match(url.toString());
    ASSERT_TRUE(match.hasMatch()) << url.toString().toStdString();
    // The fake browser ran without a shell.
    EXPECT_FALSE(browser.shellRan());
    // Going live raised no message box.
    EXPECT_TRUE(messages->shown.empty());
    const quint16 port = static_cast<quint16>(url.port());

    // The served page is the edited text followed by an appended script, so the page can follow
    // changes.
    const RawHttp page = RawHttp::get(port, target(url));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.value("content-type"), "text/html; charset=utf-8");
    EXPECT_TRUE(page.body.startsWith("<HTML>\n<BODY>\n<P>unsaved text</P>\n</BODY>\n</HTML>\n<script>"))
        << page.body.left(80).toStdString();
    EXPECT_TRUE(page.body.endsWith("</script>"));
    // Going live writes nothing to the file.
    EXPECT_EQ(fileBytes(site + "/page.html"), "<HTML>\n<BODY>\n<P>saved text</P>\n</BODY>\n</HTML>\n")
        << "nothing is written";
    // The script appears only in served bytes; the editor's text is unchanged.
    EXPECT_EQ(doc->editor()->text(), "<HTML>\n<BODY>\n<P>unsaved text</P>\n</BODY>\n</HTML>\n")
        << "the script is never put into the document";

    // Each change gives a new version at once, and the new text.
    const QByteArray before = RawHttp::get(port, target(url, "?live=version")).body;
    // Types before "</P>" in the unsaved text, giving "unsaved text typed".
    doc->editor()->setSelStart(doc->editor()->text().indexOf("</P>"));
    type(doc->editor(), " typed");
    // Asked straight after typing with no wait, so the version must change at once and not after
    // some delay.
    const RawHttp version = RawHttp::get(port, target(url, "?live=version"));
    EXPECT_EQ(version.status, 200);
    EXPECT_NE(version.body, before);
    const RawHttp source = RawHttp::get(port, target(url, "?live=source"));
    EXPECT_EQ(source.body, "<HTML>\n<BODY>\n<P>unsaved text typed</P>\n</BODY>\n</HTML>\n");
    // The live-version header on the source equals the version answer, letting the page match text
    // to version.
    EXPECT_EQ(source.headers.value("live-version"), version.body);

    // HEAD: the same headers as GET, no body.
    const RawHttp head = RawHttp::exchange(port, "HEAD", target(url));
    // A GET after the HEAD provides the body whose length the HEAD header must state.
    const RawHttp now = RawHttp::get(port, target(url));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.value("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(head.headers.value("content-length"), QByteArray::number(now.body.size()));
    EXPECT_TRUE(head.body.isEmpty());

    // The status bar shows LIVE for the active live document.
    EXPECT_TRUE(liveShown());
    EXPECT_EQ(liveLabel()->text(), "LIVE");
}

// Walks a table of requests, each either served with a given type or refused, covering links,
// hidden names, encoded dots and slashes, wrong tokens and wrong methods.
TEST_F(LivePreviewTest, ServesTheFolderAndRefusesEverythingElse)
{
    editedPage();
    const QUrl url = goLive();
    const quint16 port = static_cast<quint16>(url.port());
    // A path "/TOKEN/1/page.html" splits into "", TOKEN, "1", "page.html", so element 1 is the
    // token.
    const QByteArray token = url.path().split('/').value(1).toLatin1();
    // Prefix every served file of this document sits under.
    const QByteArray in = "/" + token + "/1/";
    // The token with only its last character changed (never to itself).
    const QByteArray wrongLast = token.left(token.size() - 1) + (token.endsWith('0') ? "1" : "0");

    // One request and its expected outcome.
    const struct
    {
        QByteArray method;
        QByteArray target;
        int status;
        // Checked only for status 200.
        QByteArray type; // expected content type when served
    } cases[] = {
        {"GET", in + "style.css", 200, "text/css; charset=utf-8"},
        {"GET", in + "sub/inner.html", 200, "text/html; charset=utf-8"},
        {"GET", in + "sub/again.css", 200, "text/css; charset=utf-8"}, // a link that stays inside
        {"GET", in + "utf8.txt", 200, "text/plain; charset=utf-8"},
        {"GET", in + "latin.txt", 200, "text/plain"}, // not UTF-8: the browser judges
        {"GET", in + "pipe.css", 404, {}},         // no file: and what comes after is still answered
        {"GET", in + ".env", 404, {}},
        {"GET", in + ".git/config", 404, {}},
        {"GET", in + "%2egit/config", 404, {}},
        {"GET", in + "sub/.hidden.css", 404, {}},
        {"GET", in + "config.txt", 404, {}},       // a link to a hidden file
        {"GET", in + "git/config", 404, {}},       // a link to a hidden folder
        {"GET", in + "next/notes.txt", 404, {}},   // a link into "my site2"
        {"GET", in + "next.txt", 404, {}},
        {"GET", in + "my%20page.html", 404, {}},
        {"GET", in + "../../secret.txt", 404, {}},
        {"GET", in + "sub/../../secret.txt", 404, {}},
        {"GET", in + "%2e%2e/secret.txt", 404, {}},
        {"GET", in + "%2E%2E%2Fsecret.txt", 404, {}},
        {"GET", in + "escape.txt", 404, {}},       // a link that points outside
        {"GET", in + "up/secret.txt", 404, {}},    // a folder link that points outside
        {"GET", in + "/etc/passwd", 404, {}},
        {"GET", in + "%2Fetc%2Fpasswd", 404, {}},
        {"GET", in + "sub", 404, {}},              // folders are not listed
        {"GET", in, 404, {}},
        {"GET", "/" + token + "/2/page.html", 404, {}},
        {"GET", "/1/page.html", 404, {}},
        {"GET", "/" + token.toUpper() + "/1/page.html", 404, {}},
        {"GET", "/" + wrongLast + "/1/page.html", 404, {}},
        {"GET", "/" + token + "0/1/page.html", 404, {}},
        {"GET", "/page.html", 404, {}},
        {"POST", in + "page.html", 405, {}},
        {"PUT", in + "page.html", 405, {}},
        {"DELETE", in + "style.css", 405, {}},
    };
    // Each case stands alone, so a pipe that never opens must not stall the cases after it.
    for (const auto &c : cases) {
        const RawHttp r = RawHttp::exchange(port, c.method, c.target);
        const std::string what = (c.method + " " + c.target).toStdString();
        EXPECT_EQ(r.status, c.status) << what;
        // No answer, served or refused, may carry the contents of the files outside, hidden or
        // next door, all of which contain "secret".
        EXPECT_FALSE(r.body.contains("secret")) << what;
        if (c.status == 200)
            EXPECT_EQ(r.headers.value("content-type"), c.type) << what;
        else
            EXPECT_FALSE(r.body.contains("unsaved")) << what;
    }
    // The DELETE and PUT cases left the stylesheet as it was.
    EXPECT_EQ(fileBytes(site + "/style.css"), "p { color: red }\n");

    // HEAD for a file: its headers, its length, no body.
    const RawHttp head = RawHttp::exchange(port, "HEAD", in + "style.css");
    EXPECT_EQ(head.status, 200);
    // "p { color: red }\n" is 16 characters plus the newline, so the length is 17.
    EXPECT_EQ(head.headers.value("content-length"), "17");
    EXPECT_EQ(head.headers.value("content-type"), "text/css; charset=utf-8");
    EXPECT_TRUE(head.body.isEmpty()) << head.body.toStdString();
}

// Checks the listening addresses, one shared server for several documents, stopping one document,
// and that the server closes with the last live one and at exit.
TEST_F(LivePreviewTest, ListensOnLoopbackOnlyAndStopsWithTheLastLiveDocument)
{
    DocumentWindow *first = editedPage();
    const QUrl url = goLive();
    const quint16 port = static_cast<quint16>(url.port());
    // Only sockets of this process count, since another test may reuse the port once it is free.
    const QStringList listening = listeningAddresses(port);
    EXPECT_TRUE(listening.contains(kIpv4Loopback)) << listening.join(", ").toStdString();
    // Any IPv6 listener must be ::1; any other address would open the port beyond this machine.
    for (const QString &address : listening)
        EXPECT_TRUE(address == kIpv4Loopback || address == kIpv6Loopback) << address.toStdString();

    // An untitled document serves its own text and nothing from any folder.
    TextEditor *draft = openDocument("<p>draft</p>");
    // The second document gets the next number on the same port.
    const QUrl second = goLive();
    EXPECT_EQ(second.port(), url.port()) << "one server for every live document";
    EXPECT_TRUE(second.path().endsWith("/2/Untitled.html")) << second.toString().toStdString();
    EXPECT_TRUE(RawHttp::get(port, target(second)).body.startsWith("<p>draft</p><script>"));
    // The same token and number with a sibling file name gives 404, since an untitled document has
    // no folder.
    EXPECT_EQ(RawHttp::get(port, target(second).replace("Untitled.html", "style.css")).status, 404);
    EXPECT_TRUE(liveShown());

    // Ctrl+Shift+F2 again stops it; the other document stays live.
    QTest::keyClick(draft, Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    // Lets queued events run before the status bar is checked.
    settle();
    EXPECT_FALSE(liveShown());
    // After stopping, the draft's address answers 404 while the first document stays at 200.
    EXPECT_EQ(RawHttp::get(port, target(second)).status, 404);
    EXPECT_EQ(RawHttp::get(port, target(url)).status, 200);
    EXPECT_FALSE(activeDocument()->isLive());

    // Closing the last live document closes the server.
    main().activateDocument(first);
    // Switching back shows LIVE again, since the label follows the active document.
    settle();
    EXPECT_TRUE(liveShown()) << "the status bar follows the active document";
    // Discarding the only live document must close the listening socket.
    first->discard();
    settle();
    EXPECT_TRUE(listeningAddresses(port).isEmpty());

    // A new start has a new token.
    const QUrl again = goLive();
    // The token is the second path segment; after a restart of the server it must differ.
    EXPECT_NE(again.path().split('/').value(1), url.path().split('/').value(1));
    choose("mnuexit");
    settle();
    // After exit nothing of this process listens on the last port.
    EXPECT_TRUE(listeningAddresses(static_cast<quint16>(again.port())).isEmpty()) << "the program has ended";
}

// Two failures in turn: a taken port and a browser that is no program, each with its message and
// nothing left live.
TEST_F(LivePreviewTest, FailuresSaySoAndLeaveNothingLive)
{
    // The fixed port is taken.
    QTcpServer taken;
    // Port 0 lets the system pick a free port, which is then held and forced as the live port so
    // the server's bind must fail.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const quint16 port = taken.serverPort();
    writeSettings({{"PREVIEW PREFS", "Live port", QString::number(port)}});
    DocumentWindow *doc = editedPage();
    messages->expect(Answer::Ok);
    choose("mnulive");
    // The exact text includes the port number and the system's reason.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QString("Cannot start live preview: port %1 on 127.0.0.1 cannot be opened: "
                                               "The bound address is already in use")
                                           .arg(port));
    EXPECT_EQ(messages->shown[0].icon, Icon::Exclamation);
    // A short wait gives a wrongly started browser time to show up.
    QTest::qWait(200);
    EXPECT_FALSE(browser.started());
    EXPECT_FALSE(doc->isLive());
    EXPECT_FALSE(liveShown());

    // The browser is a file that is no program: said, and the server, on any free port this
    // time, closes again: nothing listens but the port taken above.
    app->settings().RemoveSetting("PREVIEW PREFS", "Live port");
    // A plain text file set as the browser, which cannot be run.
    const QString text = writeFile("notes.txt", "just text");
    writeSettings({{"PREVIEW PREFS", "Browser1", text}});
    messages->expect(Answer::Ok);
    choose("mnulive");
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1], (Shown{"Cannot start the browser " + text + ": the file is not a program that can be run",
                                         Buttons::Ok, Icon::Exclamation, ""}));
    EXPECT_FALSE(doc->isLive());
    EXPECT_FALSE(liveShown());
    const auto listeners = ourListeners();
    // The one listener left is the QTcpServer above; the server opened for this attempt must be
    // closed again.
    ASSERT_EQ(listeners.size(), 1);
    EXPECT_EQ(listeners[0].second, port);

    // Nothing else broke: the document is as it was and live preview works once the browser is.
    EXPECT_EQ(doc->editor()->text(), "<HTML>\n<BODY>\n<P>unsaved text</P>\n</BODY>\n</HTML>\n");
    // Restores the fake browser; going live then works on the same edited document.
    writeSettings({{"PREVIEW PREFS", "Browser1", browser.path()}});
    const QUrl url = goLive();
    EXPECT_EQ(RawHttp::get(static_cast<quint16>(url.port()), target(url)).status, 200);
}

/// No browser chosen, and the desktop's web browser is "web-look.desktop", a program that writes
/// down what it was given; HTML files the desktop opens with something else (the recorder stands
/// for it).
class LiveDefaultBrowserTest : public LivePreviewTest
{
protected:
    // Builds a fake desktop: an xdg-settings script that answers from a file, a "look" program
    // that writes its arguments to a file, and a desktop entry for it. Then it prepends those to
    // PATH and XDG_DATA_HOME before the app starts.
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop.isValid());
        const QString bin = m_desktop.path() + "/bin";
        ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(m_desktop.path() + "/data/applications/web"));
        // Only "get default-web-browser" is answered, by printing the answer file; any other
        // request prints nothing.
        script(bin + "/xdg-settings",
               "#!/bin/sh\n[ \"$1 $2\" = 'get default-web-browser' ] && cat '" + QFile::encodeName(answer()) + "'\n");
        // printf writes each argument on its own line, so the test can split the recorded file by
        // lines.
        script(bin + "/look", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(given()) + "'\n");
        QFile entry(m_desktop.path() + "/data/applications/web/look.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        // Under the desktop-entry naming rule, web/look.desktop has the id web-look.desktop, which
        // the fake xdg-settings names.
        entry.write("[Desktop Entry]\nType=Application\nName=Look\nExec=look --new-window %u\n");
        entry.close();
        desktopSays("web-look.desktop\n");
        m_oldPath = qgetenv("PATH");
        // The fake xdg-settings and look come first in PATH, ahead of any real ones.
        qputenv("PATH", QFile::encodeName(bin) + ":" + m_oldPath);
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_desktop.path() + "/data"));
        LivePreviewTest::SetUp();
        // Written after the base SetUp, since that one sets the fake browser as Browser1. An empty
        // Browser1 means no browser is chosen.
        writeSettings({{"PREVIEW PREFS", "Browser1", ""}, {"PREVIEW PREFS", "Preview option", " 5"}});
    }
    void TearDown() override
    {
        // The app ends before the environment it started with is restored.
        LivePreviewTest::TearDown();
        qputenv("PATH", m_oldPath);
        qunsetenv("XDG_DATA_HOME");
    }
    static void script(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        // Adds owner execute so the shell can run the script.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    // Replaces what the fake xdg-settings prints next.
    void desktopSays(const QByteArray &id)
    {
        QFile f(answer());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(id);
    }
    // The desktop's answer is fetched after start; this finds the asker under the dialog parent
    // and waits up to 5 s for it. It returns false if no asker exists.
    bool desktopAnswered()
    {
        auto *asked = main().dialogParent()->findChild<DefaultBrowser *>("defaultBrowser");
        return asked && QTest::qWaitFor([&] { return asked->answered(); }, 5000);
    }
    QString answer() const { return m_desktop.path() + "/answer"; }
    QString given() const { return m_desktop.path() + "/given"; }

private:
    // Holds bin, data, the answer file and the recorded arguments.
    QTemporaryDir m_desktop;
    // PATH before SetUp, put back in TearDown.
    QByteArray m_oldPath;
};

TEST_F(LiveDefaultBrowserTest, TheDesktopsWebBrowserGetsThePageNotWhatOpensHtmlFiles)
{
    // Records file and http URLs handed to the desktop's generic opener, which stands for the HTML
    // file handler.
    UrlRecorder desktop({"file", "http"});
    // Going live before the answer arrives would not know the web browser.
    ASSERT_TRUE(desktopAnswered());
    editedPage();
    choose("mnulive");
    // "look" runs as its own process, so its recorded arguments may appear only later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(given()); }, 5000));
    const QStringList args = QString::fromLocal8Bit(fileBytes(given())).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 2) << args.join(" | ").toStdString();
    EXPECT_EQ(args[0], "--new-window");
    // The start file lies in the private runtime folder and not in the site.
    EXPECT_EQ(QFileInfo(args[1]).absolutePath(), PrivateFolder::runtimePath());
    const QUrl url = forwardedTo(args[1]);
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(RawHttp::get(static_cast<quint16>(url.port()), target(url)).status, 200);
    // Nothing went to the opener for HTML files.
    EXPECT_TRUE(desktop.opened.isEmpty());
    QTest::qWait(200);
    EXPECT_FALSE(browser.started());
}

TEST_F(LiveDefaultBrowserTest, ADesktopThatNamesNoWebBrowserOpensTheFileAsAnyPage)
{
    // An empty answer, in place for the restart below so the new app instance asks again.
    desktopSays("");
    restart();
    writeSettings({{"PREVIEW PREFS", "Browser1", ""}, {"PREVIEW PREFS", "Preview option", " 5"}});
    ASSERT_TRUE(desktopAnswered());
    UrlRecorder desktop({"file", "http"});
    editedPage();
    choose("mnulive");
    // With no web browser named, the start file is handed to the generic opener as a local file.
    ASSERT_EQ(desktop.opened.size(), 1);
    ASSERT_TRUE(desktop.opened[0].isLocalFile()) << desktop.opened[0].toString().toStdString();
    const QUrl url = forwardedTo(desktop.opened[0].toLocalFile());
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(RawHttp::get(static_cast<quint16>(url.port()), target(url)).status, 200);
    QTest::qWait(200);
    // The entry that the empty answer no longer names was never run.
    EXPECT_FALSE(QFileInfo::exists(given()));
    EXPECT_FALSE(browser.started());
}

// The token travels only inside a private start file; command lines can be read by every local
// account.
TEST_F(LivePreviewTest, TheBrowserIsSentByAPrivateFileAndTheTokenIsOnNoCommandLine)
{
    // Left unedited, since this test checks only where the address travels.
    ASSERT_NE(OpenDocumentFile(*app, main(), site + "/page.html"), nullptr);
    browser.forget();
    choose("mnulive");
    const QStringList args = browser.arguments();
    ASSERT_EQ(args.size(), 2) << args.join(" | ").toStdString();
    const QString file = args[1];
    const QUrl url = forwardedTo(file);
    ASSERT_TRUE(url.isValid() && url.scheme() == "http") << file.toStdString();
    const QString token = url.path().split('/').value(1);
    ASSERT_EQ(token.size(), 32);
    // Neither argument contains the token.
    EXPECT_FALSE(args.join(' ').contains(token)) << "every local account can read a command line";

    // A file of the user's own, in the private runtime folder, that only the user can read.
    EXPECT_EQ(QFileInfo(file).absolutePath(), PrivateFolder::runtimePath());
    // lstat and not stat, so a link put in place of the start file shows as a link and fails
    // S_ISREG.
    struct stat st = {};
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Masking with 07777 keeps the setuid, setgid and sticky bits, so the mode must be exactly
    // 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    const QByteArray bytes = fileBytes(file);
    // Besides the script, the start file carries a refresh meta tag to the same encoded address.
    EXPECT_TRUE(bytes.contains("<meta http-equiv=\"refresh\" content=\"0; url=" + url.toEncoded() + "\">"))
        << bytes.toStdString();
    EXPECT_EQ(RawHttp::get(static_cast<quint16>(url.port()), target(url)).status, 200);

    // The program's end takes its start files with it.
    choose("mnuexit");
    // Waits for shutdown before checking that the start file is gone.
    settle();
    EXPECT_FALSE(QFile::exists(file));
}

// A runtime folder readable by others must make going live fail with a message before anything is
// written or opened.
TEST_F(LivePreviewTest, ARuntimeFolderOthersMayUseIsRefusedAndSaid)
{
    // Another account could have made the folder first, to read the address from it.
    const QString folder = PrivateFolder::runtimePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Owner rwx plus other rwx and nothing for group, hence "mode 0707" in the message.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::WriteOther | QFile::ExeOther));
    DocumentWindow *doc = editedPage();
    messages->expect(Answer::Ok);
    choose("mnulive");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], (Shown{"Cannot start live preview: the folder " + folder
                                             + " cannot be used: other users may use it (mode 0707)",
                                         Buttons::Ok, Icon::Exclamation, ""}));
    QTest::qWait(200);
    EXPECT_FALSE(browser.started());
    EXPECT_FALSE(doc->isLive());
    EXPECT_FALSE(liveShown());
    // No server socket was left open.
    EXPECT_TRUE(ourListeners().isEmpty());
    // The folder stays empty: no start file was written into it.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// Two documents get different tokens and numbers on one port, each reaching only its own folder,
// and each keeps its address when stopped and started again.
TEST_F(LivePreviewTest, EachDocumentHasItsOwnAddressForTheProgramsLife)
{
    DocumentWindow *first = editedPage();
    const QUrl one = goLive();
    ASSERT_TRUE(QDir().mkpath(home() + "/other"));
    writeFile("other/own.css", "p { color: blue }\n");
    DocumentWindow *second = OpenDocumentFile(*app, main(), writeFile("other/index.html", "<p>other</p>"));
    ASSERT_NE(second, nullptr);
    const QUrl two = goLive();
    const quint16 port = static_cast<quint16>(one.port());
    // Both documents share one server.
    ASSERT_EQ(two.port(), one.port());
    const QByteArray token1 = one.path().split('/').value(1).toLatin1();
    const QByteArray token2 = two.path().split('/').value(1).toLatin1();
    EXPECT_NE(token1, token2);

    // A page's scripts reach its own folder and nothing of another page.
    const struct
    {
        // Token and document number pair; each token is valid only with its own number.
        QByteArray target;
        int status;
    } cases[] = {
        {"/" + token1 + "/1/style.css", 200},
        {"/" + token2 + "/2/own.css", 200},
        {"/" + token1 + "/2/own.css", 404},
        {"/" + token1 + "/2/index.html", 404},
        {"/" + token2 + "/1/style.css", 404},
        {"/" + token2 + "/1/page.html", 404},
    };
    // Fresh connection per case on the shared port.
    for (const auto &c : cases)
        EXPECT_EQ(RawHttp::get(port, c.target).status, c.status) << c.target.toStdString();

    // Both stop, so the server closes; started again, each document is where its browser tab
    // left it.
    main().activateDocument(first);
    // Choosing the item on a live active document stops it, so both are stopped here.
    settle();
    choose("mnulive");
    main().activateDocument(second);
    settle();
    choose("mnulive");
    settle();
    // The server may be closed and refuse the connection, so only "not 200" is checked and not a
    // 404.
    EXPECT_NE(RawHttp::get(port, target(one)).status, 200);
    // Started again, the second document gets the very URL it had, token and number alike.
    EXPECT_EQ(goLive(), two);
    main().activateDocument(first);
    settle();
    EXPECT_EQ(goLive(), one);
    EXPECT_TRUE(RawHttp::get(port, target(one)).body.startsWith("<HTML>\n<BODY>\n<P>unsaved text</P>"));
    EXPECT_TRUE(RawHttp::get(port, target(two)).body.startsWith("<p>other</p><script>"));
}

// Requests whose Host is not loopback with the right port are refused, and every answer, refusals
// included, carries the same protective headers.
TEST_F(LivePreviewTest, AnswersOnlyItsOwnHostAndEveryAnswerProtectsThePage)
{
    editedPage();
    const QUrl url = goLive();
    const quint16 port = static_cast<quint16>(url.port());
    const QByteArray p = QByteArray::number(port);
    const QByteArray page = target(url);
    // Everything up to and including the last '/', e.g. "/TOKEN/1/".
    const QByteArray in = page.left(page.lastIndexOf('/') + 1);

    // Request, Host header and expected status.
    const struct
    {
        QByteArray method;
        QByteArray target;
        // Sent as the Host header.
        QByteArray host;
        int status;
    } cases[] = {
        {"GET", page, "127.0.0.1:" + p, 200},
        {"GET", page, "localhost:" + p, 200},
        {"GET", page, "LocalHost:" + p, 200},
        {"GET", page, "[::1]:" + p, 200},
        {"GET", in + "style.css", "127.0.0.1:" + p, 200},
        {"HEAD", page, "127.0.0.1:" + p, 200},
        {"GET", in + "none.css", "127.0.0.1:" + p, 404},
        {"GET", "/", "127.0.0.1:" + p, 404},
        {"POST", page, "127.0.0.1:" + p, 405},
        // A name that an attacker's DNS turns into 127.0.0.1, another port, no port.
        {"GET", page, "attacker.example:" + p, 403},
        {"GET", page, "attacker.example", 403},
        {"GET", page, "localhost.attacker.example:" + p, 403},
        {"GET", page, "127.0.0.1:" + p + "0", 403},
        {"GET", page, "127.0.0.1", 403},
        {"GET", page, "127.0.0.2:" + p, 403},
        {"GET", in + "style.css", "attacker.example:" + p, 403},
    };
    for (const auto &c : cases) {
        // The host is passed so that the Host header is the one under test.
        const RawHttp r = RawHttp::exchange(port, c.method, c.target, c.host);
        const std::string what = (c.method + " " + c.target + " Host: " + c.host).toStdString();
        EXPECT_EQ(r.status, c.status) << what;
        // These five headers must appear on 403, 404 and 405 answers too.
        EXPECT_EQ(r.headers.value("cache-control"), "no-store") << what;
        EXPECT_EQ(r.headers.value("x-content-type-options"), "nosniff") << what;
        EXPECT_EQ(r.headers.value("referrer-policy"), "no-referrer") << what;
        EXPECT_EQ(r.headers.value("cross-origin-resource-policy"), "same-origin") << what;
        EXPECT_EQ(r.headers.value("content-security-policy"), "frame-ancestors 'self'") << what;
        if (c.status != 200) {
            // Refusals carry neither the page's text nor the stylesheet's.
            EXPECT_FALSE(r.body.contains("unsaved") || r.body.contains("color")) << what;
        }
    }
}

// Checks the version in replies, when connections close, and refusal of any request body, on raw
// sockets.
TEST_F(LivePreviewTest, SpeaksHttpAsTheClientDoesAndClosesWhatIsIdle)
{
    editedPage();
    const QUrl url = goLive();
    const quint16 port = static_cast<quint16>(url.port());
    // A fixed Host line on the real port, so that only the rest of each request varies.
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    const QByteArray page = target(url);
    // Counts status lines in a reply, i.e. how many answers came on one connection.
    const auto answers = [](const QByteArray &reply) { return reply.count("HTTP/1."); };

    // HTTP/1.0 is answered as HTTP/1.0, and closed after the answer; so is a request that asks.
    const RawHttp::Talk old = RawHttp::talk(port, "GET " + page + " HTTP/1.0\r\n" + host + "\r\n", 4000);
    // An HTTP/1.0 request is answered as HTTP/1.0 and closed within a second.
    EXPECT_TRUE(old.reply.startsWith("HTTP/1.0 200 ")) << old.reply.left(40).toStdString();
    EXPECT_TRUE(old.closed);
    EXPECT_LT(old.closedAfterMs, 1000);
    // "Connection: close" on 1.1 is also honoured within a second.
    const RawHttp::Talk asked = RawHttp::talk(port, "GET " + page + " HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", 4000);
    EXPECT_TRUE(asked.reply.startsWith("HTTP/1.1 200 ")) << asked.reply.left(40).toStdString();
    EXPECT_TRUE(asked.closed);
    EXPECT_LT(asked.closedAfterMs, 1000);

    // A WebSocket upgrade is one request and gets one answer.
    const RawHttp::Talk upgrade = RawHttp::talk(port, "GET " + page + " HTTP/1.1\r\n" + host
                                                          + "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                                                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                                            "Sec-WebSocket-Version: 13\r\n\r\n", 1500);
    // The upgrade is answered once, with no further answers on that connection.
    EXPECT_EQ(answers(upgrade.reply), 1) << upgrade.reply.toStdString();

    // A request with a body, announced in any form, is refused unread and the connection closed.
    const QByteArray bodies[] = {
        "Content-Length: 5\r\n\r\nhello",
        "Content-Length: -1\r\n\r\n",
        "Content-Length: 99999999999999999999999999\r\n\r\n",
        "Content-Length: 18446744073709551616\r\n\r\n",
        "Content-Length: 1, 1\r\n\r\nx",
        "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
    };
    // Each announced body, whether valid, negative, overflowing, repeated or chunked, gives 400 or
    // 413. No page text is sent and the connection closes.
    for (const QByteArray &body : bodies) {
        const RawHttp::Talk r = RawHttp::talk(port, "GET " + page + " HTTP/1.1\r\n" + host + body, 4000);
        const int status = RawHttp::parse(r.reply).status;
        EXPECT_TRUE(status == 400 || status == 413) << body.toStdString() << " -> " << r.reply.left(40).toStdString();
        EXPECT_FALSE(r.reply.contains("unsaved")) << body.toStdString();
        EXPECT_TRUE(r.closed) << body.toStdString();
    }

    // A connection kept open for more is answered each time, then closed once idle.
    const QByteArray version = "GET " + page + "?live=version HTTP/1.1\r\n" + host + "\r\n";
    // Two pipelined requests in one write are answered in order on the kept connection.
    const RawHttp::Talk kept = RawHttp::talk(port, version + version, 15000);
    EXPECT_EQ(answers(kept.reply), 2) << kept.reply.toStdString();
    EXPECT_TRUE(kept.closed) << "still open after 15 s";
    // Closing sooner than two seconds would cut off a browser between its polls.
    EXPECT_GE(kept.closedAfterMs, 2000) << "a browser's connection lives a few seconds between questions";
}

TEST_F(LivePreviewTest, HugeRequestsAreRefusedUnreadAndLeaveNoMemoryBehind)
{
    editedPage();
    // Server started before memory is measured, so its own setup does not count.
    const QUrl url = goLive();
    const QString port = QString::number(url.port());
    const qint64 before = residentKiB();
    // Arguments for the client script and the number of bytes it tries to send.
    const struct
    {
        QStringList args;
        // 64 << 20 is 64 MiB, and 256 << 20 is 256 MiB.
        qint64 size;
    } cases[] = {
        {{"header", port, QString::number(64 << 20)}, 64 << 20},
        {{"body", port, QString::number(256 << 20), QString::fromLatin1(target(url))}, 256 << 20},
        {{"body", port, QString::number(256 << 20), "/"}, 256 << 20},
    };
    for (const auto &c : cases) {
        QProcess client;
        // The client runs as its own process so the app's event loop can serve it meanwhile.
        client.start("python3", QStringList{clientScript()} + c.args);
        ASSERT_TRUE(client.waitForStarted());
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 60000));
        const QByteArray said = client.readAllStandardOutput().trimmed();
        const QList<QByteArray> words = said.split(' ');
        // The first word must be "sent"; otherwise the script's error output is shown.
        ASSERT_EQ(words.value(0), "sent") << said.toStdString() << client.readAllStandardError().toStdString();
        // The second word, the number sent, stays below half of the size, so the server stopped
        // taking data early.
        EXPECT_LT(words.value(1).toLongLong(), c.size / 2) << "the server read it: " << said.toStdString();
        // A fourth word other than "1" is reported as the connection having stayed open.
        EXPECT_EQ(words.value(3), "1") << "the connection stayed open: " << said.toStdString();
    }
    // A short pause lets freed buffers leave before the second reading.
    QTest::qWait(300);
    const qint64 after = residentKiB();
    // 16 * 1024 KiB is 16 MiB of growth allowed, far below the 576 MiB offered.
    EXPECT_LT(after - before, 16 * 1024) << "resident " << before << " kB before, " << after << " kB after";
    std::cout << "resident " << before << " kB before, " << after << " kB after" << std::endl;

    // Past the memory of a connection: a request line or a header of a few tens of kilobytes.
    const quint16 p = static_cast<quint16>(url.port());
    const QByteArray host = "Host: 127.0.0.1:" + port.toLatin1() + "\r\n";
    // A request line of over 40000 bytes gets 414 and a close.
    const RawHttp::Talk longUrl = RawHttp::talk(p, "GET " + target(url) + "?" + QByteArray(40000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 4000);
    EXPECT_EQ(RawHttp::parse(longUrl.reply).status, 414);
    EXPECT_TRUE(longUrl.closed);
    // A single header of that length gets 431 and a close.
    const RawHttp::Talk longHeader = RawHttp::talk(p, "GET " + target(url) + " HTTP/1.1\r\n" + host + "X-Big: " + QByteArray(40000, 'a') + "\r\n\r\n", 4000);
    EXPECT_EQ(RawHttp::parse(longHeader.reply).status, 431);
    EXPECT_TRUE(longHeader.closed);
    // The server still serves after both refusals.
    EXPECT_EQ(RawHttp::get(p, target(url)).status, 200);
}

// Floods the server with idle connections under a low descriptor limit, then checks that save,
// journal and typing still work and that the descriptors come back.
TEST_F(LivePreviewTest, ManyIdleConnectionsLeaveTheEditorWorking)
{
    DocumentWindow *doc = editedPage();
    const QUrl url = goLive();
    const quint16 port = static_cast<quint16>(url.port());

    // A journal in the home folder, detached again by the guard below whichever way the test
    // exits.
    RecoveryJournal journal(home() + "/state");
    app->recovery = &journal;
    const auto noJournal = qScopeGuard([&] { app->recovery = nullptr; });
    journal.watch(doc);

    // Fewer descriptors left than the attacker opens connections.
    rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Descriptors open before the flood, the base for the limits below.
    const int baseline = openDescriptors();
    rlimit low = saved;
    // Only 300 more descriptors are allowed, fewer than the 1100 connections the client opens.
    low.rlim_cur = static_cast<rlim_t>(baseline + 300);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // The old limit is put back when the test ends, whether it passes or fails.
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &saved); });

    QProcess attacker;
    attacker.start("python3", {clientScript(), "idle", QString::number(port), "1100"});
    ASSERT_TRUE(attacker.waitForStarted());
    // The client prints one line once its connections are made, which may take a while.
    ASSERT_TRUE(QTest::qWaitFor([&] { return attacker.canReadLine(); }, 20000)) << attacker.readAllStandardError().toStdString();
    // Past the limit a connection is closed at once.
    const QByteArray connected = attacker.readLine().trimmed();
    const QList<QByteArray> counts = connected.split(' ');
    ASSERT_EQ(counts.size(), 4) << connected.toStdString();
    // The second number is taken as the connections made, all 1100.
    EXPECT_EQ(counts[1].toInt(), 1100) << connected.toStdString();
    // The fourth number must reach at least 1100 minus the server's connection limit, so the extra
    // ones are closed at once.
    EXPECT_GE(counts[3].toInt(), 1100 - static_cast<int>(LiveServer::kConnectionLimit)) << connected.toStdString();
    QTest::qWait(500);
    // Well under the 300 allowed, which leaves descriptors for saving and the journal.
    EXPECT_LT(openDescriptors(), baseline + 150) << connected.toStdString();

    // The user saves, the journal is written, keys reach the document.
    choose("mnusave");
    settle();
    // The save raised no message, which it would if files could not be opened.
    EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().text.toStdString();
    EXPECT_EQ(fileBytes(site + "/page.html"), "<HTML>\n<BODY>\n<P>unsaved text</P>\n</BODY>\n</HTML>\n");
    doc->editor()->setSelStart(0);
    QTest::keyClick(doc->editor(), Qt::Key_X);
    // Keys still reach the editor.
    EXPECT_TRUE(doc->editor()->text().startsWith("x<HTML>"));
    journal.writeNow(doc);
    journal.flush();
    // The journal file exists after a forced write and flush.
    EXPECT_TRUE(QFile::exists(journal.journalOf(doc)));

    // The attacker goes: its connections are let go at once, not when they would time out.
    attacker.closeWriteChannel();
    // Closing its input ends the client, which drops its connections.
    ASSERT_TRUE(attacker.waitForFinished(10000));
    QElapsedTimer since;
    since.start();
    // Descriptors return within 3 s, long before an idle timeout would free them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return openDescriptors() < baseline + 10; }, 3000)) << openDescriptors() - baseline;
    EXPECT_EQ(RawHttp::get(port, target(url)).status, 200);
    // The elapsed time includes the descriptor wait and one new request.
    EXPECT_LT(since.elapsed(), 2500);
}

// Token comparison needs equal length and equal characters throughout; a change at either end or a
// prefix counts as different.
TEST(LiveServerTest, TokensCompareWhole)
{
    // Two tokens and whether they count as the same.
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {{"0123abcd", "0123abcd", true}, {"0123abcd", "0123abce", false}, {"0123abcd", "1123abcd", false},
                 {"0123abcd", "0123abc", false}, {"", "", true},                   {"0123abcd", "", false}};
    // Each pair is reported on failure.
    for (const auto &c : cases)
        EXPECT_EQ(LiveServer::sameToken(c.a, c.b), c.same) << c.a << " / " << c.b;
}

} // namespace
} // namespace tavro::test
