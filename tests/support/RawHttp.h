#pragma once

#include <QByteArray>
#include <QHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace tavro::test {

/// One HTTP exchange over a plain socket to 127.0.0.1, the request line written exactly as given
/// (no URL clean-up on the way), while the program's own events keep running: the page's text
/// comes from the program's main thread.
struct RawHttp
{
    int status = 0; // 0: no answer
    QByteArray statusLine;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    /// `host` empty: the Host header a browser sends, 127.0.0.1:PORT.
    static RawHttp exchange(quint16 port, const QByteArray &method, const QByteArray &target,
                            const QByteArray &host = {})
    {
        RawHttp result;
        QTcpSocket socket;
        QByteArray raw;
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        const QByteArray hostHeader = host.isEmpty() ? "127.0.0.1:" + QByteArray::number(port) : host;
        QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
            socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: " + hostHeader + "\r\nConnection: close\r\n\r\n");
        });
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
            raw += socket.readAll();
            if (complete(raw, method == "HEAD"))
                loop.quit();
        });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        loop.exec();
        raw += socket.readAll();
        return parse(raw);
    }

    static RawHttp get(quint16 port, const QByteArray &target) { return exchange(port, "GET", target); }

    /// The first answer in `raw`: status, headers and whatever follows them.
    static RawHttp parse(const QByteArray &raw)
    {
        RawHttp result;
        const qsizetype end = raw.indexOf("\r\n\r\n");
        if (end < 0)
            return result;
        const QList<QByteArray> lines = raw.left(end).split('\n');
        result.statusLine = lines.value(0).trimmed();
        result.status = lines.value(0).split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                result.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        result.body = raw.mid(end + 4);
        return result;
    }

    /// What came back on one connection for `bytes` sent as they are.
    struct Talk
    {
        QByteArray reply;
        bool closed = false; // the server closed the connection
        qint64 closedAfterMs = -1; // from the last byte sent
    };

    /// Sends `bytes` and reads until the server closes the connection or `waitMs` pass.
    static Talk talk(quint16 port, const QByteArray &bytes, int waitMs)
    {
        Talk result;
        QTcpSocket socket;
        QEventLoop loop;
        QElapsedTimer clock;
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
            socket.write(bytes);
            clock.start();
        });
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { result.reply += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
            result.closed = true;
            result.closedAfterMs = clock.isValid() ? clock.elapsed() : 0;
            loop.quit();
        });
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] {
            if (!clock.isValid()) // never connected
                loop.quit();
        });
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        loop.exec();
        result.reply += socket.readAll();
        return result;
    }

private:
    /// The whole answer has come: its headers and as many body bytes as it announced.
    static bool complete(const QByteArray &raw, bool head)
    {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QByteArray top = raw.left(end).toLower();
        const qsizetype at = top.indexOf("content-length:");
        if (at < 0)
            return false;
        const qsizetype lineEnd = top.indexOf('\r', at);
        const qsizetype length = top.mid(at + 15, lineEnd < 0 ? -1 : lineEnd - at - 15).trimmed().toLongLong();
        return head || raw.size() - end - 4 >= length;
    }
};

} // namespace tavro::test
