#include "LivePreview.h"

#include "documents/DocumentWindow.h"
#include "platform/NumberText.h"
#include "platform/TextEditor.h"
#include "preview/LiveServer.h"
#include "preview/Preview.h"
#include "workspace/Application.h"
#include "workspace/SettingsKeys.h"
#include "workspace/Workspace.h"

#include <QFileInfo>

namespace tavro {

LivePreview::LivePreview(Application &app, Workspace &main, QObject *parent)
    : QObject(parent), m_app(app), m_main(main)
{
    setObjectName(QStringLiteral("livePreview"));
}

LivePreview::~LivePreview()
{
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        disconnect(it->edits);
        disconnect(it->closed);
    }
}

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

bool LivePreview::start(DocumentWindow *doc)
{
    if (!m_server) {
        // The port is any free one, unless the user fixed one (a bookmark then keeps working).
        const double wanted = NumberText::numericValue(m_app.settings().ReadSetting(SettingsKeys::LivePort));
        const quint16 port = wanted >= 1 && wanted <= 65535 ? static_cast<quint16>(wanted) : 0;
        auto *server = new LiveServer(this);
        QString error;
        if (!server->start(port, &error)) {
            delete server;
            const QString which = port ? QStringLiteral("port %1 on 127.0.0.1").arg(port)
                                       : QStringLiteral("a port on 127.0.0.1");
            m_app.messages().ask(QStringLiteral("Cannot start live preview: ") + which
                                     + QStringLiteral(" cannot be opened: ") + error,
                                 MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
            return false;
        }
        m_server = server;
    }

    // The page keeps the name it started with; its folder follows the document (Save As).
    const QString caption = doc->caption();
    const bool untitled = caption == DocumentWindow::kUntitled;
    QPointer<DocumentWindow> guard = doc;
    LiveServer::Page page;
    page.name = untitled ? QStringLiteral("Untitled.html") : QFileInfo(caption).fileName();
    page.text = [guard] { return guard ? guard->editor()->text() : QString(); };
    page.folder = [guard] {
        if (!guard || guard->caption() == DocumentWindow::kUntitled)
            return QString();
        return QFileInfo(guard->caption()).absolutePath();
    };
    Live live;
    live.page = m_server->addPage(std::move(page));
    live.edits = connect(doc->editor(), &TextEditor::textEdited, this,
                         [this, number = live.page] { if (m_server) m_server->touch(number); });
    live.closed = connect(doc, &DocumentWindow::closed, this, [this, doc] { stop(doc); });
    m_live.insert(doc, live);
    doc->setLive(true);

    if (!Preview::openInBrowser(m_app, m_main, m_server->url(live.page).toString())) {
        stop(doc);
        return false;
    }
    return true;
}

void LivePreview::stop(DocumentWindow *doc)
{
    const auto it = m_live.find(doc);
    if (it == m_live.end())
        return;
    disconnect(it->edits);
    disconnect(it->closed);
    if (m_server)
        m_server->removePage(it->page);
    m_live.erase(it);
    if (!doc->isClosed())
        doc->setLive(false);
    if (m_live.isEmpty() && m_server) {
        // The last live document is gone: nothing listens any more.
        delete m_server;
        m_server = nullptr;
    }
}

} // namespace tavro
