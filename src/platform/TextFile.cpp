#include "TextFile.h"

#include "platform/WriteAll.h"

#include "LargePages.h"
#include "TextCodec.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::TextFile {

namespace {

struct LineBreakCounts
{
    qsizetype crlf = 0, lf = 0, cr = 0;
    // Characters the editor's document turns into line breaks (paragraph separator, Qt's frame
    // marks): a file holding them cannot be written back from the editor's text.
    qsizetype editorBreaks = 0;

    void applyTo(TextFormat &format) const
    {
        format.mixedLineBreaks = (crlf > 0) + (lf > 0) + (cr > 0) > 1;
        if (crlf >= lf && crlf >= cr && crlf > 0)
            format.lineBreak = QStringLiteral("\r\n");
        else if (cr > lf)
            format.lineBreak = QStringLiteral("\r");
        else
            format.lineBreak = QStringLiteral("\n");
    }
};

/// Turns every CR LF, CR and LF into "\n" and tells which style was used most.
QString normalizeLineBreaks(const QString &in, TextFormat &format)
{
    LineBreakCounts breaks;
    QString out;
    out.reserve(in.size());
    const qsizetype n = in.size();
    const QChar *s = in.constData();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u'\r') {
            out.append(s + runStart, i - runStart);
            out.append(u'\n');
            if (i + 1 < n && s[i + 1] == u'\n') {
                ++breaks.crlf;
                ++i;
            } else {
                ++breaks.cr;
            }
            runStart = i + 1;
        } else if (s[i] == u'\n') {
            ++breaks.lf;
        }
    }
    if (breaks.crlf == 0 && breaks.cr == 0)
        out = in; // nothing to change: share the data
    else
        out.append(s + runStart, n - runStart);

    breaks.applyTo(format);
    return out;
}

/// Strict UTF-8 to UTF-16 in one pass, every CR LF and CR made "\n" on the way. False, with
/// `out` undefined, when the bytes are not UTF-8: overlong forms, surrogates, code points above
/// U+10FFFF and cut-off sequences are refused, so that text this accepts encodes back to exactly
/// these bytes.
bool decodeUtf8(const unsigned char *p, qsizetype n, QString &out, LineBreakCounts &breaks)
{
    out = QString(n, Qt::Uninitialized); // never more UTF-16 units than bytes
    LargePages::adviseFor(out.data(), n * qsizetype(sizeof(QChar)));
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const char16_t *const begin = o;
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c == '\r') {
                if (i + 1 < n && p[i + 1] == '\n') {
                    ++breaks.crlf;
                    ++i;
                } else {
                    ++breaks.cr;
                }
                *o++ = u'\n';
            } else {
                breaks.lf += c == '\n';
                *o++ = c;
            }
            ++i;
            continue;
        }
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= n || !continuation(p[i + 1]))
                return false;
            cp = (char32_t(c & 0x1F) << 6) | (p[i + 1] & 0x3F);
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 2 >= n || !continuation(p[i + 1]) || !continuation(p[i + 2]))
                return false;
            cp = (char32_t(c & 0x0F) << 12) | (char32_t(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            breaks.editorBreaks += cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 3 >= n || !continuation(p[i + 1]) || !continuation(p[i + 2]) || !continuation(p[i + 3]))
                return false;
            cp = (char32_t(c & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12) | (char32_t(p[i + 2] & 0x3F) << 6)
                 | (p[i + 3] & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF)
                return false;
            i += 4;
        } else {
            return false; // a continuation byte first, C0, C1 or F5 and above
        }
        if (cp >= 0x10000) {
            *o++ = QChar::highSurrogate(cp);
            *o++ = QChar::lowSurrogate(cp);
        } else {
            *o++ = static_cast<char16_t>(cp);
        }
    }
    out.truncate(o - begin);
    return true;
}

/// A binary file's bytes, one character each. The most frequent line-break style becomes "\n";
/// every other CR and LF, and every NUL, becomes its stand-in, so that encode() gives exactly
/// these bytes back.
QString decodeBinary(const QByteArray &bytes, TextFormat &format)
{
    const qsizetype n = bytes.size();
    const char *p = bytes.constData();
    LineBreakCounts breaks;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '\r') {
            if (i + 1 < n && p[i + 1] == '\n') {
                ++breaks.crlf;
                ++i;
            } else {
                ++breaks.cr;
            }
        } else if (p[i] == '\n') {
            ++breaks.lf;
        }
    }
    breaks.applyTo(format);
    const bool crlf = format.lineBreak == u"\r\n";
    const bool cr = format.lineBreak == u"\r";
    const bool lf = !crlf && !cr;

    QString out(n, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const char16_t *const begin = o;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '\r') {
            if (crlf && i + 1 < n && p[i + 1] == '\n') {
                *o++ = u'\n';
                ++i;
            } else {
                *o++ = cr ? u'\n' : kCrStandIn;
            }
        } else if (c == '\n') {
            *o++ = lf ? u'\n' : kLfStandIn;
        } else {
            *o++ = c == 0 ? kNulStandIn : c;
        }
    }
    out.truncate(o - begin);
    return out;
}

FileStamp stampFrom(const struct stat &st, const QByteArray *bytes)
{
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (bytes && bytes->size() <= kHashedBytes)
        s.hash = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256);
    return s;
}

} // namespace

std::optional<FileStamp> stampOf(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0)
        return std::nullopt;
    if (!S_ISREG(st.st_mode) || st.st_size > kHashedBytes)
        return stampFrom(st, nullptr);
    // Read through the descriptor the stamp is taken of: a file replaced meanwhile is not mixed
    // up with this one.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return stampFrom(st, nullptr); // unreadable: no hash, so never equal to one that has it
    struct stat opened = {};
    QByteArray bytes;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size <= kHashedBytes) {
        bytes.resize(static_cast<qsizetype>(opened.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        ::close(fd);
        if (got == bytes.size())
            return stampFrom(opened, &bytes);
        return stampFrom(opened, nullptr);
    }
    ::close(fd);
    return stampFrom(st, nullptr);
}

Loaded decode(const QByteArray &bytes, bool keepOriginal)
{
    Loaded result;
    if (bytes.contains('\0')) {
        // Every byte has its own character: the text gives these bytes back by itself.
        result.format.encoding = TextFormat::Encoding::Binary;
        result.text = decodeBinary(bytes, result.format);
        return result;
    }
    static const QByteArray bom("\xEF\xBB\xBF", 3);
    const bool hasBom = bytes.startsWith(bom);
    const qsizetype skip = hasBom ? 3 : 0;
    LineBreakCounts breaks;
    if (decodeUtf8(reinterpret_cast<const unsigned char *>(bytes.constData()) + skip, bytes.size() - skip,
                   result.text, breaks)) {
        result.format.bom = hasBom;
        breaks.applyTo(result.format);
    } else {
        // Not UTF-8: Windows-1252 throughout, the three "BOM" bytes included.
        breaks = {}; // what the UTF-8 attempt counted does not apply
        result.format.encoding = TextFormat::Encoding::Windows1252;
        result.text = normalizeLineBreaks(TextCodec::fromWindows1252(bytes), result.format);
    }
    // Strict UTF-8 and Windows-1252 both encode back to the same bytes; one line-break style
    // for the whole file is all that saving can restore, and characters the editor makes line
    // breaks of cannot come back from its text.
    if (keepOriginal && (result.format.mixedLineBreaks || breaks.editorBreaks > 0))
        result.original = bytes;
    return result;
}

namespace {
/// A binary document's bytes: its line breaks in the file's style, the file's bytes as they
/// were, and only what no byte can hold (typed stand-ins, characters above U+00FF) as UTF-8.
QByteArray encodeBinary(const QString &text, const TextFormat &format, const TypedStandIns &typed)
{
    const QByteArray lineBreak = format.lineBreak.toLatin1();
    const qsizetype n = text.size();
    QByteArray out;
    out.reserve(n + (lineBreak.size() > 1 ? text.count(u'\n') : 0));
    auto nextTyped = typed.begin();
    const QChar *s = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        while (nextTyped != typed.end() && *nextTyped < i)
            ++nextTyped;
        const bool typedHere = nextTyped != typed.end() && *nextTyped == i;
        if (c == u'\n') {
            out.append(lineBreak);
        } else if (c.unicode() <= 0xFF) {
            out.append(static_cast<char>(c.unicode()));
        } else if (isStandIn(c) && !typedHere) {
            out.append(static_cast<char>(byteOfStandIn(c)));
        } else {
            const qsizetype length = c.isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate() ? 2 : 1;
            out.append(QStringView(s + i, length).toUtf8());
            i += length - 1;
        }
    }
    return out;
}
} // namespace

QByteArray encode(const QString &text, const TextFormat &format, const TypedStandIns &typed)
{
    if (format.encoding == TextFormat::Encoding::Binary)
        return encodeBinary(text, format, typed);
    QString withBreaks = text;
    if (format.lineBreak != u"\n")
        withBreaks.replace(u'\n', format.lineBreak);
    if (format.encoding == TextFormat::Encoding::Windows1252)
        return TextCodec::toWindows1252(withBreaks);
    QByteArray bytes = withBreaks.toUtf8();
    if (format.bom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

std::optional<QByteArray> readAtMost(QIODevice &device, qint64 limit, const QString &name, QString *error)
{
    QByteArray bytes;
    // A file says how large it is: one buffer of that size (it may still grow or shrink).
    if (!device.isSequential() && device.size() > 0) {
        bytes.reserve(static_cast<qsizetype>(qMin(device.size(), limit) + 1));
        LargePages::adviseFor(bytes.data(), bytes.capacity());
    }
    char chunk[1 << 16];
    for (;;) {
        const qint64 n = device.read(chunk, sizeof chunk);
        if (n < 0) {
            if (error)
                *error = device.errorString();
            return std::nullopt;
        }
        if (n == 0)
            break; // the end (a file that shrank while being read ends early)
        if (bytes.size() + n > limit) {
            if (error)
                *error = QStringLiteral("%1 is larger than a document can hold (at most %2 MB).")
                             .arg(name)
                             .arg(limit / (1024 * 1024));
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
    return bytes;
}

std::optional<Loaded> load(const QString &path, QString *error, bool keepOriginal)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path); // follows links: what counts is what they point to
    if (info.isDir())
        return fail(QStringLiteral("%1 is a folder.").arg(path));
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("%1 is not a regular file (a device, pipe or socket).").arg(path));
    if (info.exists() && info.size() > kMaxBytes)
        return fail(QStringLiteral("%1 is larger than a document can hold (at most %2 MB).")
                        .arg(path)
                        .arg(kMaxBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    struct stat st = {};
    const bool stamped = ::fstat(file.handle(), &st) == 0;
    auto bytes = readAtMost(file, kMaxBytes, path, error);
    if (!bytes)
        return std::nullopt;
    Loaded loaded = decode(*bytes, keepOriginal);
    // The stamp is taken before reading: a file written to meanwhile looks changed, not the same.
    if (stamped)
        loaded.stamp = stampFrom(st, bytes->size() == st.st_size ? &*bytes : nullptr);
    return loaded;
}

bool canEncode(const QString &text, const TextFormat &format, const TypedStandIns &typed)
{
    switch (format.encoding) {
    case TextFormat::Encoding::Utf8:
        return true;
    case TextFormat::Encoding::Binary: {
        auto nextTyped = typed.begin();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() <= 0xFF)
                continue;
            while (nextTyped != typed.end() && *nextTyped < i)
                ++nextTyped;
            if (!isStandIn(c) || (nextTyped != typed.end() && *nextTyped == i))
                return false;
        }
        return true;
    }
    case TextFormat::Encoding::Windows1252: {
        bool lossless = false;
        TextCodec::toWindows1252(text, &lossless);
        return lossless;
    }
    }
    return false;
}

bool save(const QString &path, const QString &text, const TextFormat &format, QString *error)
{
    return save(path, encode(text, format), error);
}

bool save(const QString &path, const QByteArray &bytes, QString *error, std::optional<FileStamp> *written)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    struct stat old = {};
    const bool existed = ::stat(QFile::encodeName(target).constData(), &old) == 0;

    // The new text goes into a new file beside the old one, which replaces it only once all of
    // it is on the disk: the old file stays as it was on any failure. Links to the old file keep
    // the old text.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const int fd = file.handle();
    if (existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // The file keeps its owner and group where the process may give them (root may, others
        // only a group they belong to).
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    // Written here rather than through the device: a disk that fills up gives a short write
    // first, and the next write says why.
    if (const int error = writeAll(fd, bytes)) {
        file.cancelWriting();
        return fail(qt_error_string(error));
    }
    // Some file systems find the disk full or the quota used up only when the data goes out.
    if (::fsync(fd) != 0) {
        const QString why = qt_error_string(errno);
        file.cancelWriting();
        return fail(why);
    }
    // Renaming keeps the file's device, inode and time: this is the stamp of the saved file.
    struct stat st = {};
    const bool stamped = ::fstat(fd, &st) == 0;
    if (!file.commit())
        return fail(file.errorString());
    if (written)
        *written = stamped ? std::optional(stampFrom(st, &bytes)) : std::nullopt;
    return true;
}

} // namespace tavro::TextFile
