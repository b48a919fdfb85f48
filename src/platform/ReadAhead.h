#pragma once

#include "platform/TextFile.h"

#include <QDateTime>
#include <QString>
#include <future>
#include <optional>

namespace tavro {

/// Reads and decodes a file on a worker thread before it is asked for: the file named on the
/// command line is ready by the time the main window is built to show it.
class ReadAhead
{
public:
    struct Result
    {
        std::optional<TextFile::Loaded> loaded;
        QString error; // why it could not be read, when loaded is empty
    };

    ReadAhead() = default;
    ~ReadAhead(); // waits for a read still under way
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    /// Starts reading `path` (one file at a time: a second start replaces the first).
    void start(const QString &path);
    /// The read of `path`, waiting for it to end; nullopt when no read of it was started, when
    /// it was taken before, or when the file has changed on disk since the read began (the
    /// caller then reads it itself).
    std::optional<Result> take(const QString &path);

    /// Forgets a read not taken (waiting for it to end), so that its text does not stay in memory.
    void discard();

private:
    QString m_path;
    qint64 m_size = -1;
    QDateTime m_modified;
    std::future<Result> m_result;
};

} // namespace tavro
