#pragma once

#include "platform/TextFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tavro {

/// The journal file of one document with unsaved changes: a header of "key=value" lines, an
/// empty line, then the text as UTF-8.
///
/// The header holds nothing raw that could break a line: the path is percent-encoded, so any
/// name a file system allows (line breaks, "=", "%") reads back exactly. Journals of the first
/// form ("TAVRO32 JOURNAL 1", the path written raw) are still read.
namespace JournalFile {

/// A document as a journal keeps it.
struct Entry
{
    QString journal; // the journal file (set when read from one)
    QString path;    // the document's file; empty for an untitled document
    int untitled = 0;
    TextFormat format;
    QDateTime written;
    /// The document's file as it was when last read or saved, so that saving after a recovery
    /// still notices a change another program made.
    std::optional<TextFile::FileStamp> stamp;
    QString text;
    /// For a binary document: which of its stand-ins are characters typed in.
    TextFile::TypedStandIns typedStandIns;
};

QByteArray encode(const Entry &entry);
/// nullopt when the bytes are not a journal.
std::optional<Entry> decode(const QByteArray &bytes);

} // namespace JournalFile
} // namespace tavro
