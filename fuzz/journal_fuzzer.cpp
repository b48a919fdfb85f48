// Fuzzes the recovery journal reader on arbitrary bytes, and the journal's round trip with a
// document path made of arbitrary bytes (as the program gets a file name from the system).
// Besides memory errors it checks the promises recovery relies on: a journal written reads back
// with the same path, text and format, and whatever the reader accepts, written again, reads
// back the same.

#include "documents/JournalFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

using namespace tavro;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool sameDocument(const JournalFile::Entry &a, const JournalFile::Entry &b)
{
    return a.path == b.path && a.untitled == b.untitled && a.format.encoding == b.format.encoding
           && a.format.bom == b.format.bom && a.format.lineBreak == b.format.lineBreak && a.stamp == b.stamp
           && a.text == b.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // Any bytes as a journal: read safely; what is read is written and read again unchanged.
    if (const auto read = JournalFile::decode(bytes)) {
        const auto again = JournalFile::decode(JournalFile::encode(*read));
        check(again && sameDocument(*read, *again));
    }

    // Any bytes as a file name: the first half names the file, the rest is the text.
    const qsizetype half = bytes.size() / 2;
    JournalFile::Entry e;
    e.path = QFile::decodeName(bytes.left(half));
    e.text = QString::fromUtf8(bytes.mid(half));
    e.untitled = static_cast<int>(size);
    const uint8_t flags = size > 0 ? data[0] : 0;
    e.format.encoding = static_cast<TextFormat::Encoding>(flags % 3);
    e.format.bom = flags & 4;
    e.format.lineBreak = (flags & 24) == 8 ? QStringLiteral("\r\n") : (flags & 24) == 16 ? QStringLiteral("\r") : QStringLiteral("\n");
    if (flags & 32) {
        TextFile::FileStamp stamp;
        stamp.device = size * 7919u;
        stamp.inode = ~static_cast<quint64>(size);
        stamp.size = -static_cast<qint64>(size);
        stamp.modifiedNs = static_cast<qint64>(size) << 40;
        stamp.hash = bytes.left(32);
        e.stamp = stamp;
    }
    const auto back = JournalFile::decode(JournalFile::encode(e));
    check(back && sameDocument(e, *back));
    return 0;
}
