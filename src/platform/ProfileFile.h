#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tavro {

/// INI ("profile") files with the program's own rules:
/// - a line "[name]" opens a section; "key=value" lines hold keys; other lines are kept but carry nothing;
/// - section and key names match without regard to case or surrounding blanks;
/// - a value is the rest of its line after the first '=', without surrounding blanks;
/// - the first matching section and the first matching key in it win (duplicates are kept, not read);
/// - reading a missing file, section or key gives "unknown"; values are cut at 254 characters;
/// - files are read as UTF-8, or as Windows-1252 when the bytes are not UTF-8, and written as UTF-8;
/// - each write replaces the whole file atomically, so a crash never leaves half a file;
/// - nothing written can change the file's structure: line breaks in a value become blanks (any
///   other character, NUL included, is kept), and
///   section or key names that could not be read back ("a=b", "x]", "[k", line breaks) are refused.
class ProfileFile
{
public:
    static constexpr int kMaxValueLength = 254;
    /// The largest settings file read: anything larger is refused rather than held in memory.
    static constexpr qint64 kMaxFileBytes = qint64(64) * 1024 * 1024;

    /// A settings file as read from disk.
    struct Loaded
    {
        bool exists = false; // false: no such file (it reads as empty)
        bool bom = false;
        QString text;
        /// Set when something is there but cannot be read: a folder, a device, a pipe, a file
        /// larger than kMaxFileBytes, one without permission. Such a file is never written over.
        QString error;
    };
    /// Reads a settings file as document files are read: regular files only (a link counts as
    /// what it points to), opened without waiting for a writer, at most kMaxFileBytes.
    static Loaded load(const QString &path);

    /// The value of section/key in `contents`, uncut; nullopt when absent.
    static std::optional<QString> lookup(const QString &contents, const QString &section, const QString &key);

    /// `contents` with section/key set to `value`; nullopt when the names are refused.
    static std::optional<QString> withValue(const QString &contents, const QString &section, const QString &key,
                                            const QString &value);

    /// `contents` without the first matching key line (unchanged when there is none).
    static QString withoutKey(const QString &contents, const QString &section, const QString &key);

    /// The value as read by the program: "unknown" when absent, cut to `maxLength` characters
    /// (254 unless asked otherwise; a negative `maxLength` cuts nothing).
    /// `error` tells why a file that is there could not be read (empty otherwise).
    static QString read(const QString &path, const QString &section, const QString &key,
                        qsizetype maxLength = kMaxValueLength, QString *error = nullptr);
    /// A looked-up value as `read` gives it.
    static QString valueAsRead(const std::optional<QString> &value, qsizetype maxLength = kMaxValueLength);

    /// Writes through at once; false when the names are refused or the file cannot be written
    /// (or read: see Loaded::error, given in `error`).
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value,
                      QString *error = nullptr);

    /// Replaces the whole file with `contents` in one atomic write; false, leaving it alone, when
    /// something there cannot be read (see Loaded::error).
    static bool replace(const QString &path, const QString &contents);
    /// Writes `contents` in one atomic write, with a UTF-8 BOM first when `bom` is set.
    static bool store(const QString &path, const QString &contents, bool bom);

    /// Deletes the key's line; true when the file now has no such key.
    static bool remove(const QString &path, const QString &section, const QString &key, QString *error = nullptr);

    /// Why the file at `path` could not be read (Loaded::error), found without reading it when
    /// it is an ordinary readable file; empty when it can be read or is not there.
    static QString problemWith(const QString &path);

    /// `text` in a form that reads back as exactly `text`, here and through the Windows profile
    /// functions: as it is, or in double quotes when the rules would change it (blanks at either
    /// end, a quote at the start, "unknown", which reads as a missing key). Line breaks still become
    /// blanks.
    static QString quotedValue(const QString &text);
    /// The text a value read from a file stands for: a value enclosed in a matching pair of
    /// double or single quotes loses that pair, as the Windows profile functions take it.
    static QString unquotedValue(const QString &value);

    static bool isValidSectionName(const QString &section);
    static bool isValidKeyName(const QString &key);
};

/// A profile file's text read once for many look-ups and changes, such as a settings file read
/// at start-up or a whole list of custom items. `lookup` and `withValue` go through the text
/// from its start each time; here a section's lines are gone through once, the first time the
/// section is asked for, and each look-up or change after that costs what its own line costs.
/// The answers are those of `lookup`, and `contents()` is the text that `withValue` gives when
/// the same changes are made one after the other.
class ProfileText
{
public:
    explicit ProfileText(QString contents = {});
    ~ProfileText();
    ProfileText(ProfileText &&) noexcept;
    ProfileText &operator=(ProfileText &&) noexcept;

    std::optional<QString> lookup(const QString &section, const QString &key) const;
    /// False, changing nothing, when the names are refused (ProfileFile::isValid...).
    bool setValue(const QString &section, const QString &key, const QString &value);
    /// Whether some setValue changed the text.
    bool changed() const { return m_changed; }
    QString contents() const;

private:
    struct Section;
    Section *section(const QString &name) const;
    void index(Section &s) const;

    QString m_text;   // as read; changes are kept apart and put in by contents()
    QString m_break;  // the line break new lines get
    mutable std::vector<std::unique_ptr<Section>> m_sections; // first of each name, then new ones
    QHash<QString, Section *> m_byName;
    bool m_changed = false;
};

} // namespace tavro
