#include "SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace tavro {

namespace {
constexpr int kTimeoutMs = 2000;
constexpr quint32 kMagic = 0x54563332; // "TV32"
} // namespace

QString SingleInstance::socketPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath() + QStringLiteral("/tavro32-") + qEnvironmentVariable("USER");
    return folder + QStringLiteral("/tavro32.socket");
}

bool SingleInstance::handOver(const QStringList &files, const QString &socket)
{
    QLocalSocket out;
    out.connectToServer(socket);
    if (!out.waitForConnected(kTimeoutMs))
        return false;
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << kMagic << files;
    QDataStream(&out) << static_cast<quint32>(message.size());
    out.write(message);
    if (!out.waitForBytesWritten(kTimeoutMs))
        return false;
    // The running program answers once it has taken the files.
    return out.waitForReadyRead(kTimeoutMs) && out.read(1) == "1";
}

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

bool SingleInstance::listen(const QString &socket)
{
    QDir().mkpath(QFileInfo(socket).absolutePath());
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

void SingleInstance::receive()
{
    while (QLocalSocket *in = m_server->nextPendingConnection()) {
        connect(in, &QLocalSocket::disconnected, in, &QObject::deleteLater);
        auto size = std::make_shared<qint64>(-1);
        const auto take = [this, in, size] {
            if (*size < 0) {
                if (in->bytesAvailable() < 4)
                    return;
                quint32 n = 0;
                QDataStream(in) >> n;
                *size = n;
                if (n > 16 * 1024 * 1024) { // no hand-over is this large
                    in->abort();
                    return;
                }
            }
            if (in->bytesAvailable() < *size)
                return;
            QDataStream stream(in->read(*size));
            quint32 magic = 0;
            QStringList files;
            stream >> magic >> files;
            if (magic != kMagic || stream.status() != QDataStream::Ok) {
                in->abort();
                return;
            }
            in->write("1");
            in->flush();
            emit filesHandedOver(files);
        };
        connect(in, &QLocalSocket::readyRead, this, take);
        take(); // what arrived before the connection was taken
    }
}

} // namespace tavro
