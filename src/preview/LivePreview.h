#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace tavro {

class Application;
class DocumentWindow;
class LiveServer;
class Workspace;

/// Live preview: documents shown in the browser by the program's own loopback web server, from
/// their unsaved text, following it as it is typed. The server runs while at least one document
/// is live. A document keeps its address (port and path) for the program's life, so that a
/// browser tab left open works again when the document goes live again.
///
/// The address holds the page's token: it is never put on the browser's command line, which
/// every local account can read. The browser is started on a small file of the user's own, in
/// the private runtime folder, that sends it on to the address.
class LivePreview : public QObject
{
    Q_OBJECT

public:
    LivePreview(Application &app, Workspace &main, QObject *parent);
    ~LivePreview() override;

    /// The Live Preview command: the active document goes live and opens in the browser; a live
    /// one stops being live.
    void toggle();
    /// Where the browser finds this document; empty when it is not live.
    QUrl url(DocumentWindow *doc) const;

private:
    struct Live
    {
        int page = 0;
        QMetaObject::Connection edits;
        QMetaObject::Connection saved;
    };
    /// Where a document is served, kept until it closes.
    struct Address
    {
        int page = 0;
        QByteArray token;
        QString name;
        QString launchFile; // the last file the browser was started on
        QMetaObject::Connection closed;
    };

    bool start(DocumentWindow *doc);
    void stop(DocumentWindow *doc);
    /// The document is gone: live no more, and its address and start file go.
    void forget(DocumentWindow *doc);
    bool startServer();
    /// Writes the file that sends the browser to `url`; empty (and said) when it cannot.
    QString writeLaunchFile(const QUrl &url);

    Application &m_app;
    Workspace &m_main;
    LiveServer *m_server = nullptr;
    QHash<DocumentWindow *, Live> m_live;
    QHash<DocumentWindow *, Address> m_addresses;
    int m_nextPage = 1;
    quint16 m_lastPort = 0; // the port live preview had last, taken again
};

} // namespace tavro
