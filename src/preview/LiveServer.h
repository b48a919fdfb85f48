#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>

class QTcpServer;

namespace tavro {

/// The web server of live preview: it serves documents that are being edited to the user's
/// browser on the loopback interface only.
///
/// Each page is reached at http://127.0.0.1:PORT/TOKEN/N/NAME, where TOKEN is made at random
/// when the server starts, N numbers the page and NAME is the page's own file name. NAME
/// answers the page's current text (with a small script that follows the text as it changes);
/// every other name under /TOKEN/N/ is a file of the page's folder, read from disk. Anything
/// else, a request without the token or one that leads out of the folder, gets 404.
class LiveServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    /// What the server asks of a page: its text as it is now, and its folder (empty: the page has
    /// no folder, so it serves only itself).
    struct Page
    {
        QString name;
        std::function<QString()> text;
        std::function<QString()> folder;
    };

    explicit LiveServer(QObject *parent = nullptr);
    ~LiveServer() override;

    /// Opens `port` (0: any free one) on 127.0.0.1, and the same port on ::1 where this machine
    /// has it. False with the reason in `error` when 127.0.0.1 cannot be opened.
    bool start(quint16 port, QString *error);
    bool isListening() const;
    quint16 port() const { return m_port; }

    /// Serves a page from now on; gives its number.
    int addPage(Page page);
    void removePage(int number);
    bool hasPages() const { return !m_pages.isEmpty(); }
    /// The page's text changed: the next question for its version gets a new answer.
    void touch(int number);
    quint64 version(int number) const;
    /// Where the browser finds the page.
    QUrl url(int number) const;

    /// The page's text as served: the text, then the follow script.
    static QByteArray withFollowScript(const QString &html, quint64 version);
    /// The same token compared in a time that does not depend on where the two first differ.
    static bool sameToken(QByteArrayView a, QByteArrayView b);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Entry
    {
        Page page;
        quint64 version = 1;
    };

    QByteArray m_token;
    quint16 m_port = 0;
    QList<QTcpServer *> m_listeners;
    QHash<int, Entry> m_pages;
    int m_next = 1;
};

} // namespace tavro
