#include "LiveServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUrlQuery>

namespace tavro {

namespace {

using Status = QHttpServerResponder::StatusCode;

/// The script that makes the page follow the text. It asks for the page's version every 100 ms;
/// when it changed it fetches the new text, parses it aside and puts into the page only the part
/// that differs (the nodes before and after the change stay as they are), so the page neither
/// goes blank nor loses its scroll position, and style sheets that did not change are not loaded
/// again. Scripts of the new text do not run; they run when the page is loaded again.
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

bool isPageHtml(const QString &name)
{
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // A page without a known type (a template, a name without extension) is taken for HTML:
    // HTML is what this editor writes.
    return type.isDefault() || type.inherits(QStringLiteral("text/html"));
}

QByteArray contentType(const QString &path, bool fromDisk)
{
    static const QMimeDatabase db;
    const QMimeType type = fromDisk ? db.mimeTypeForFile(path) : db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QByteArray name = type.name().toLatin1();
    if (!fromDisk && type.inherits(QStringLiteral("text/plain")))
        name += "; charset=utf-8"; // the page's text is sent as UTF-8, whatever its file holds
    return name;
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

/// Writes one whole answer; a HEAD request gets the same headers and no body.
void answer(QHttpServerResponder &&r, bool head, Status status, const QByteArray &type, const QByteArray &body,
            std::initializer_list<std::pair<QByteArray, QByteArray>> extra = {}, qint64 length = -1)
{
    r.writeStatusLine(status);
    r.writeHeader("Content-Type", type);
    r.writeHeader("Content-Length", QByteArray::number(length >= 0 ? length : body.size()));
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("X-Content-Type-Options", "nosniff");
    for (const auto &[key, value] : extra)
        r.writeHeader(key, value);
    r.writeBody(head ? QByteArray() : body);
}

} // namespace

LiveServer::LiveServer(QObject *parent) : QAbstractHttpServer(parent)
{
    // 128 bits from the system's source of randomness.
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    m_token = raw.toHex();
}

LiveServer::~LiveServer() = default;

bool LiveServer::start(quint16 port, QString *error)
{
    auto *v4 = new QTcpServer(this);
    if (!v4->listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = v4->errorString();
        delete v4;
        return false;
    }
    m_port = v4->serverPort();
    bind(v4);
    m_listeners << v4;
    // ::1 too, so that "localhost" works whichever address it names; a machine without IPv6 on
    // its loopback still serves 127.0.0.1.
    auto *v6 = new QTcpServer(this);
    if (v6->listen(QHostAddress::LocalHostIPv6, m_port)) {
        bind(v6);
        m_listeners << v6;
    } else {
        delete v6;
    }
    return true;
}

bool LiveServer::isListening() const
{
    return !m_listeners.isEmpty() && m_listeners.first()->isListening();
}

int LiveServer::addPage(Page page)
{
    const int number = m_next++;
    m_pages.insert(number, Entry{std::move(page)});
    return number;
}

void LiveServer::removePage(int number)
{
    m_pages.remove(number);
}

void LiveServer::touch(int number)
{
    auto it = m_pages.find(number);
    if (it != m_pages.end())
        ++it->version;
}

quint64 LiveServer::version(int number) const
{
    return m_pages.value(number).version;
}

QUrl LiveServer::url(int number) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(u'/' + QString::fromLatin1(m_token) + u'/' + QString::number(number) + u'/'
                + m_pages.value(number).page.name);
    return url;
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

bool LiveServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const auto method = request.method();
    const bool head = method == QHttpServerRequest::Method::Head;
    if (method != QHttpServerRequest::Method::Get && !head) {
        answer(makeResponder(request, socket), false, Status::MethodNotAllowed, "text/plain", "Method not allowed\n",
               {{"Allow", "GET, HEAD"}});
        return true;
    }
    const auto notFound = [&] {
        answer(makeResponder(request, socket), head, Status::NotFound, "text/plain", "Not found\n");
        return true;
    };

    // The path as it came, still percent-encoded: each segment is decoded alone, so an encoded
    // "/" or "." cannot make a new segment.
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toLatin1();
    QList<QByteArray> segments = path.split('/');
    if (segments.size() < 4 || !segments[0].isEmpty() || !sameToken(segments[1], m_token))
        return notFound();
    bool isNumber = false;
    const int number = segments[2].toInt(&isNumber);
    const auto entry = m_pages.constFind(number);
    if (!isNumber || entry == m_pages.cend())
        return notFound();
    const auto parts = safeSegments(segments.mid(3));
    if (!parts)
        return notFound();

    const Page &page = entry->page;
    if (*parts == QStringList{page.name}) {
        const QString live = QUrlQuery(request.url()).queryItemValue(QStringLiteral("live"));
        const QByteArray version = QByteArray::number(entry->version);
        if (live == u"version")
            answer(makeResponder(request, socket), head, Status::Ok, "text/plain", version);
        else if (live == u"source")
            answer(makeResponder(request, socket), head, Status::Ok, "text/plain; charset=utf-8", page.text().toUtf8(),
                   {{"Live-Version", version}});
        else if (isPageHtml(page.name))
            answer(makeResponder(request, socket), head, Status::Ok, "text/html; charset=utf-8",
                   withFollowScript(page.text(), entry->version));
        else
            answer(makeResponder(request, socket), head, Status::Ok, contentType(page.name, false), page.text().toUtf8());
        return true;
    }

    // Any other file of the page's folder, read from disk, where its real place (links
    // followed) is inside that folder.
    const QString folder = page.folder ? page.folder() : QString();
    if (folder.isEmpty())
        return notFound();
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo target(folder + u'/' + parts->join(u'/'));
    const QString real = target.canonicalFilePath();
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + (root.endsWith(u'/') ? QString() : QStringLiteral("/")))
        || !QFileInfo(real).isFile())
        return notFound();
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        return notFound();
    const QByteArray type = contentType(real, true);
    if (head)
        answer(makeResponder(request, socket), true, Status::Ok, type, {}, {}, file.size());
    else
        answer(makeResponder(request, socket), false, Status::Ok, type, file.readAll());
    return true;
}

void LiveServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    answer(makeResponder(request, socket), false, Status::NotFound, "text/plain", "Not found\n");
}

} // namespace tavro
