#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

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
namespace TextFile {

inline constexpr char16_t kNulStandIn = 0x2400;
inline constexpr char16_t kLfStandIn = 0x240A;
inline constexpr char16_t kCrStandIn = 0x240D;

struct Loaded
{
    QString text;
    TextFormat format;
    /// The bytes as read, kept only when writing the text back would not give them again (mixed
    /// line breaks, characters the editor breaks lines at): saving an unedited document then
    /// writes these.
    QByteArray original;
};

/// `keepOriginal` false skips keeping the bytes for a faithful unedited save (for reading only).
Loaded decode(const QByteArray &bytes, bool keepOriginal = true);
QByteArray encode(const QString &text, const TextFormat &format);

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
bool save(const QString &path, const QByteArray &bytes, QString *error = nullptr);
bool save(const QString &path, const QString &text, const TextFormat &format, QString *error = nullptr);

/// True when every character of `text` can be written in `format`'s encoding.
bool canEncode(const QString &text, const TextFormat &format);

} // namespace TextFile
} // namespace tavro
