/*
 * Writes and reads the journal of one document as bytes. encode puts the magic line, "key=value"
 * header lines and an empty line before the UTF-8 text, and decode reverses this. The names for
 * encoding and line break are mapped to fixed words in both directions, with UTF-8 and "\n" as the
 * fallback for any word not known. The file stamp fields are written only when the entry has a
 * stamp.
 */
#include "JournalFile.h"

namespace tavro::JournalFile {

namespace {

// This is the first line of each journal written now; decode also accepts kFirstMagic.
constexpr const char *kMagic = "TAVRO32 JOURNAL 2";
// The first form wrote the path raw.
constexpr const char *kFirstMagic = "TAVRO32 JOURNAL 1";

QByteArray encodingName(TextFormat::Encoding e)
{
    switch (e) {
    case TextFormat::Encoding::Windows1252: return "windows-1252";
    case TextFormat::Encoding::Binary: return "binary";
    case TextFormat::Encoding::Utf8: break;
    }
    // Utf8, and any value the switch does not name, is written as "utf-8".
    return "utf-8";
}

TextFormat::Encoding encodingFrom(const QByteArray &name)
{
    if (name == "windows-1252")
        return TextFormat::Encoding::Windows1252;
    if (name == "binary")
        return TextFormat::Encoding::Binary;
    return TextFormat::Encoding::Utf8;
}

QByteArray breakName(const QString &lineBreak)
{
    // Any break other than "\r\n" or "\r" is written as "lf".
    return lineBreak == u"\r\n" ? "crlf" : lineBreak == u"\r" ? "cr" : "lf";
}

QString breakFrom(const QByteArray &name)
{
    return name == "crlf" ? QStringLiteral("\r\n") : name == "cr" ? QStringLiteral("\r") : QStringLiteral("\n");
}

/// Every byte but letters, digits and "-._~/" as %XX: no line break, "=" or "%" is left.
QByteArray quoted(const QString &path)
{
    // For example "a b=c" becomes "a%20b%3Dc".
    return path.toUtf8().toPercentEncoding("/");
}

} // namespace

QByteArray encode(const Entry &e)
{
    QByteArray bytes = kMagic;
    bytes += "\npath=" + quoted(e.path);
    bytes += "\nuntitled=" + QByteArray::number(e.untitled);
    bytes += "\nencoding=" + encodingName(e.format.encoding);
    bytes += "\nbom=" + QByteArray(e.format.bom ? "1" : "0");
    bytes += "\nlinebreak=" + breakName(e.format.lineBreak);
    bytes += "\nwritten=" + e.written.toString(Qt::ISODateWithMs).toLatin1();
    if (e.stamp) {
        bytes += "\nfile-device=" + QByteArray::number(e.stamp->device);
        bytes += "\nfile-inode=" + QByteArray::number(e.stamp->inode);
        bytes += "\nfile-size=" + QByteArray::number(e.stamp->size);
        bytes += "\nfile-modified=" + QByteArray::number(e.stamp->modifiedNs);
        bytes += "\nfile-sha256=" + e.stamp->hash.toHex();
    }
    if (!e.typedStandIns.empty()) {
        bytes += "\ntyped=";
        // The positions are joined by commas and the trailing comma is chopped: {3, 10} gives
        // "typed=3,10". The line is left out when there are none.
        for (const qsizetype at : e.typedStandIns)
            bytes += QByteArray::number(at) + ',';
        bytes.chop(1);
    }
    // The empty line ends the header. The text after it may hold any bytes, "\n\n" included,
    // because decode looks only for the first "\n\n" after the magic line.
    bytes += "\n\n";
    bytes += e.text.toUtf8();
    return bytes;
}

std::optional<Entry> decode(const QByteArray &bytes)
{
    const qsizetype firstLine = bytes.indexOf('\n');
    const QByteArray magic = bytes.left(firstLine);
    // A journal of the first form holds its path raw, so its value is not percent-decoded below.
    const bool first = magic == kFirstMagic;
    if (!first && magic != kMagic)
        return std::nullopt;
    const qsizetype end = bytes.indexOf("\n\n", firstLine);
    if (end < 0)
        return std::nullopt;
    Entry e;
    TextFile::FileStamp stamp;
    int stampParts = 0;
    const QByteArray header = end > firstLine ? bytes.mid(firstLine + 1, end - firstLine - 1) : QByteArray();
    // Lines without "=" and keys not listed are skipped; a value may itself hold "=", since only
    // the first one splits.
    for (const QByteArray &line : header.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        bool ok = false;
        if (key == "path")
            e.path = QString::fromUtf8(first ? value : QByteArray::fromPercentEncoding(value));
        else if (key == "untitled")
            e.untitled = value.toInt();
        else if (key == "encoding")
            e.format.encoding = encodingFrom(value);
        else if (key == "bom")
            e.format.bom = value == "1";
        else if (key == "linebreak")
            e.format.lineBreak = breakFrom(value);
        else if (key == "written")
            e.written = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        else if (key == "file-device")
            stampParts += (stamp.device = value.toULongLong(&ok), ok);
        else if (key == "file-inode")
            stampParts += (stamp.inode = value.toULongLong(&ok), ok);
        else if (key == "file-size")
            stampParts += (stamp.size = value.toLongLong(&ok), ok);
        else if (key == "file-modified")
            stampParts += (stamp.modifiedNs = value.toLongLong(&ok), ok);
        else if (key == "file-sha256")
            stamp.hash = QByteArray::fromHex(value);
        else if (key == "typed")
            for (const QByteArray &at : value.split(','))
                if (const qsizetype p = at.toLongLong(&ok); ok)
                    e.typedStandIns.push_back(p);
    }
    // The stamp is kept only when four of its numeric fields parsed; the hash does not count, so a
    // stamp can come back with an empty hash.
    if (stampParts == 4)
        e.stamp = stamp;
    // The text starts just after the two line breaks found above.
    e.text = QString::fromUtf8(bytes.mid(end + 2));
    return e;
}

} // namespace tavro::JournalFile
