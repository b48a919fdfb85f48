#pragma once

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tavro::test {

/// What can stand where a file is expected: a named pipe nobody writes to, a link to an endless
/// device, a file larger than the program takes (sparse: it takes no room on disk).
enum class SpecialFile { Pipe, LinkToDevZero, Huge };

inline const char *name(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::Pipe:
        return "a named pipe";
    case SpecialFile::LinkToDevZero:
        return "a link to /dev/zero";
    case SpecialFile::Huge:
        return "a 65 MB file";
    }
    return "";
}

inline bool makeSpecialFile(SpecialFile kind, const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case SpecialFile::Pipe:
        return ::mkfifo(native.constData(), 0600) == 0;
    case SpecialFile::LinkToDevZero:
        return ::symlink("/dev/zero", native.constData()) == 0;
    case SpecialFile::Huge: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("[Custom]\n0 open =<B>\n") > 0 && f.resize(65 << 20);
    }
    }
    return false;
}

/// Whether the thing at `path` is still what makeSpecialFile made.
inline bool isStillSpecial(SpecialFile kind, const QString &path)
{
    struct stat st{};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return false;
    switch (kind) {
    case SpecialFile::Pipe:
        return S_ISFIFO(st.st_mode);
    case SpecialFile::LinkToDevZero: {
        char target[64] = {};
        return S_ISLNK(st.st_mode) && ::readlink(native.constData(), target, sizeof target - 1) == 9
               && QByteArray(target) == "/dev/zero";
    }
    case SpecialFile::Huge:
        return S_ISREG(st.st_mode) && st.st_size == (65 << 20);
    }
    return false;
}

/// Watches a named pipe (anything else is left alone) while a test runs: when the test has not finished after `patience`, a
/// reader is stuck on the pipe waiting for a writer. The watch then opens the pipe for writing
/// and closes it again (the reader sees an empty file and goes on), as often as needed, and
/// remembers that it had to.
class StuckReaderWatch
{
public:
    explicit StuckReaderWatch(const QString &pipe, std::chrono::seconds patience = std::chrono::seconds(10))
        : m_pipe(QFile::encodeName(pipe))
    {
        struct stat st{};
        if (::lstat(m_pipe.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
            return; // only a pipe makes its reader wait
        m_thread = std::thread([this, patience] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, patience, [this] { return m_finished; }))
                return;
            while (!m_done.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_finished; })) {
                // Succeeds only while someone has the pipe open for reading.
                const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_stuck = true;
                    ::close(fd);
                }
            }
        });
    }
    ~StuckReaderWatch() { finish(); }
    /// True when a reader had to be set free.
    bool finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_stuck;
    }

private:
    QByteArray m_pipe;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::atomic<bool> m_stuck{false};
    std::thread m_thread;
};

} // namespace tavro::test
