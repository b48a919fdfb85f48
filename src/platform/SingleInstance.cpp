#include "SingleInstance.h"

#include "PrivateFolder.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace tavro {

namespace {
constexpr int kConnectMs = 2000;
constexpr quint32 kMagic = 0x54563332; // "TV32"
constexpr quint32 kLargest = 16 * 1024 * 1024; // no hand-over is this large

// What the two sides say after the request: the running program says it is still starting
// (kWait, again and again) or that it can take the files now (kOffer); the later start then
// confirms (kConfirm), and only then are the files opened.
constexpr char kWait = 'w';
constexpr char kOffer = 'r';
constexpr char kConfirm = 'c';
} // namespace

struct SingleInstance::Request
{
    QLocalSocket *socket = nullptr;
    qint64 size = -1;
    bool read = false;
    bool offered = false;
    QStringList files;
};

QString SingleInstance::socketPath(QString *why)
{
    // Without a runtime folder the socket's folder lies in the shared temporary folder, where
    // another account could have made it first, to be handed this user's files.
    QString reason;
    const QString folder = PrivateFolder::runtime(&reason);
    if (folder.isEmpty()) {
        if (why)
            *why = QStringLiteral("the folder ") + QDir::toNativeSeparators(PrivateFolder::runtimePath())
                   + QStringLiteral(" cannot be used: ") + reason;
        return {};
    }
    return folder + QStringLiteral("/tavro32.socket");
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList &files, const QString &socket, int answerMs,
                                                  int startingMs)
{
    if (socket.isEmpty())
        return HandOver::Refused;
    QLocalSocket out;
    out.connectToServer(socket);
    if (!out.waitForConnected(kConnectMs)) {
        // Refused or missing: nobody listens. Anything else (a full queue, a timeout) means
        // that somebody holds the socket, and it must not be taken from them.
        const auto error = out.error();
        return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
                   ? HandOver::NoneRunning
                   : HandOver::NoAnswer;
    }
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << kMagic << files;
    QDataStream(&out) << static_cast<quint32>(message.size());
    out.write(message);
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        // A program that says for ever that it is still starting keeps nobody waiting for ever.
        const qint64 left = startingMs - waiting.elapsed();
        if (left <= 0) {
            out.abort();
            return HandOver::NoAnswer;
        }
        if (!out.waitForReadyRead(static_cast<int>(qMin<qint64>(answerMs, left)))) {
            if (out.state() == QLocalSocket::UnconnectedState || out.error() == QLocalSocket::PeerClosedError)
                return HandOver::Ended;
            // Silence: it may still get to the request later, but without a confirmation it
            // opens nothing, so the files are this start's own again.
            out.abort();
            return HandOver::NoAnswer;
        }
        const QByteArray said = out.readAll();
        if (said.contains(kOffer)) {
            out.write(&kConfirm, 1);
            if (!out.waitForBytesWritten(kConnectMs)) {
                out.abort();
                return HandOver::Ended;
            }
            out.disconnectFromServer();
            return HandOver::Taken;
        }
        // Only "still starting" so far: wait on.
    }
}

SingleInstance::HandOver SingleInstance::handOverOrListen(const QStringList &files, QString *why)
{
    const QString socket = socketPath(why);
    const HandOver result = handOver(files, socket);
    if (result != HandOver::Taken && result != HandOver::NoAnswer && result != HandOver::Refused)
        listen(socket);
    return result;
}

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
    m_stillThere = new QTimer(this);
    m_stillThere->setInterval(kStillThereMs);
    connect(m_stillThere, &QTimer::timeout, this, &SingleInstance::stillThere);
}

SingleInstance::~SingleInstance()
{
    qDeleteAll(m_requests);
    m_requests.clear();
    if (m_server) {
        for (QLocalSocket *in : m_server->findChildren<QLocalSocket *>())
            in->disconnect(this);
        m_server->close(); // removes the socket file
        delete m_server;   // and closes the connections: later starts still waiting see it end
    }
}

bool SingleInstance::listen(const QString &socket)
{
    if (!PrivateFolder::make(QFileInfo(socket).absolutePath(), nullptr))
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socket)) {
        // Nobody answered on it (the caller tried), so it is left from a run that crashed.
        QLocalServer::removeServer(socket);
        if (!m_server->listen(socket))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
    return true;
}

void SingleInstance::setReady()
{
    if (m_ready)
        return;
    m_ready = true;
    m_stillThere->stop();
    for (Request *r : std::as_const(m_requests))
        if (r->read)
            offer(*r);
}

void SingleInstance::offer(Request &r)
{
    if (r.offered)
        return;
    r.offered = true;
    r.socket->write(&kOffer, 1);
    r.socket->flush();
}

void SingleInstance::stillThere()
{
    for (Request *r : std::as_const(m_requests))
        if (r->read && !r->offered) {
            r->socket->write(&kWait, 1);
            r->socket->flush();
        }
}

void SingleInstance::receive()
{
    while (QLocalSocket *in = m_server->nextPendingConnection()) {
        auto *request = new Request;
        request->socket = in;
        m_requests.append(request);
        const auto find = [this, in]() -> Request * {
            for (Request *r : std::as_const(m_requests))
                if (r->socket == in)
                    return r;
            return nullptr;
        };
        // A later start that went away without confirming leaves its files to itself. Dropped
        // later, not at once: a write to a closed connection says so in the middle of our own
        // handling of it.
        connect(
            in, &QLocalSocket::disconnected, this,
            [this, in, find] {
                if (Request *r = find()) {
                    m_requests.removeOne(r);
                    delete r;
                }
                in->deleteLater();
            },
            Qt::QueuedConnection);
        const auto take = [this, in, find] {
            Request *r = find();
            if (!r)
                return;
            if (!r->read) {
                if (r->size < 0) {
                    if (in->bytesAvailable() < 4)
                        return;
                    quint32 n = 0;
                    QDataStream(in) >> n;
                    if (n > kLargest) {
                        in->abort();
                        return;
                    }
                    r->size = n;
                }
                if (in->bytesAvailable() < r->size)
                    return;
                QDataStream stream(in->read(r->size));
                quint32 magic = 0;
                stream >> magic >> r->files;
                if (magic != kMagic || stream.status() != QDataStream::Ok) {
                    in->abort();
                    return;
                }
                r->read = true;
                if (m_ready) {
                    offer(*r);
                } else {
                    in->write(&kWait, 1);
                    in->flush();
                    m_stillThere->start();
                }
                return; // the confirmation can only come after the offer
            }
            if (r->offered && in->readAll().contains(kConfirm)) {
                const QStringList files = r->files;
                m_requests.removeOne(r);
                delete r;
                in->disconnectFromServer();
                emit filesHandedOver(files);
            }
        };
        connect(in, &QLocalSocket::readyRead, this, take);
        take(); // what arrived before the connection was taken
    }
}

} // namespace tavro
