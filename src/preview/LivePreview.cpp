/*
 * Serves documents to a web browser through one LiveServer shared by every live document.
 * m_addresses keeps each document's page number, token, name and launch file across stop and
 * start. m_live holds the connections of documents that are live now. start brings the server up
 * if needed and adds a page whose text and folder are read later through a guarded pointer. It
 * wires edits to touch and saves to updateFolder, then opens a redirect file in the browser. stop
 * removes the page and deletes the server with the last live document; forget, run on close, also
 * drops the address and its launch file.
 */
#include "LivePreview.h"

#include "documents/DocumentWindow.h"
#include "platform/NumberText.h"
#include "platform/PrivateFolder.h"
#include "platform/TextEditor.h"
#include "preview/LiveServer.h"
#include "preview/Preview.h"
#include "workspace/Application.h"
#include "workspace/SettingsKeys.h"
#include "workspace/Workspace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavro {

LivePreview::LivePreview(Application &app, Workspace &main, QObject *parent)
    : QObject(parent), m_app(app), m_main(main)
{
    setObjectName(QStringLiteral("livePreview"));
}

// Disconnects every lambda that captures this and removes each launch file. The server was made as
// a child, so it is deleted with this object.
LivePreview::~LivePreview()
{
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        disconnect(it->edits);
        disconnect(it->saved);
    }
    for (auto it = m_addresses.begin(); it != m_addresses.end(); ++it) {
        disconnect(it->closed);
        if (!it->launchFile.isEmpty())
            QFile::remove(it->launchFile);
    }
}

// Acts on the active document only; with none, nothing happens.
void LivePreview::toggle()
{
    DocumentWindow *doc = m_main.ActiveDocument();
    if (!doc)
        return;
    if (m_live.contains(doc)) {
        stop(doc);
        m_main.setInfo(QStringLiteral("LIVE PREVIEW STOPPED"));
        return;
    }
    if (start(doc))
        m_main.setInfo(QStringLiteral("LIVE PREVIEW STARTED"));
}

QUrl LivePreview::url(DocumentWindow *doc) const
{
    const auto it = m_live.constFind(doc);
    return it == m_live.cend() || !m_server ? QUrl() : m_server->url(it->page);
}

// The setting is read as a number, and only 1 to 65535 is fixed: "8080" gives 8080, while "0" or
// "70000" give 0. A fixed port that fails has no fallback. Otherwise the last port is tried, then
// any free one (0). On failure the server is deleted and a message is shown.
bool LivePreview::startServer()
{
    // The port is the one live preview had before (a tab left open then works again), unless
    // the user fixed one (a bookmark then keeps working); the first time any free one.
    const double wanted = NumberText::numericValue(m_app.settings().ReadSetting(SettingsKeys::LivePort));
    const quint16 fixed = wanted >= 1 && wanted <= 65535 ? static_cast<quint16>(wanted) : 0;
    auto *server = new LiveServer(this);
    QString error;
    bool started = false;
    if (fixed)
        started = server->start(fixed, &error);
    else
        started = (m_lastPort && server->start(m_lastPort, &error)) || server->start(0, &error);
    if (!started) {
        delete server;
        const QString which = fixed ? QStringLiteral("port %1 on 127.0.0.1").arg(fixed)
                                    : QStringLiteral("a port on 127.0.0.1");
        m_app.messages().ask(QStringLiteral("Cannot start live preview: ") + which
                                 + QStringLiteral(" cannot be opened: ") + error,
                             MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
        return false;
    }
    m_server = server;
    // Remembered so a later server, made after the last one was deleted, reuses this port.
    m_lastPort = server->port();
    return true;
}

bool LivePreview::start(DocumentWindow *doc)
{
    if (!m_server && !startServer())
        return false;

    // Made once per document, so a restart after stop keeps the same page number, token and name.
    auto address = m_addresses.find(doc);
    if (address == m_addresses.end()) {
        // The page keeps the name it started with, and its token; its folder follows the
        // document (Save As).
        const QString caption = doc->caption();
        Address made;
        made.page = m_nextPage++;
        made.token = LiveServer::newToken();
        // An untitled document is served as "Untitled.html"; "/x/site/index.htm" as "index.htm".
        made.name = caption == DocumentWindow::kUntitled ? QStringLiteral("Untitled.html") : QFileInfo(caption).fileName();
        made.closed = connect(doc, &DocumentWindow::closed, this, [this, doc] { forget(doc); });
        address = m_addresses.insert(doc, made);
    }
    // The server calls these later; once the document is gone, they give an empty text and folder.
    QPointer<DocumentWindow> guard = doc;
    LiveServer::Page page;
    page.number = address->page;
    page.token = address->token;
    page.name = address->name;
    page.text = [guard] { return guard ? guard->editor()->text() : QString(); };
    page.folder = [guard] {
        if (!guard || guard->caption() == DocumentWindow::kUntitled)
            return QString();
        return QFileInfo(guard->caption()).absolutePath();
    };
    m_server->addPage(std::move(page));
    Live live;
    live.page = address->page;
    // Both lambdas capture the page number, not the document, and check m_server because the
    // server may already be deleted.
    live.edits = connect(doc->editor(), &TextEditor::textEdited, this,
                         [this, number = live.page] { if (m_server) m_server->touch(number); });
    live.saved = connect(doc, &DocumentWindow::savedStateChanged, this,
                         [this, number = live.page] { if (m_server) m_server->updateFolder(number); });
    m_live.insert(doc, live);
    doc->setLive(true);

    // If writing or opening fails, stop undoes the page, and the server too if no other document
    // is live; the address stays.
    const QString file = writeLaunchFile(m_server->url(live.page));
    if (file.isEmpty() || !Preview::openPageInWebBrowser(m_app, m_main, file)) {
        if (!file.isEmpty())
            QFile::remove(file);
        stop(doc);
        return false;
    }
    // The browser has read the file before, or reads the new one: the older goes.
    if (!address->launchFile.isEmpty())
        QFile::remove(address->launchFile);
    address->launchFile = file;
    return true;
}

QString LivePreview::writeLaunchFile(const QUrl &url)
{
    // Every failure shows its message here and returns an empty path, which start treats as
    // failure.
    const auto fail = [this](const QString &why) {
        m_app.messages().ask(QStringLiteral("Cannot start live preview: ") + why, MessageBoxes::Buttons::Ok,
                             MessageBoxes::Icon::Exclamation);
        return QString();
    };
    QString why;
    const QString folder = PrivateFolder::runtime(&why);
    if (folder.isEmpty())
        return fail(QStringLiteral("the folder %1 cannot be used: %2").arg(PrivateFolder::runtimePath(), why));
    const QByteArray target = url.toEncoded();
    // The HTML-escaped form goes into attributes and text. The script gets the encoded form, whose
    // percent-encoding leaves no quote to end its string.
    const QByteArray shown = QString::fromLatin1(target).toHtmlEscaped().toLatin1();
    // The refresh, the script and the link each lead to the server's page. The referrer policy
    // keeps the address out of requests the page makes.
    const QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                            "<meta name=\"referrer\" content=\"no-referrer\">\n"
                            "<meta http-equiv=\"refresh\" content=\"0; url=" + shown + "\">\n"
                            "<title>Live preview</title>\n"
                            "<script>location.replace(\"" + target + "\");</script>\n"
                            "</head><body><a href=\"" + shown + "\">" + shown + "</a></body></html>\n";
    // A name nobody can guess, made new here: never a file or a link somebody else put there.
    const QString path = folder + QStringLiteral("/live-") + QString::fromLatin1(LiveServer::newToken().left(16))
                         + QStringLiteral(".html");
    switch (PrivateFolder::writeNewFile(path, html, &why)) {
    case PrivateFolder::NewFile::Made: break;
    case PrivateFolder::NewFile::Exists:
        return fail(QStringLiteral("the file %1 cannot be made: %2").arg(path, QString::fromLocal8Bit(std::strerror(EEXIST))));
    case PrivateFolder::NewFile::Failed:
        return fail(QStringLiteral("the file %1 cannot be written: %2").arg(path, why));
    }
    return path;
}

void LivePreview::stop(DocumentWindow *doc)
{
    const auto it = m_live.find(doc);
    if (it == m_live.end())
        return;
    disconnect(it->edits);
    disconnect(it->saved);
    if (m_server)
        m_server->removePage(it->page);
    m_live.erase(it);
    // A closed document is left untouched; only an open one is marked not live.
    if (!doc->isClosed())
        doc->setLive(false);
    // m_server is set to null so the next start makes a new server.
    if (m_live.isEmpty() && m_server) {
        // The last live document is gone: nothing listens any more.
        delete m_server;
        m_server = nullptr;
    }
}

// Runs on the document's closed signal: after stop, the address, its connection and its launch
// file go too.
void LivePreview::forget(DocumentWindow *doc)
{
    stop(doc);
    const auto it = m_addresses.find(doc);
    if (it == m_addresses.end())
        return;
    disconnect(it->closed);
    if (!it->launchFile.isEmpty())
        QFile::remove(it->launchFile);
    m_addresses.erase(it);
}

} // namespace tavro
