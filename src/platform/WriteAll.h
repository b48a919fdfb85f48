#pragma once

#include <QByteArray>

#include <cerrno>
#include <unistd.h>

namespace tavro {

/// Writes all of `bytes` to `fd`, going on after short writes and interruptions: 0 when all is
/// written, else the error (a disk that fills up gives a short write first, and the next write
/// says why; a write of nothing counts as EIO).
inline int writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(qMin<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        left -= n;
    }
    return 0;
}

} // namespace tavro
