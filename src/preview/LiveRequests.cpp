#include "LiveRequests.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::live {

namespace {

/// Files checked for UTF-8 before they are served as such; a larger one gets no charset.
constexpr qint64 kCharsetCheckLimit = 16 << 20;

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

} // namespace

bool isPageHtml(const QString &name)
{
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // A page without a known type (a template, a name without extension) is taken for HTML:
    // HTML is what this editor writes.
    return type.isDefault() || type.inherits(QStringLiteral("text/html"));
}

bool isText(const QMimeType &type)
{
    static const char *const textual[] = {"text/plain", "application/javascript", "application/json",
                                          "application/xml", "image/svg+xml"};
    for (const char *name : textual)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return type.name().startsWith(u"text/");
}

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

bool anyHidden(const QStringList &parts)
{
    for (const QString &part : parts)
        if (part.startsWith(u'.'))
            return true;
    return false;
}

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
                bool close, std::initializer_list<std::pair<const char *, QByteArray>> extra)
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

} // namespace tavro::live
