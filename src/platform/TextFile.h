#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>
#include <vector>

namespace tavro {

/// How a document's text is kept on disk, so that saving writes it back the same way.
struct TextFormat
{
    enum class Encoding { Utf8, Windows1252, Binary };
    Encoding encoding = Encoding::Utf8;
    bool bom = false;
    QString lineBreak = QStringLiteral("\n");  // "\r\n", "\n" or "\r"
    bool mixedLineBreaks = false;              // the file used more than one style

    bool operator==(const TextFormat &) const = default;
};

/// Loading and saving document files. Inside the program every line break is "\n".
/// A file with a NUL byte is binary: each byte becomes one character, NUL shown as U+2400. Its
/// most frequent line-break style is the editor's line break; a CR or LF that is not part of it
/// is shown as U+240D or U+240A, so that every byte the user did not touch is saved as it was.
///
/// In a binary document's text those three characters are the file's bytes. The same characters
/// typed or pasted are characters like any other: they travel beside the text as the positions
/// of the "typed stand-ins", and what is above U+00FF (they among it) is saved as UTF-8.
namespace TextFile {

inline constexpr char16_t kNulStandIn = 0x2400;
inline constexpr char16_t kLfStandIn = 0x240A;
inline constexpr char16_t kCrStandIn = 0x240D;

/// What tells one version of a file from another without keeping its text: which file it is
/// (device and inode: a file renamed into place is another file), its size and time, and for a
/// file of at most kHashedBytes a hash of its bytes (for a change written into the file itself
/// that keeps its size and time).
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    QByteArray hash;       // SHA-256; empty above kHashedBytes

    bool operator==(const FileStamp &) const = default;
};

inline constexpr qint64 kHashedBytes = qint64(1) << 20;

/// The stamp of the file `path` names now, links followed; nullopt when there is none. A small
/// regular file is read for its hash.
std::optional<FileStamp> stampOf(const QString &path);

struct Loaded
{
    QString text;
    TextFormat format;
    /// The bytes as read, kept only when writing the text back would not give them again (mixed
    /// line breaks, characters the editor breaks lines at): saving an unedited document then
    /// writes these.
    QByteArray original;
    /// The file as it was when read (load() only).
    std::optional<FileStamp> stamp;
};

/// Text positions, ascending, of the stand-ins in a binary document's text that are characters
/// typed in, not the file's bytes.
using TypedStandIns = std::vector<qsizetype>;

inline bool isStandIn(QChar c)
{
    return c.unicode() == kNulStandIn || c.unicode() == kLfStandIn || c.unicode() == kCrStandIn;
}
/// The byte a stand-in is shown for (a NUL, LF or CR).
inline char16_t byteOfStandIn(QChar c)
{
    return c.unicode() == kNulStandIn ? 0 : c.unicode() == kLfStandIn ? u'\n' : u'\r';
}

/// `keepOriginal` false skips keeping the bytes for a faithful unedited save (for reading only).
Loaded decode(const QByteArray &bytes, bool keepOriginal = true);
/// For a binary document: each character up to U+00FF and each stand-in not in `typed` is one
/// byte; any other character is written as UTF-8.
QByteArray encode(const QString &text, const TextFormat &format, const TypedStandIns &typed = {});

/// The largest file a document takes: its text must stay within what the editor can address.
inline constexpr qint64 kMaxBytes = qint64(1024) * 1024 * 1024;

/// Reads `device` to its end, refusing more than `limit` bytes (a device that never ends, a
/// file that grows); nullopt with `error` set (naming `name`) on failure.
std::optional<QByteArray> readAtMost(QIODevice &device, qint64 limit, const QString &name, QString *error = nullptr);

/// Reads the whole file; nullopt with `error` set when it cannot be read. Folders, devices,
/// pipes and sockets are refused without being opened, and so are files above kMaxBytes.
std::optional<Loaded> load(const QString &path, QString *error = nullptr, bool keepOriginal = true);

/// Writes atomically: the text goes into a new file that replaces the old one once it is all on
/// the disk, so the old file stays as it was on any failure (the error then says why, such as a
/// full disk), and other hard links to it keep the old text. Keeps the file's permissions, and
/// its owner and group where the process may; writes through a symbolic link to its target.
/// `written`, when given, receives the stamp of the file written.
bool save(const QString &path, const QByteArray &bytes, QString *error = nullptr,
          std::optional<FileStamp> *written = nullptr);
bool save(const QString &path, const QString &text, const TextFormat &format, QString *error = nullptr);

/// True when every character of `text` can be written in `format`'s encoding (for a binary
/// document: as one byte each, `typed` saying which stand-ins are characters).
bool canEncode(const QString &text, const TextFormat &format, const TypedStandIns &typed = {});

} // namespace TextFile
} // namespace tavro
