#pragma once

#include <QString>
#include <optional>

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

    /// The value of section/key in `contents`, uncut; nullopt when absent.
    static std::optional<QString> lookup(const QString &contents, const QString &section, const QString &key);

    /// `contents` with section/key set to `value`; nullopt when the names are refused.
    static std::optional<QString> withValue(const QString &contents, const QString &section, const QString &key,
                                            const QString &value);

    /// `contents` without the first matching key line (unchanged when there is none).
    static QString withoutKey(const QString &contents, const QString &section, const QString &key);

    /// The value as read by the program: "unknown" when absent, cut to `maxLength` characters
    /// (254 unless asked otherwise; a negative `maxLength` cuts nothing).
    static QString read(const QString &path, const QString &section, const QString &key,
                        qsizetype maxLength = kMaxValueLength);

    /// Writes through at once; false when the names are refused or the file cannot be written.
    static bool write(const QString &path, const QString &section, const QString &key, const QString &value);

    /// Replaces the whole file with `contents` in one atomic write.
    static bool replace(const QString &path, const QString &contents);

    /// Deletes the key's line; true when the file now has no such key.
    static bool remove(const QString &path, const QString &section, const QString &key);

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

} // namespace tavro
