#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace tavro {

/// One running program per user: a later start hands its files to the running one through a
/// local socket in the user's runtime folder, and ends.
///
/// A hand-over is taken in two steps, so that its files open exactly once: the running program
/// offers to take them once it is ready for work (until then it says, every second, that it is
/// still there), and opens them only when the later start confirms. A later start that gives up
/// waiting goes away without confirming, and then opens the files itself.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// How a hand-over went.
    enum class HandOver {
        Taken,       ///< the running program has the files and opens them
        NoneRunning, ///< nobody listens (none runs, or a crashed run left its socket)
        NoAnswer,    ///< a program holds the socket but said nothing in time (busy or hung)
        Ended,       ///< the running program ended before it was ready to take them
        Refused,     ///< the socket's folder is not this user's alone: nobody is asked, nobody listens
    };

    /// How long a later start waits for the running program to say anything.
    static constexpr int kAnswerMs = 5000;
    /// How often a program still starting up tells a waiting later start that it is there.
    static constexpr int kStillThereMs = 1000;
    /// How long a later start believes a program that keeps saying it is still starting: one
    /// that says so for longer is taken as not answering.
    static constexpr int kStartingMs = 30000;

    /// The socket's path for this user, in the program's private runtime folder (PrivateFolder),
    /// which is made when missing. Empty when that folder cannot be trusted (another user's, open
    /// to others), with `why` saying so: "the folder F cannot be used: REASON".
    static QString socketPath(QString *why = nullptr);

    /// Hands `files` (absolute paths; none just brings the running program forward) to the
    /// program listening at `socket`. Waits while that program says it is starting up, at most
    /// `startingMs` in all and `answerMs` of silence; an empty `socket` gives Refused.
    static HandOver handOver(const QStringList &files, const QString &socket, int answerMs = kAnswerMs,
                             int startingMs = kStartingMs);

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    /// Starts listening, replacing a socket a crashed run left behind. False when it cannot, or
    /// when the socket's folder is not this user's alone.
    bool listen(const QString &socket);

    /// A start's first step: hands `files` to the program already running for this user (at
    /// socketPath); when none takes them, listens there itself for later starts. Not when one
    /// holds the socket without answering (it keeps it), nor in a folder that is not this user's
    /// alone (Refused, with socketPath's reason in `why`): this program then works on its own.
    HandOver handOverOrListen(const QStringList &files, QString *why = nullptr);

    /// Ready for work: hand-overs waiting for start-up to end are offered now, later ones at once.
    void setReady();
    bool isReady() const { return m_ready; }

signals:
    /// A later start handed over these files (possibly none) and confirmed: open them and come forward.
    void filesHandedOver(const QStringList &files);

private:
    struct Request;
    void receive();
    void offer(Request &request);
    void stillThere();

    QLocalServer *m_server = nullptr;
    QTimer *m_stillThere = nullptr;
    QList<Request *> m_requests;
    bool m_ready = false;
};

} // namespace tavro
