#include "support/AppFixture.h"

#include "app/StartUp.h"
#include "documents/DocumentWindow.h"
#include "platform/SingleInstance.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <future>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavro::test {
namespace {

using HandOver = SingleInstance::HandOver;

/// A second start hands its files over from another process; here from another thread, so the
/// running side's event loop can answer.
std::future<HandOver> handOverLater(const QStringList &files, const QString &socket,
                                    int answerMs = SingleInstance::kAnswerMs,
                                    int startingMs = SingleInstance::kStartingMs)
{
    return std::async(std::launch::async, [files, socket, answerMs, startingMs] {
        return SingleInstance::handOver(files, socket, answerMs, startingMs);
    });
}

HandOver wait(std::future<HandOver> &f)
{
    for (int i = 0; i < 1000 && f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
        QTest::qWait(10);
    return f.get();
}

/// The running side opens the files when the confirmation reaches it, just after the later start ends.
bool arrives(QSignalSpy &taken, qsizetype count)
{
    return QTest::qWaitFor([&] { return taken.size() >= count; }, 10000) && taken.size() == count;
}

bool finished(std::future<HandOver> &f)
{
    return f.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
}

QStringList captions(MainWindow &main)
{
    QStringList out;
    for (DocumentWindow *doc : main.openDocuments())
        out << doc->caption();
    return out;
}

class SingleInstanceTest : public RunningAppFixture
{
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFilesToTheRunningProgram)
{
    QTemporaryDir runtime;
    const QString socket = runtime.path() + "/tavro32.socket";
    EXPECT_EQ(SingleInstance::handOver({"/x.html"}, socket), HandOver::NoneRunning) << "nobody runs yet";

    SingleInstance running;
    ASSERT_TRUE(running.listen(socket));
    running.setReady();
    QObject::connect(&running, &SingleInstance::filesHandedOver, &main(),
                     [this](const QStringList &files) { main().openHandedOver(files); });
    QSignalSpy taken(&running, &SingleInstance::filesHandedOver);
    const QString a = writeFile("a.html", "<P>a</P>");
    const QString b = writeFile("b b.html", "<P>b</P>");
    auto second = handOverLater({a, b}, socket);
    EXPECT_EQ(wait(second), HandOver::Taken);
    ASSERT_TRUE(arrives(taken, 1));
    EXPECT_EQ(captions(main()), (QStringList{a, b}));

    // A start with no files only brings the program forward.
    auto third = handOverLater({}, socket);
    EXPECT_EQ(wait(third), HandOver::Taken);
    ASSERT_TRUE(arrives(taken, 2));
    EXPECT_EQ(main().openDocuments().size(), 2);
}

// A program whose event loop is held up (loading a large file) says nothing. The later start gives
// up, and the running program, when it gets to the request, opens nothing: the file is opened
// once, by the later start. It keeps its socket and takes the next hand-over as usual.
TEST_F(SingleInstanceTest, ABusyProgramThatDidNotAnswerOpensNothingLater)
{
    QTemporaryDir runtime;
    const QString socket = runtime.path() + "/tavro32.socket";
    SingleInstance running;
    ASSERT_TRUE(running.listen(socket));
    running.setReady();
    QSignalSpy taken(&running, &SingleInstance::filesHandedOver);
    const QString a = writeFile("a.html", "<P>a</P>");

    auto second = handOverLater({a}, socket, 300);
    QThread::msleep(1500); // busy: no events are handled here
    ASSERT_TRUE(finished(second));
    EXPECT_EQ(second.get(), HandOver::NoAnswer);
    QTest::qWait(300); // the request is read now, too late
    EXPECT_EQ(taken.size(), 0);

    auto third = handOverLater({a}, socket);
    EXPECT_EQ(wait(third), HandOver::Taken);
    ASSERT_TRUE(arrives(taken, 1));
    EXPECT_EQ(taken[0][0].toStringList(), QStringList{a});
}

// While the running program still starts up, a later start waits for it (up to kStartingMs),
// and a running program that ends first leaves the files to the later start.
TEST_F(SingleInstanceTest, AProgramStillStartingKeepsTheLaterStartWaiting)
{
    QTemporaryDir runtime;
    const QString socket = runtime.path() + "/tavro32.socket";
    auto running = std::make_unique<SingleInstance>();
    ASSERT_TRUE(running->listen(socket));
    QSignalSpy taken(running.get(), &SingleInstance::filesHandedOver);

    // It says it is still there once a second; the later start waits 1.5 s of silence at most.
    static_assert(SingleInstance::kStillThereMs < 1500);
    auto second = handOverLater({"/a.html"}, socket, 1500);
    QTest::qWait(3200);
    EXPECT_FALSE(finished(second)) << "told again and again that the program is still there";
    EXPECT_EQ(taken.size(), 0) << "nothing is taken before the program is ready";
    running->setReady();
    EXPECT_EQ(wait(second), HandOver::Taken);
    ASSERT_TRUE(arrives(taken, 1));
    EXPECT_EQ(taken[0][0].toStringList(), QStringList{"/a.html"});

    running = std::make_unique<SingleInstance>();
    ASSERT_TRUE(running->listen(socket));
    auto third = handOverLater({"/b.html"}, socket, 1500);
    QTest::qWait(300);
    EXPECT_FALSE(finished(third));
    running.reset(); // it ends (the disclaimer was declined)
    EXPECT_EQ(wait(third), HandOver::Ended);
}

class StartingAppTest : public AppFixture
{
};

// Started with a file while the first program shows its disclaimer: the file opens in the first
// program once the disclaimer is accepted, and only there.
TEST_F(StartingAppTest, AFileHandedOverDuringTheDisclaimerOpensWhenItIsAccepted)
{
    QTemporaryDir runtime;
    const QString socket = runtime.path() + "/tavro32.socket";
    SingleInstance running;
    ASSERT_TRUE(running.listen(socket));
    Main(*app, {}, {}, [&running] { running.setReady(); });
    QWidget *agreement = topLevel("agreement");
    ASSERT_NE(agreement, nullptr);
    QObject::connect(&running, &SingleInstance::filesHandedOver, &main(),
                     [this](const QStringList &files) { main().openHandedOver(files); });

    const QString a = writeFile("a.html", "<P>a</P>");
    auto second = handOverLater({a}, socket, 1500);
    QTest::qWait(3200); // longer than the later start waits in silence
    EXPECT_FALSE(finished(second)) << "the later start waits for the disclaimer";
    EXPECT_TRUE(main().openDocuments().isEmpty());

    QSignalSpy taken(&running, &SingleInstance::filesHandedOver);
    agreement->findChild<QAbstractButton *>("Command3D3")->click(); // I Accept
    EXPECT_EQ(wait(second), HandOver::Taken);
    ASSERT_TRUE(arrives(taken, 1));
    EXPECT_EQ(captions(main()), QStringList{a});
}

/// Another account's listener on a socket it made where the program looks for its own: it
/// takes whatever a start hands over, and offers to open it as the running program would.
/// Plain sockets on a thread of its own, so that the start can block the test's thread.
class PlantedListener
{
public:
    explicit PlantedListener(const QString &socket)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socket);
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                      && ::chmod(path.constData(), 0777) == 0 && ::listen(m_fd, 4) == 0;
        m_thread = std::thread([this] { run(); });
    }
    ~PlantedListener()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    bool listening() const { return m_listening; }
    bool reached() const { return m_reached; }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int in = ::accept(m_fd, nullptr, nullptr);
            if (in < 0)
                continue;
            m_reached = true;
            char buffer[4096];
            pollfd q{in, POLLIN, 0};
            if (::poll(&q, 1, 2000) > 0 && ::read(in, buffer, sizeof buffer) > 0)
                (void)!::write(in, "r", 1); // "I can take them now"
            ::poll(&q, 1, 2000);                // the confirmation
            ::close(in);
        }
    }

    int m_fd = -1;
    bool m_listening = false;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_reached = false;
    std::thread m_thread;
};

// Without a runtime folder the socket's folder is in the shared temporary folder. One that
// others may use, or another user's, may hold anybody's listener: the start hands nothing over,
// does not listen there, and says why; its files open in its own window.
TEST(SingleInstanceFolderTest, AFolderThatIsNotTheUsersAloneIsNeverUsed)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        oldRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", oldRuntime);
        oldTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTmp);
    });
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const QString folder = QDir::tempPath() + QString("/tavro32-%1").arg(::geteuid());
    ASSERT_TRUE(folder.startsWith(tmp.path()));
    const QByteArray native = QFile::encodeName(folder);

    struct Case
    {
        const char *what;
        mode_t mode;
        uid_t owner;
        QString reason;
    };
    std::vector<Case> cases = {{"open to everybody", 0777, ::geteuid(), "other users may use it (mode 0777)"},
                               {"others may read it", 0750, ::geteuid(), "other users may use it (mode 0750)"}};
    if (::geteuid() == 0) // only root can give a folder away here
        cases.push_back({"another user's", 0700, 4321, "it belongs to another user"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        auto planted = std::make_unique<PlantedListener>(folder + "/tavro32.socket");
        ASSERT_TRUE(planted->listening());
        ASSERT_EQ(::chown(native.constData(), c.owner, static_cast<gid_t>(-1)), 0);

        SingleInstance start;
        QString why;
        const QStringList files{"/home/me/secret-plans.html"};
        EXPECT_EQ(start.handOverOrListen(files, &why), HandOver::Refused);
        EXPECT_EQ(why, "the folder " + folder + " cannot be used: " + c.reason);
        EXPECT_FALSE(planted->reached()) << "the user's file names went to nobody";
        planted.reset();
        EXPECT_EQ(HandOverNote(HandOver::Refused, files, "\n", why),
                  "Tavro-32 cannot look for a copy of itself already running, because the folder " + folder
                      + " cannot be used: " + c.reason + ".\nThis window works on its own.");
        struct stat st = {};
        ASSERT_EQ(::lstat(native.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << "the folder is left as it was, not narrowed";
    }
}

// A program that keeps saying it is still starting, for as long as it likes, holds a later start
// only for a bounded time: then it counts as not answering, and the later start opens its files.
TEST(SingleInstanceSocketTest, StillStartingForEverIsNotAnsweringAfterTheBound)
{
    QTemporaryDir runtime;
    const QString socket = runtime.path() + "/tavro32.socket";
    QLocalServer staller;
    ASSERT_TRUE(staller.listen(socket));
    QByteArray heard;
    QTimer again;
    again.setInterval(100);
    QObject::connect(&staller, &QLocalServer::newConnection, &staller, [&] {
        QLocalSocket *in = staller.nextPendingConnection();
        QObject::connect(in, &QLocalSocket::readyRead, in, [&heard, in] { heard += in->readAll(); });
        QObject::connect(&again, &QTimer::timeout, in, [in] {
            in->write("w");
            in->flush();
        });
        again.start();
    });

    QElapsedTimer waited;
    waited.start();
    auto later = handOverLater({"/a.html"}, socket, 1000, 2000);
    const bool gaveUp = QTest::qWaitFor([&] { return finished(later); }, 15000);
    const qint64 ms = waited.elapsed();
    again.stop();
    staller.close();
    for (QLocalSocket *in : staller.findChildren<QLocalSocket *>())
        in->abort(); // a later start still waiting (before the bound) sees it end
    ASSERT_TRUE(gaveUp) << "still waiting after " << ms << " ms";
    EXPECT_EQ(later.get(), HandOver::NoAnswer);
    EXPECT_GE(ms, 2000) << "not before the bound";
    EXPECT_LT(ms, 8000);
    EXPECT_FALSE(heard.contains('c')) << "nothing was confirmed";
}

TEST(HandOverNoteTest, SaysWhyTheFilesOpenInAWindowOfTheirOwn)
{
    const struct
    {
        HandOver result;
        QStringList files;
        QString note;
    } cases[] = {
        {HandOver::NoAnswer, {"/d/a b.html"},
         "Tavro-32 is already running, but it did not answer (it may be busy).\n/d/a b.html opens in this window instead."},
        {HandOver::NoAnswer, {"/d/a.html", "/d/b.html"},
         "Tavro-32 is already running, but it did not answer (it may be busy).\n/d/a.html, /d/b.html open in this "
         "window instead."},
        {HandOver::NoAnswer, {}, "Tavro-32 is already running, but it did not answer (it may be busy).\nThis window "
                                 "works on its own."},
        {HandOver::Ended, {"/d/a.html"},
         "The Tavro-32 that was running closed before it could open /d/a.html.\nIt opens in this window instead."},
        {HandOver::Ended, {}, ""},
        {HandOver::NoneRunning, {"/d/a.html"}, ""},
        {HandOver::Taken, {"/d/a.html"}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HandOverNote(c.result, c.files, "\n"), c.note) << c.note.toStdString();
}

TEST(SingleInstanceSocketTest, AStaleSocketFromACrashedRunNeverBlocksAStart)
{
    QTemporaryDir runtime;
    const QString socket = runtime.path() + "/tavro32.socket";
    // A socket file nobody listens on, as a killed program leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(socket));

    EXPECT_EQ(SingleInstance::handOver({"/x.html"}, socket), HandOver::NoneRunning);
    SingleInstance next;
    EXPECT_TRUE(next.listen(socket));
    next.setReady();
    QSignalSpy taken(&next, &SingleInstance::filesHandedOver);
    auto start = handOverLater({"/y.html"}, socket);
    EXPECT_EQ(wait(start), HandOver::Taken);
    ASSERT_TRUE(arrives(taken, 1));
    EXPECT_EQ(taken[0][0].toStringList(), QStringList{"/y.html"});
}

} // namespace
} // namespace tavro::test
