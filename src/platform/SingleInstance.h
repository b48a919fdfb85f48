#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace tavro {

/// One running program per user: a later start hands its files to the running one through a
/// local socket in the user's runtime folder, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// The socket's path for this user ($XDG_RUNTIME_DIR/tavro32.socket, or the temporary folder).
    static QString socketPath();

    /// Hands `files` (absolute paths; none just brings the running program forward) to the
    /// program listening at `socket`. False when none answers (none runs, or a stale socket).
    static bool handOver(const QStringList &files, const QString &socket = socketPath());

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    /// Starts listening, replacing a socket a crashed run left behind. False when it cannot.
    bool listen(const QString &socket = socketPath());

signals:
    /// A later start asked this program to open these files (possibly none) and come forward.
    void filesHandedOver(const QStringList &files);

private:
    void receive();

    QLocalServer *m_server = nullptr;
};

} // namespace tavro
