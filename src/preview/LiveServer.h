#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace tavro {

/// The web server of live preview: it serves documents that are being edited to the user's
/// browser on the loopback interface only.
///
/// Each page is reached at http://127.0.0.1:PORT/TOKEN/N/NAME, where TOKEN is the page's own
/// random token, N numbers the page and NAME is the page's own file name. NAME answers the
/// page's current text (with a small script that follows the text as it changes); every other
/// name under /TOKEN/N/ is a file of the page's folder, read from disk. Anything else, a request
/// without the page's token or one that leads out of the folder or to a hidden file, gets 404.
///
/// The connections are served on a thread of the server's own, within fixed limits (see
/// kConnectionLimit and the others), so that no client can hold up the program: only a page's
/// text is asked of the main thread, where the document lives.
class LiveServer : public QObject
{
    Q_OBJECT

public:
    /// Open connections, on every address together; one past it is closed at once.
    static constexpr unsigned kConnectionLimit = 32;
    /// A connection that says nothing for this long is closed.
    static constexpr unsigned kIdleSeconds = 5;
    /// The memory of one connection, request line and headers included: a larger request is
    /// refused.
    static constexpr size_t kConnectionMemory = 32 * 1024;

    /// What the server asks of a page: its address (number and token), its text as it is now,
    /// and its folder (empty: the page has no folder, so it serves only itself).
    struct Page
    {
        int number = 0;
        QByteArray token;
        QString name;
        std::function<QString()> text;
        std::function<QString()> folder;
    };

    explicit LiveServer(QObject *parent = nullptr);
    /// Answers what is still waiting for a page's text and closes every connection.
    ~LiveServer() override;

    /// Opens `port` (0: any free one) on 127.0.0.1, and the same port on ::1 where this machine
    /// has it. False with the reason in `error` when 127.0.0.1 cannot be opened.
    bool start(quint16 port, QString *error);
    bool isListening() const;
    quint16 port() const { return m_port; }

    /// Serves a page from now on.
    void addPage(Page page);
    void removePage(int number);
    bool hasPages() const { return !m_texts.isEmpty(); }
    /// The page's text changed: the next question for its version gets a new answer.
    void touch(int number);
    /// The page's folder may have changed (the document was saved under another name).
    void updateFolder(int number);
    quint64 version(int number) const;
    /// Where the browser finds the page.
    QUrl url(int number) const;

    /// 128 bits from the system's source of randomness, in hex.
    static QByteArray newToken();
    /// The page's text as served: the text, then the follow script.
    static QByteArray withFollowScript(const QString &html, quint64 version);
    /// The same token compared in a time that does not depend on where the two first differ.
    static bool sameToken(QByteArrayView a, QByteArrayView b);

    struct Shared;

private:
    /// Answers the requests that wait for a page's text (main thread).
    void answerWaiting();

    std::unique_ptr<Shared> m_shared;
    quint16 m_port = 0;
    QHash<int, Page> m_texts; // main thread only
};

} // namespace tavro
