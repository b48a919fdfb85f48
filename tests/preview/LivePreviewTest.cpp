#include "support/AppFixture.h"
#include "support/FakeBrowser.h"
#include "support/RawHttp.h"
#include "support/UrlRecorder.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "preview/LiveServer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTest>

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
    QSet<QByteArray> ours;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const qsizetype at = target.indexOf(QStringLiteral("socket:["));
        if (at >= 0)
            ours.insert(target.mid(at + 8).chopped(1).toLatin1());
    }
    QList<QPair<QString, quint16>> found;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            if (fields.size() < 10 || fields[3] != "0A" || !ours.contains(fields[9])) // 0A: listening
                continue;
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
    QStringList found;
    for (const auto &[address, at] : ourListeners())
        if (at == port)
            found << address;
    return found;
}

const QString kIpv4Loopback = QStringLiteral("0100007F");
const QString kIpv6Loopback = QStringLiteral("00000000000000000000000001000000");

class LivePreviewTest : public RunningAppFixture
{
protected:
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        site = home() + "/my site";
        ASSERT_TRUE(QDir().mkpath(site + "/sub"));
        writeFile("my site/page.html", "<HTML>\n<BODY>\n<P>saved text</P>\n</BODY>\n</HTML>\n");
        writeFile("my site/style.css", "p { color: red }\n");
        writeFile("my site/sub/inner.html", "<p>inner</p>");
        writeFile("secret.txt", "the secret outside the folder");
        ASSERT_TRUE(QFile::link(home() + "/secret.txt", site + "/escape.txt"));
        ASSERT_TRUE(QFile::link(home(), site + "/up"));
        ASSERT_TRUE(QFile::link(site + "/style.css", site + "/sub/again.css"));
        writeSettings({{"PREVIEW PREFS", "Browser1", browser.path()}, {"PREVIEW PREFS", "Preview option", " 0"}});
    }

    /// The site's page, opened and edited (not saved).
    DocumentWindow *editedPage()
    {
        DocumentWindow *doc = OpenDocumentFile(*app, main(), site + "/page.html");
        EXPECT_NE(doc, nullptr);
        doc->editor()->setSelStart(doc->editor()->text().indexOf("saved"));
        doc->editor()->replaceSelection("un");
        return doc;
    }

    /// Runs Live Preview and gives the address the browser was started with.
    QUrl goLive()
    {
        browser.forget();
        choose("mnulive");
        const QStringList args = browser.arguments();
        EXPECT_EQ(args.size(), 2) << args.join(" | ").toStdString();
        return QUrl(args.value(1));
    }

    static QByteArray target(const QUrl &url, const QByteArray &rest = {})
    {
        return url.path(QUrl::FullyEncoded).toLatin1() + rest;
    }

    QLabel *liveLabel() { return main().statusPanel()->liveLabel(); }
    /// Shown in the status bar (which itself may be hidden).
    bool liveShown() { return liveLabel()->isVisibleTo(main().statusPanel()); }

    FakeBrowser browser;
    QString site;
};

TEST_F(LivePreviewTest, ServesTheUnsavedTextAndFollowsEveryChange)
{
    DocumentWindow *doc = editedPage();
    const QUrl url = goLive();

    // One argument, the address: loopback, a random token, the page's own name.
    const QRegularExpression shape("^http://127\\.0\\.0\\.1:(\\d+)/([0-9a-f]{32})/1/page\\.html$");
    const auto match = shape.match(url.toString());
    ASSERT_TRUE(match.hasMatch()) << url.toString().toStdString();
    EXPECT_FALSE(browser.shellRan());
    EXPECT_TRUE(messages->shown.empty());
    const quint16 port = static_cast<quint16>(url.port());

    const RawHttp page = RawHttp::get(port, target(url));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.value("content-type"), "text/html; charset=utf-8");
    EXPECT_TRUE(page.body.startsWith("<HTML>\n<BODY>\n<P>unsaved text</P>\n</BODY>\n</HTML>\n<script>"))
        << page.body.left(80).toStdString();
    EXPECT_TRUE(page.body.endsWith("</script>"));
    EXPECT_EQ(fileBytes(site + "/page.html"), "<HTML>\n<BODY>\n<P>saved text</P>\n</BODY>\n</HTML>\n")
        << "nothing is written";
    EXPECT_EQ(doc->editor()->text(), "<HTML>\n<BODY>\n<P>unsaved text</P>\n</BODY>\n</HTML>\n")
        << "the script is never put into the document";

    // Each change gives a new version at once, and the new text.
    const QByteArray before = RawHttp::get(port, target(url, "?live=version")).body;
    doc->editor()->setSelStart(doc->editor()->text().indexOf("</P>"));
    type(doc->editor(), " typed");
    const RawHttp version = RawHttp::get(port, target(url, "?live=version"));
    EXPECT_EQ(version.status, 200);
    EXPECT_NE(version.body, before);
    const RawHttp source = RawHttp::get(port, target(url, "?live=source"));
    EXPECT_EQ(source.body, "<HTML>\n<BODY>\n<P>unsaved text typed</P>\n</BODY>\n</HTML>\n");
    EXPECT_EQ(source.headers.value("live-version"), version.body);

    // HEAD: the same headers as GET, no body.
    const RawHttp head = RawHttp::exchange(port, "HEAD", target(url));
    const RawHttp now = RawHttp::get(port, target(url));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.value("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(head.headers.value("content-length"), QByteArray::number(now.body.size()));
    EXPECT_TRUE(head.body.isEmpty());

    EXPECT_TRUE(liveShown());
    EXPECT_EQ(liveLabel()->text(), "LIVE");
}

TEST_F(LivePreviewTest, ServesTheFolderAndRefusesEverythingElse)
{
    editedPage();
    const QUrl url = goLive();
    const quint16 port = static_cast<quint16>(url.port());
    const QByteArray token = url.path().split('/').value(1).toLatin1();
    const QByteArray in = "/" + token + "/1/";
    // The token with only its last character changed (never to itself).
    const QByteArray wrongLast = token.left(token.size() - 1) + (token.endsWith('0') ? "1" : "0");

    const struct
    {
        QByteArray method;
        QByteArray target;
        int status;
        QByteArray type; // expected content type when served
    } cases[] = {
        {"GET", in + "style.css", 200, "text/css"},
        {"GET", in + "sub/inner.html", 200, "text/html"},
        {"GET", in + "sub/again.css", 200, "text/css"}, // a link that stays inside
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
    for (const auto &c : cases) {
        const RawHttp r = RawHttp::exchange(port, c.method, c.target);
        const std::string what = (c.method + " " + c.target).toStdString();
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_FALSE(r.body.contains("secret")) << what;
        if (c.status == 200)
            EXPECT_EQ(r.headers.value("content-type"), c.type) << what;
        else
            EXPECT_FALSE(r.body.contains("unsaved")) << what;
    }
    EXPECT_EQ(fileBytes(site + "/style.css"), "p { color: red }\n");
}

TEST_F(LivePreviewTest, ListensOnLoopbackOnlyAndStopsWithTheLastLiveDocument)
{
    DocumentWindow *first = editedPage();
    const QUrl url = goLive();
    const quint16 port = static_cast<quint16>(url.port());
    const QStringList listening = listeningAddresses(port);
    EXPECT_TRUE(listening.contains(kIpv4Loopback)) << listening.join(", ").toStdString();
    for (const QString &address : listening)
        EXPECT_TRUE(address == kIpv4Loopback || address == kIpv6Loopback) << address.toStdString();

    // An untitled document serves its own text and nothing from any folder.
    TextEditor *draft = openDocument("<p>draft</p>");
    const QUrl second = goLive();
    EXPECT_EQ(second.port(), url.port()) << "one server for every live document";
    EXPECT_TRUE(second.path().endsWith("/2/Untitled.html")) << second.toString().toStdString();
    EXPECT_TRUE(RawHttp::get(port, target(second)).body.startsWith("<p>draft</p><script>"));
    EXPECT_EQ(RawHttp::get(port, target(second).replace("Untitled.html", "style.css")).status, 404);
    EXPECT_TRUE(liveShown());

    // Ctrl+Shift+F2 again stops it; the other document stays live.
    QTest::keyClick(draft, Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_FALSE(liveShown());
    EXPECT_EQ(RawHttp::get(port, target(second)).status, 404);
    EXPECT_EQ(RawHttp::get(port, target(url)).status, 200);
    EXPECT_FALSE(activeDocument()->isLive());

    // Closing the last live document closes the server.
    main().activateDocument(first);
    settle();
    EXPECT_TRUE(liveShown()) << "the status bar follows the active document";
    first->discard();
    settle();
    EXPECT_TRUE(listeningAddresses(port).isEmpty());

    // A new start has a new token.
    const QUrl again = goLive();
    EXPECT_NE(again.path().split('/').value(1), url.path().split('/').value(1));
    choose("mnuexit");
    settle();
    EXPECT_TRUE(listeningAddresses(static_cast<quint16>(again.port())).isEmpty()) << "the program has ended";
}

TEST_F(LivePreviewTest, FailuresSaySoAndLeaveNothingLive)
{
    // The fixed port is taken.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const quint16 port = taken.serverPort();
    writeSettings({{"PREVIEW PREFS", "Live port", QString::number(port)}});
    DocumentWindow *doc = editedPage();
    messages->expect(Answer::Ok);
    choose("mnulive");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QString("Cannot start live preview: port %1 on 127.0.0.1 cannot be opened: "
                                               "The bound address is already in use")
                                           .arg(port));
    EXPECT_EQ(messages->shown[0].icon, Icon::Exclamation);
    QTest::qWait(200);
    EXPECT_FALSE(browser.started());
    EXPECT_FALSE(doc->isLive());
    EXPECT_FALSE(liveShown());

    // The browser is a file that is no program: said, and the server, on any free port this
    // time, closes again: nothing listens but the port taken above.
    app->settings().RemoveSetting("PREVIEW PREFS", "Live port");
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
    ASSERT_EQ(listeners.size(), 1);
    EXPECT_EQ(listeners[0].second, port);

    // Nothing else broke: the document is as it was and live preview works once the browser is.
    EXPECT_EQ(doc->editor()->text(), "<HTML>\n<BODY>\n<P>unsaved text</P>\n</BODY>\n</HTML>\n");
    writeSettings({{"PREVIEW PREFS", "Browser1", browser.path()}});
    const QUrl url = goLive();
    EXPECT_EQ(RawHttp::get(static_cast<quint16>(url.port()), target(url)).status, 200);
}

TEST_F(LivePreviewTest, WithNoBrowserChosenTheDesktopsBrowserOpensIt)
{
    UrlRecorder desktop({"http"});
    writeSettings({{"PREVIEW PREFS", "Browser1", ""}});
    editedPage();
    choose("mnulive");
    ASSERT_EQ(desktop.opened.size(), 1);
    const QUrl url = desktop.opened[0];
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(RawHttp::get(static_cast<quint16>(url.port()), target(url)).status, 200);
    QTest::qWait(200);
    EXPECT_FALSE(browser.started());
}

TEST(LiveServerTest, TokensCompareWhole)
{
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {{"0123abcd", "0123abcd", true}, {"0123abcd", "0123abce", false}, {"0123abcd", "1123abcd", false},
                 {"0123abcd", "0123abc", false}, {"", "", true},                   {"0123abcd", "", false}};
    for (const auto &c : cases)
        EXPECT_EQ(LiveServer::sameToken(c.a, c.b), c.same) << c.a << " / " << c.b;
}

} // namespace
} // namespace tavro::test
