#pragma once

#include <QByteArray>
#include <QHash>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace tavro::test {

/// One HTTP exchange over a plain socket, the request line written exactly as given (no URL
/// clean-up on the way), while the program's own events keep running: the server answers from
/// the same thread.
struct RawHttp
{
    int status = 0; // 0: no answer
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    static RawHttp exchange(quint16 port, const QByteArray &method, const QByteArray &target,
                            const QByteArray &host = "127.0.0.1")
    {
        RawHttp result;
        QTcpSocket socket;
        QByteArray raw;
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
            socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
        });
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
            raw += socket.readAll();
            if (complete(raw, method == "HEAD"))
                loop.quit();
        });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        socket.connectToHost(QString::fromLatin1(host), port);
        loop.exec();
        raw += socket.readAll();
        const qsizetype end = raw.indexOf("\r\n\r\n");
        if (end < 0)
            return result;
        const QList<QByteArray> lines = raw.left(end).split('\n');
        result.status = lines.value(0).split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                result.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        result.body = raw.mid(end + 4);
        return result;
    }

    static RawHttp get(quint16 port, const QByteArray &target) { return exchange(port, "GET", target); }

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
