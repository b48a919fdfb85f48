#include "LiveServer.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QMutex>
#include <QRandomGenerator>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <vector>

// The library: GNU libmicrohttpd, because it bounds what a client may take (connections, idle
// time, memory for one request) and parses HTTP itself; Qt's HTTP server of this Qt version
// reads whole requests into memory and holds connections for ever.

Q_LOGGING_CATEGORY(lcLive, "tavro.live", QtWarningMsg)

namespace tavro {

namespace {

constexpr char kFollowScript[] = R"JS(
(function () {
  if (window.__tavroLive) return;
  window.__tavroLive = true;
  var me = document.currentScript; // stays where it is: the text has no such script
  var seen = '%VERSION%';
  var base = location.pathname;
  function sameAttributes(from, to) {
    for (var i = to.attributes.length - 1; i >= 0; --i) {
      var name = to.attributes[i].name;
      if (!from.hasAttribute(name)) to.removeAttribute(name);
    }
    for (var j = 0; j < from.attributes.length; ++j) {
      var a = from.attributes[j];
      if (to.getAttribute(a.name) !== a.value) to.setAttribute(a.name, a.value);
    }
  }
  function sameChildren(from, to) {
    var next = Array.prototype.slice.call(from.childNodes);
    var now = Array.prototype.slice.call(to.childNodes).filter(function (n) { return n !== me; });
    var start = 0;
    while (start < next.length && start < now.length && now[start].isEqualNode(next[start])) ++start;
    var endNext = next.length, endNow = now.length;
    while (endNext > start && endNow > start && now[endNow - 1].isEqualNode(next[endNext - 1])) { --endNext; --endNow; }
    var before = endNow < now.length ? now[endNow] : null;
    for (var i = start; i < endNow; ++i) to.removeChild(now[i]);
    for (var k = start; k < endNext; ++k) to.insertBefore(document.importNode(next[k], true), before);
  }
  function show(text) {
    var x = window.scrollX, y = window.scrollY;
    var page = new DOMParser().parseFromString(text, 'text/html');
    sameAttributes(page.documentElement, document.documentElement);
    sameChildren(page.head, document.head);
    sameAttributes(page.body, document.body);
    sameChildren(page.body, document.body);
    window.scrollTo(x, y);
  }
  function ask() {
    fetch(base + '?live=version', {cache: 'no-store'}).then(function (r) {
      if (r.status === 404) throw 'gone';
      return r.text();
    }).then(function (version) {
      if (version === seen) return;
      return fetch(base + '?live=source', {cache: 'no-store'}).then(function (r) {
        var served = r.headers.get('Live-Version');
        return r.text().then(function (text) { show(text); seen = served || version; });
      });
    }).then(function () { setTimeout(ask, 100); }, function (why) {
      if (why !== 'gone') setTimeout(ask, 1000);
    });
  }
  setTimeout(ask, 100);
})();
)JS";

/// Files checked for UTF-8 before they are served as such; a larger one gets no charset.
constexpr qint64 kCharsetCheckLimit = 16 << 20;

bool isPageHtml(const QString &name)
{
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // A page without a known type (a template, a name without extension) is taken for HTML:
    // HTML is what this editor writes.
    return type.isDefault() || type.inherits(QStringLiteral("text/html"));
}

/// Text the browser reads with a character set: it must be told UTF-8, or it guesses another.
bool isText(const QMimeType &type)
{
    static const char *const textual[] = {"text/plain", "application/javascript", "application/json",
                                          "application/xml", "image/svg+xml"};
    for (const char *name : textual)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return type.name().startsWith(u"text/");
}

/// Checks UTF-8 a piece at a time: well formed, no overlong forms, no surrogates, nothing past
/// U+10FFFF.
class Utf8Check
{
public:
    bool feed(const unsigned char *p, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            const unsigned char b = p[i];
            if (m_need == 0) {
                if (b < 0x80)
                    continue;
                if (b >= 0xc2 && b <= 0xdf) {
                    m_need = 1;
                } else if (b >= 0xe0 && b <= 0xef) {
                    m_need = 2;
                    m_low = b == 0xe0 ? 0xa0 : 0x80;
                    m_high = b == 0xed ? 0x9f : 0xbf;
                    continue;
                } else if (b >= 0xf0 && b <= 0xf4) {
                    m_need = 3;
                    m_low = b == 0xf0 ? 0x90 : 0x80;
                    m_high = b == 0xf4 ? 0x8f : 0xbf;
                    continue;
                } else {
                    return false;
                }
                m_low = 0x80;
                m_high = 0xbf;
                continue;
            }
            if (b < m_low || b > m_high)
                return false;
            m_low = 0x80;
            m_high = 0xbf;
            --m_need;
        }
        return true;
    }
    bool complete() const { return m_need == 0; }

private:
    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xbf;
};

/// The whole file is UTF-8 (read in pieces, so memory stays small).
bool isUtf8(int fd, qint64 size)
{
    if (size > kCharsetCheckLimit)
        return false;
    Utf8Check check;
    unsigned char buffer[64 * 1024];
    qint64 at = 0;
    while (at < size) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0 || !check.feed(buffer, static_cast<size_t>(n)))
            return false;
        at += n;
    }
    return check.complete();
}

/// The decoded path segments after the token and the page number; nothing when one of them
/// could lead anywhere but down into the folder (empty, ".", "..", a "/" or a NUL inside).
std::optional<QStringList> safeSegments(const QList<QByteArray> &raw)
{
    QStringList parts;
    for (const QByteArray &segment : raw) {
        const QString part = QUrl::fromPercentEncoding(segment);
        if (part.isEmpty() || part == u"." || part == u".." || part.contains(u'/') || part.contains(QChar(0)))
            return std::nullopt;
        parts << part;
    }
    return parts;
}

/// A name of the user's tools or the user's own hidden files (.git, .env, .ssh).
bool anyHidden(const QStringList &parts)
{
    for (const QString &part : parts)
        if (part.startsWith(u'.'))
            return true;
    return false;
}

/// One request, from its headers to the end of its connection's turn.
struct Request
{
    enum class Kind { Page, Source, Plain };
    MHD_Connection *connection = nullptr;
    bool head = false;
    bool http10 = false;
    int number = 0;
    Kind kind = Kind::Page;
    bool suspended = false;
    // The answer from the main thread.
    bool answered = false;
    unsigned status = 0;
    QByteArray type;
    QByteArray body;
    QByteArray liveVersion;
};

} // namespace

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

void addHeaders(MHD_Response *r, const Request &req, const QByteArray &type, bool close)
{
    MHD_add_response_header(r, "Content-Type", type.constData());
    MHD_add_response_header(r, "Cache-Control", "no-store");
    MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(r, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(r, "Cross-Origin-Resource-Policy", "same-origin");
    MHD_add_response_header(r, "Content-Security-Policy", "frame-ancestors 'self'");
    if (req.http10) {
        // Answered in the client's own version; HTTP/1.0 has no persistent connections unless
        // asked for, and this server does not offer them.
        MHD_set_response_options(r, MHD_RF_HTTP_1_0_SERVER, MHD_RO_END);
        close = true;
    }
    if (close)
        MHD_add_response_header(r, "Connection", "close");
}

MHD_Result send(MHD_Connection *c, const Request &req, unsigned status, const QByteArray &type, const QByteArray &body,
                bool close = false, std::initializer_list<std::pair<const char *, QByteArray>> extra = {})
{
    MHD_Response *r = MHD_create_response_from_buffer(static_cast<size_t>(body.size()), const_cast<char *>(body.constData()),
                                                      MHD_RESPMEM_MUST_COPY);
    if (!r)
        return MHD_NO;
    addHeaders(r, req, type, close);
    for (const auto &[key, value] : extra)
        if (!value.isEmpty())
            MHD_add_response_header(r, key, value.constData());
    const MHD_Result queued = MHD_queue_response(c, status, r);
    MHD_destroy_response(r);
    return queued;
}

MHD_Result notFound(MHD_Connection *c, const Request &req)
{
    return send(c, req, MHD_HTTP_NOT_FOUND, "text/plain", "Not found\n");
}

/// The Host the browser names when it was sent to this server: a loopback name with this port.
/// Anything else is a page of another site whose name was made to lead here.
bool ownHost(const char *host, quint16 port)
{
    if (!host)
        return false;
    const QByteArray given = QByteArray(host).toLower();
    const QByteArray suffix = ':' + QByteArray::number(port);
    for (const char *name : {"127.0.0.1", "localhost", "[::1]"}) {
        if (given == QByteArray(name) + suffix || (port == 80 && given == name))
            return true;
    }
    return false;
}

/// A file of the page's folder, where its real place (links followed) is inside that folder and
/// no name on the way there is hidden.
MHD_Result serveFile(MHD_Connection *c, const Request &req, const QString &folder, const QStringList &parts)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString real = QFileInfo(folder + u'/' + parts.join(u'/')).canonicalFilePath();
    const QString inside = root.endsWith(u'/') ? root : root + u'/';
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(inside)
        || anyHidden(real.mid(inside.size()).split(u'/')))
        return notFound(c, req);
    // Not blocking: a pipe or a device planted under a page's name would hold the server's
    // thread on the open, and everything waiting for it (the editor stopping the server too).
    const int fd = ::open(QFile::encodeName(real).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return notFound(c, req);
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notFound(c, req);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The type from the name and the first bytes of this open file, not from the name opened
    // again (what is there by then may be something else).
    QByteArray head(4096, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, head.data(), static_cast<size_t>(head.size()), 0);
    head.truncate(got > 0 ? got : 0);
    const QMimeDatabase db;
    const QMimeType mime = db.mimeTypeForFileNameAndData(real, head);
    QByteArray type = mime.name().toLatin1();
    if (isText(mime) && isUtf8(fd, st.st_size))
        type += "; charset=utf-8";
    // Read from the file as it is sent: the memory of a connection stays the same whatever the
    // file's size. The response closes the file.
    MHD_Response *r = MHD_create_response_from_fd64(static_cast<uint64_t>(st.st_size), fd);
    if (!r) {
        ::close(fd);
        return MHD_NO;
    }
    addHeaders(r, req, type, false);
    const MHD_Result queued = MHD_queue_response(c, MHD_HTTP_OK, r);
    MHD_destroy_response(r);
    return queued;
}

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

QByteArray LiveServer::withFollowScript(const QString &html, quint64 version)
{
    QString script = QString::fromLatin1(kFollowScript);
    script.replace(QStringLiteral("%VERSION%"), QString::number(version));
    // At the very end: the browser makes it the body's last child, after whatever the text ends
    // with, so the page's nodes are the same as the text's and later changes find them equal.
    return (html + QStringLiteral("<script>") + script + QStringLiteral("</script>")).toUtf8();
}

} // namespace tavro
