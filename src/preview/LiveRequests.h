#pragma once

#include <QByteArray>
#include <QList>
#include <QMimeType>
#include <QString>
#include <QStringList>

#include <microhttpd.h>

#include <initializer_list>
#include <optional>
#include <utility>

// What the live preview's server does with one request that needs nothing of the server itself:
// the checks on its path, the headers of every answer, a file of the page's folder. Private to
// the server; called on its thread.

namespace tavro::live {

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

/// The page is answered as HTML, with the follow script.
bool isPageHtml(const QString &name);
/// Text the browser reads with a character set: it must be told UTF-8, or it guesses another.
bool isText(const QMimeType &type);

/// The decoded path segments after the token and the page number; nothing when one of them
/// could lead anywhere but down into the folder (empty, ".", "..", a "/" or a NUL inside).
std::optional<QStringList> safeSegments(const QList<QByteArray> &raw);
/// A name of the user's tools or the user's own hidden files (.git, .env, .ssh).
bool anyHidden(const QStringList &parts);
/// The Host the browser names when it was sent to this server: a loopback name with this port.
/// Anything else is a page of another site whose name was made to lead here.
bool ownHost(const char *host, quint16 port);

/// The headers every answer carries.
void addHeaders(MHD_Response *r, const Request &req, const QByteArray &type, bool close);
MHD_Result send(MHD_Connection *c, const Request &req, unsigned status, const QByteArray &type, const QByteArray &body,
                bool close = false, std::initializer_list<std::pair<const char *, QByteArray>> extra = {});
MHD_Result notFound(MHD_Connection *c, const Request &req);
/// A file of the page's folder, where its real place (links followed) is inside that folder and
/// no name on the way there is hidden.
MHD_Result serveFile(MHD_Connection *c, const Request &req, const QString &folder, const QStringList &parts);

} // namespace tavro::live
