/*
 * Creates and checks owner-only folders and files with raw POSIX calls, so each check looks at the
 * path itself and never at what a link leads to. runtime takes the path from runtimePath and
 * passes it to make, which creates the folder or accepts an existing one only after checking it.
 * writeNewFile uses O_EXCL and O_NOFOLLOW so a name that is already taken is reported as Exists
 * rather than opened.
 */
#include "PrivateFolder.h"

#include "platform/WriteAll.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::PrivateFolder {

bool make(const QString &path, QString *why)
{
    const QByteArray native = QFile::encodeName(path);
    const auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The umask may narrow the mode further; EEXIST falls through to the checks below, since the
    // existing path could be anything.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // lstat: a link planted in the folder's place is refused even when it leads to a folder
    // of ours.
    struct stat st = {};
    if (::lstat(native.constData(), &st) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(st.st_mode))
        return fail(QStringLiteral("it is a symbolic link"));
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("it is not a folder"));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("it belongs to another user"));
    // Any group or other bit refuses the folder; the reason shows the permission bits as four
    // octal digits, for example 0755.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return fail(QStringLiteral("other users may use it (mode %1)").arg(st.st_mode & 07777, 4, 8, QChar(u'0')));
    return true;
}

QString runtimePath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/tavro32");
    // The user id in the name keeps accounts apart in the shared temporary folder, for example
    // tavro32-1000 for uid 1000.
    return QDir::tempPath() + QStringLiteral("/tavro32-%1").arg(::geteuid());
}

QString runtime(QString *why)
{
    const QString path = runtimePath();
    return make(path, why) ? path : QString();
}

NewFile writeNewFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        return NewFile::Exists;
    const auto failed = [&](int code) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return NewFile::Failed;
    };
    if (fd < 0)
        return failed(errno);
    // A nonzero result is an errno value; the half-written file is unlinked so nothing is left
    // behind.
    if (const int code = writeAll(fd, bytes)) {
        ::close(fd);
        ::unlink(native.constData());
        return failed(code);
    }
    if (::close(fd) != 0) {
        // errno is saved before unlink, which could overwrite it.
        const int code = errno;
        ::unlink(native.constData());
        return failed(code);
    }
    return NewFile::Made;
}

} // namespace tavro::PrivateFolder
