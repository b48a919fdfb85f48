#include "TextFile.h"

#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tavro::TextFile {

namespace {

/// Turns every CR LF, CR and LF into "\n" and tells which style was used most.
QString normalizeLineBreaks(const QString &in, TextFormat &format)
{
    qsizetype crlf = 0, lf = 0, cr = 0;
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
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
            runStart = i + 1;
        } else if (s[i] == u'\n') {
            ++lf;
        }
    }
    if (crlf == 0 && cr == 0)
        out = in; // nothing to change: share the data
    else
        out.append(s + runStart, n - runStart);

    format.mixedLineBreaks = (crlf > 0) + (lf > 0) + (cr > 0) > 1;
    if (crlf >= lf && crlf >= cr && crlf > 0)
        format.lineBreak = QStringLiteral("\r\n");
    else if (cr > lf)
        format.lineBreak = QStringLiteral("\r");
    else
        format.lineBreak = QStringLiteral("\n");
    return out;
}

} // namespace

namespace {
Loaded decodeOnly(const QByteArray &bytes);
}

Loaded decode(const QByteArray &bytes, bool keepOriginal)
{
    Loaded result = decodeOnly(bytes);
    if (!keepOriginal)
        return result;
    if (result.format.mixedLineBreaks || result.format.encoding == TextFormat::Encoding::Binary
        || encode(result.text, result.format) != bytes)
        result.original = bytes;
    return result;
}

namespace {
Loaded decodeOnly(const QByteArray &bytes)
{
    Loaded result;
    if (bytes.contains('\0')) {
        result.format.encoding = TextFormat::Encoding::Binary;
        QString raw = QString::fromLatin1(bytes);
        raw.replace(QChar(0), QChar(kNulStandIn));
        result.text = normalizeLineBreaks(raw, result.format);
        return result;
    }
    bool utf8 = true;
    bool bom = false;
    const QString decoded = TextCodec::decodeUtf8Or1252(bytes, &utf8, &bom);
    result.format.encoding = utf8 ? TextFormat::Encoding::Utf8 : TextFormat::Encoding::Windows1252;
    result.format.bom = bom;
    result.text = normalizeLineBreaks(decoded, result.format);
    return result;
}
} // namespace

QByteArray encode(const QString &text, const TextFormat &format)
{
    QString withBreaks = text;
    if (format.lineBreak != u"\n")
        withBreaks.replace(u'\n', format.lineBreak);
    switch (format.encoding) {
    case TextFormat::Encoding::Binary:
        withBreaks.replace(QChar(kNulStandIn), QChar(0));
        return withBreaks.toLatin1();
    case TextFormat::Encoding::Windows1252:
        return TextCodec::toWindows1252(withBreaks);
    case TextFormat::Encoding::Utf8:
        break;
    }
    QByteArray bytes = withBreaks.toUtf8();
    if (format.bom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

std::optional<QByteArray> readAtMost(QIODevice &device, qint64 limit, const QString &name, QString *error)
{
    QByteArray bytes;
    // A file says how large it is: one buffer of that size (it may still grow or shrink).
    if (!device.isSequential() && device.size() > 0)
        bytes.reserve(static_cast<qsizetype>(qMin(device.size(), limit) + 1));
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
    auto bytes = readAtMost(file, kMaxBytes, path, error);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes, keepOriginal);
}

bool canEncode(const QString &text, const TextFormat &format)
{
    switch (format.encoding) {
    case TextFormat::Encoding::Utf8:
        return true;
    case TextFormat::Encoding::Binary:
        for (QChar c : text)
            if (c.unicode() > 0xFF && c.unicode() != kNulStandIn)
                return false;
        return true;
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

bool save(const QString &path, const QByteArray &bytes, QString *error)
{
    QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tavro::TextFile
