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
/// is live.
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
        QMetaObject::Connection closed;
    };

    bool start(DocumentWindow *doc);
    void stop(DocumentWindow *doc);

    Application &m_app;
    Workspace &m_main;
    LiveServer *m_server = nullptr;
    QHash<DocumentWindow *, Live> m_live;
};

} // namespace tavro
