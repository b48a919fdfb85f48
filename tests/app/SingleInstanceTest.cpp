#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavro::test {
namespace {

/// A second start hands its files over from another process; here from another thread, so the
/// running side's event loop can answer.
std::future<bool> handOverLater(const QStringList &files, const QString &socket)
{
    return std::async(std::launch::async, [files, socket] { return SingleInstance::handOver(files, socket); });
}

bool wait(std::future<bool> &f)
{
    for (int i = 0; i < 500 && f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
        QTest::qWait(10);
    return f.get();
}

class SingleInstanceTest : public RunningAppFixture
{
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFilesToTheRunningProgram)
{
    QTemporaryDir runtime;
    const QString socket = runtime.path() + "/tavro32.socket";
    EXPECT_FALSE(SingleInstance::handOver({"/x.html"}, socket)) << "nobody runs yet";

    SingleInstance running;
    ASSERT_TRUE(running.listen(socket));
    QObject::connect(&running, &SingleInstance::filesHandedOver, &main(),
                     [this](const QStringList &files) { main().openHandedOver(files); });
    const QString a = writeFile("a.html", "<P>a</P>");
    const QString b = writeFile("b b.html", "<P>b</P>");
    auto second = handOverLater({a, b}, socket);
    EXPECT_TRUE(wait(second));
    QStringList captions;
    for (DocumentWindow *doc : main().openDocuments())
        captions << doc->caption();
    EXPECT_EQ(captions, (QStringList{a, b}));

    // A start with no files only brings the program forward.
    auto third = handOverLater({}, socket);
    EXPECT_TRUE(wait(third));
    EXPECT_EQ(main().openDocuments().size(), 2);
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

    EXPECT_FALSE(SingleInstance::handOver({"/x.html"}, socket));
    SingleInstance next;
    EXPECT_TRUE(next.listen(socket));
    QSignalSpy taken(&next, &SingleInstance::filesHandedOver);
    auto start = handOverLater({"/y.html"}, socket);
    EXPECT_TRUE(wait(start));
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0][0].toStringList(), QStringList{"/y.html"});
}

} // namespace
} // namespace tavro::test
