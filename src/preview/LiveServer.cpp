#include "LiveServer.h"

#include "LiveRequests.h"

#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QMutex>
#include <QRandomGenerator>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <vector>

// The library: GNU libmicrohttpd, because it bounds what a client may take (connections, idle
// time, memory for one request) and parses HTTP itself; Qt's HTTP server of this Qt version
// reads whole requests into memory and holds connections for ever.

Q_LOGGING_CATEGORY(lcLive, "tavro.live", QtWarningMsg)

namespace tavro {

using namespace live;

/// What the server's thread and the main thread share: the pages' addresses and versions, and
/// the requests waiting for a page's text. Everything in it is guarded by `mutex`.
struct LiveServer::Shared
{
    struct Address
    {
        QByteArray token;
        QString name;
        QString folder;
        quint64 version = 1;
    };

    QMutex mutex;
    QHash<int, Address> pages;
    std::vector<Request *> waiting;
    bool askPosted = false;
    bool stopping = false;
    quint16 port = 0;
    /// Has the main thread answer the waiting requests soon (called on the server's thread).
    std::function<void()> ask;
    /// Open connections, on every address.
    std::atomic<unsigned> open{0};
    std::vector<MHD_Daemon *> daemons;
};

namespace {

using Shared = LiveServer::Shared;

MHD_Result onRequest(void *cls, MHD_Connection *c, const char *url, const char *method, const char *version,
                     const char * /*upload*/, size_t * /*uploadSize*/, void **context)
{
    auto *shared = static_cast<Shared *>(cls);
    auto *req = static_cast<Request *>(*context);
    if (!req) {
        // The headers have come. A request with a body is refused now: an answer before the
        // body makes the library close the connection without reading it.
        req = new Request;
        *context = req;
        req->connection = c;
        req->http10 = std::strcmp(version, MHD_HTTP_VERSION_1_0) == 0;
        req->head = std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
        const char *length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        if ((length && std::strcmp(length, "0") != 0)
            || MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING))
            return send(c, *req, MHD_HTTP_CONTENT_TOO_LARGE, "text/plain", "Requests with a body are refused\n", true);
        // The answer comes with the next call, once the library knows the request is whole:
        // the connection then stays open for the next one.
        return MHD_YES;
    }
    if (req->suspended) {
        // Back from the main thread with the page's text, or the server is going.
        if (!req->answered)
            return send(c, *req, MHD_HTTP_SERVICE_UNAVAILABLE, "text/plain", "Live preview stopped\n", true);
        return send(c, *req, req->status, req->type, req->body, false, {{"Live-Version", req->liveVersion}});
    }

    // Everything else that is refused is refused on this thread.
    if (!ownHost(MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST), shared->port))
        return send(c, *req, MHD_HTTP_FORBIDDEN, "text/plain", "Forbidden\n");
    if (!req->head && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0)
        return send(c, *req, MHD_HTTP_METHOD_NOT_ALLOWED, "text/plain", "Method not allowed\n", false,
                    {{"Allow", "GET, HEAD"}});

    // The path as it came, still percent-encoded (the library is told not to decode it): each
    // segment is decoded alone, so an encoded "/" or "." cannot make a new segment.
    const QList<QByteArray> segments = QByteArray(url).split('/');
    if (segments.size() < 4 || !segments[0].isEmpty())
        return notFound(c, *req);
    bool isNumber = false;
    const int number = segments[2].toInt(&isNumber);
    Shared::Address page;
    {
        QMutexLocker lock(&shared->mutex);
        const auto it = shared->pages.constFind(number);
        if (!isNumber || it == shared->pages.cend())
            return notFound(c, *req);
        page = *it;
    }
    if (!LiveServer::sameToken(segments[1], page.token))
        return notFound(c, *req);
    const auto parts = safeSegments(segments.mid(3));
    if (!parts)
        return notFound(c, *req);

    if (*parts != QStringList{page.name}) {
        if (page.folder.isEmpty() || anyHidden(*parts))
            return notFound(c, *req);
        return serveFile(c, *req, page.folder, *parts);
    }

    const char *liveArg = MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, "live");
    const QByteArray live = liveArg ? QByteArray(liveArg) : QByteArray();
    // The page's script asks this ten times a second: answered here, never by the main thread.
    if (live == "version")
        return send(c, *req, MHD_HTTP_OK, "text/plain", QByteArray::number(page.version));
    req->number = number;
    req->kind = live == "source" ? Request::Kind::Source
                : isPageHtml(page.name) ? Request::Kind::Page
                                        : Request::Kind::Plain;

    // The text lives in the main thread: the connection waits, this thread goes on serving the
    // others, and the main thread resumes it with the answer.
    QMutexLocker lock(&shared->mutex);
    if (shared->stopping)
        return send(c, *req, MHD_HTTP_SERVICE_UNAVAILABLE, "text/plain", "Live preview stopped\n", true);
    MHD_suspend_connection(c);
    req->suspended = true;
    shared->waiting.push_back(req);
    if (!shared->askPosted) {
        shared->askPosted = true;
        shared->ask();
    }
    return MHD_YES;
}

void onCompleted(void *, MHD_Connection *, void **context, MHD_RequestTerminationCode)
{
    delete static_cast<Request *>(*context);
    *context = nullptr;
}

/// A connection past the limit is closed as soon as it is accepted: it neither waits in the
/// system's queue nor holds one of the program's descriptors.
MHD_Result onAccept(void *cls, const sockaddr *, socklen_t)
{
    return static_cast<Shared *>(cls)->open.load() < LiveServer::kConnectionLimit ? MHD_YES : MHD_NO;
}

void onConnection(void *cls, MHD_Connection *, void **, MHD_ConnectionNotificationCode code)
{
    auto *shared = static_cast<Shared *>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
        ++shared->open;
    else
        --shared->open;
}

/// The path is taken as it came; it is decoded a segment at a time.
size_t keepEscaped(void *, MHD_Connection *, char *s)
{
    return std::strlen(s);
}

void onLog(void *, const char *format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    qCDebug(lcLive) << line;
}

/// A listening socket on a loopback address, or -1 with errno set.
int listenOn(int family, quint16 port)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    // As Qt's servers do: a port in use a moment ago by connections now closing opens again.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int bound;
    if (family == AF_INET) {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound = ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    } else {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 a = {};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(port);
        a.sin6_addr = in6addr_loopback;
        bound = ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    }
    // A long queue: a burst of connections waits there (in the system, holding none of the
    // program's descriptors) to be taken and, past the limit, closed at once, instead of being
    // made to try again seconds later.
    if (bound != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

/// Why a port cannot be opened, in the words the program has always used.
QString bindError(int error)
{
    switch (error) {
    case EADDRINUSE:
        return QStringLiteral("The bound address is already in use");
    case EACCES:
        return QStringLiteral("The address is protected");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

LiveServer::LiveServer(QObject *parent) : QObject(parent), m_shared(std::make_unique<Shared>())
{
    m_shared->ask = [this] { QMetaObject::invokeMethod(this, [this] { answerWaiting(); }, Qt::QueuedConnection); };
}

LiveServer::~LiveServer()
{
    // Every connection that waits for the main thread is let go first: the library refuses to
    // stop while one is held, and nothing here waits for the server's thread but the stop.
    std::vector<Request *> waiting;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->stopping = true;
        waiting.swap(m_shared->waiting);
    }
    for (Request *req : waiting)
        MHD_resume_connection(req->connection);
    for (MHD_Daemon *daemon : m_shared->daemons)
        MHD_stop_daemon(daemon);
}

bool LiveServer::start(quint16 port, QString *error)
{
    const auto open = [this](int fd) {
        return MHD_start_daemon(MHD_USE_AUTO_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG, 0, &onAccept,
                                m_shared.get(), &onRequest, m_shared.get(),
                                // First, so that the library says nothing on standard error.
                                MHD_OPTION_EXTERNAL_LOGGER, &onLog, nullptr,
                                MHD_OPTION_LISTEN_SOCKET, fd,
                                // Never reached: onAccept keeps to the limit on every
                                // address together. Were it reached, the library would stop
                                // taking connections, and they would wait.
                                MHD_OPTION_CONNECTION_LIMIT, 2 * kConnectionLimit,
                                MHD_OPTION_NOTIFY_CONNECTION, &onConnection, m_shared.get(),
                                MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,
                                MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
                                MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, nullptr,
                                MHD_OPTION_UNESCAPE_CALLBACK, &keepEscaped, nullptr,
                                MHD_OPTION_END);
    };
    const int v4 = listenOn(AF_INET, port);
    if (v4 < 0) {
        if (error)
            *error = bindError(errno);
        return false;
    }
    sockaddr_in bound = {};
    socklen_t size = sizeof bound;
    ::getsockname(v4, reinterpret_cast<sockaddr *>(&bound), &size);
    m_port = ntohs(bound.sin_port);
    m_shared->port = m_port;
    MHD_Daemon *daemon = open(v4);
    if (!daemon) {
        ::close(v4);
        if (error)
            *error = QStringLiteral("the web server cannot start");
        return false;
    }
    m_shared->daemons.push_back(daemon);
    // ::1 too, so that "localhost" works whichever address it names; a machine without IPv6 on
    // its loopback still serves 127.0.0.1.
    const int v6 = listenOn(AF_INET6, m_port);
    if (v6 >= 0) {
        if (MHD_Daemon *d6 = open(v6))
            m_shared->daemons.push_back(d6);
        else
            ::close(v6);
    }
    return true;
}

bool LiveServer::isListening() const
{
    return !m_shared->daemons.empty();
}

void LiveServer::addPage(Page page)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        Shared::Address &address = m_shared->pages[page.number];
        address.token = page.token;
        address.name = page.name;
        address.folder = page.folder ? page.folder() : QString();
    }
    m_texts.insert(page.number, std::move(page));
}

void LiveServer::removePage(int number)
{
    m_texts.remove(number);
    QMutexLocker lock(&m_shared->mutex);
    m_shared->pages.remove(number);
}

void LiveServer::touch(int number)
{
    QMutexLocker lock(&m_shared->mutex);
    auto it = m_shared->pages.find(number);
    if (it != m_shared->pages.end())
        ++it->version;
}

void LiveServer::updateFolder(int number)
{
    const auto page = m_texts.constFind(number);
    if (page == m_texts.cend())
        return;
    const QString folder = page->folder ? page->folder() : QString();
    QMutexLocker lock(&m_shared->mutex);
    auto it = m_shared->pages.find(number);
    if (it != m_shared->pages.end())
        it->folder = folder;
}

quint64 LiveServer::version(int number) const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->pages.value(number).version;
}

QUrl LiveServer::url(int number) const
{
    const auto page = m_texts.constFind(number);
    if (page == m_texts.cend())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(u'/' + QString::fromLatin1(page->token) + u'/' + QString::number(number) + u'/' + page->name);
    return url;
}

void LiveServer::answerWaiting()
{
    std::vector<Request *> waiting;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->askPosted = false;
        waiting.swap(m_shared->waiting);
    }
    // One answer for all that ask for the same page in the same way now (the bodies are shared,
    // not copied).
    struct Answer
    {
        unsigned status = MHD_HTTP_NOT_FOUND;
        QByteArray type = "text/plain";
        QByteArray body = "Not found\n";
        QByteArray liveVersion;
    };
    QHash<QPair<int, int>, Answer> answers;
    for (Request *req : waiting) {
        const QPair<int, int> key(req->number, static_cast<int>(req->kind));
        auto answer = answers.find(key);
        if (answer == answers.end()) {
            Answer made;
            const auto page = m_texts.constFind(req->number);
            if (page != m_texts.cend()) {
                const QString text = page->text ? page->text() : QString();
                const quint64 now = version(req->number);
                made.status = MHD_HTTP_OK;
                switch (req->kind) {
                case Request::Kind::Source:
                    made.type = "text/plain; charset=utf-8";
                    made.body = text.toUtf8();
                    made.liveVersion = QByteArray::number(now);
                    break;
                case Request::Kind::Page:
                    made.type = "text/html; charset=utf-8";
                    made.body = withFollowScript(text, now);
                    break;
                case Request::Kind::Plain: {
                    const QMimeDatabase db;
                    const QMimeType type = db.mimeTypeForFile(page->name, QMimeDatabase::MatchExtension);
                    made.type = type.name().toLatin1();
                    // The page's text is sent as UTF-8, whatever its file holds.
                    if (isText(type))
                        made.type += "; charset=utf-8";
                    made.body = text.toUtf8();
                    break;
                }
                }
            }
            answer = answers.insert(key, made);
        }
        req->answered = true;
        req->status = answer->status;
        req->type = answer->type;
        req->body = answer->body;
        req->liveVersion = answer->liveVersion;
        // From here on the request is the server thread's again.
        MHD_resume_connection(req->connection);
    }
}

QByteArray LiveServer::newToken()
{
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    return raw.toHex();
}

bool LiveServer::sameToken(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace tavro
