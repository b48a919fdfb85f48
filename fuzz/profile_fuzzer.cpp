// Fuzzes the settings-file reader and writer on arbitrary file contents.
// Besides memory errors it checks the promises the program relies on:
// a written value reads back (on one line, without surrounding blanks, any other character such
// as a NUL kept), and a write never changes what another key reads; and a file read once for
// many look-ups and changes (ProfileText) answers and writes exactly as the one-at-a-time
// functions do.

#include "platform/ProfileFile.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

using tavro::ProfileFile;

namespace {
const char *const kSections[] = {"Window Options", "window options ", "Tags", "template", "S", "[x", "a]b"};
const char *const kKeys[] = {"Windowstate", "Top ", "cu top ", "name 0", "k", "a=b", ";k", "="};

QString expectedValue(QString v)
{
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : v)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return v.trimmed();
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const char *section = kSections[data[0] % std::size(kSections)];
    const char *key = kKeys[data[1] % std::size(kKeys)];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 3), static_cast<qsizetype>(size - 3));
    const QString contents = tavro::TextCodec::decodeUtf8Or1252(bytes);

    // Reading anything is safe.
    const auto before = ProfileFile::lookup(contents, section, key);
    const auto other = ProfileFile::lookup(contents, "Tags", "Case");

    // The value to write: the first few characters of the file itself.
    const QString value = contents.left(data[2] % 40);
    const auto written = ProfileFile::withValue(contents, section, key, value);
    const bool valid = ProfileFile::isValidSectionName(section) && ProfileFile::isValidKeyName(key);
    check(written.has_value() == valid);
    if (written) {
        const auto after = ProfileFile::lookup(*written, section, key);
        check(after.has_value() && *after == expectedValue(value));
        if (QString(section).trimmed().compare("Tags", Qt::CaseInsensitive) != 0
            || QString(key).trimmed().compare("Case", Qt::CaseInsensitive) != 0) {
            check(ProfileFile::lookup(*written, "Tags", "Case") == other);
        }
        const QString removed = ProfileFile::withoutKey(*written, section, key);
        (void)ProfileFile::lookup(removed, section, key);
    }

    tavro::ProfileText once(contents);
    check(once.lookup(section, key) == before);
    check(once.lookup("Tags", "Case") == other);
    check(once.setValue(section, key, value) == valid);
    if (written) {
        check(once.contents() == *written);
        // A second change, in the section of the first or in another one.
        const char *section2 = kSections[data[2] % std::size(kSections)];
        const char *key2 = kKeys[(data[0] + data[1]) % std::size(kKeys)];
        const QString value2 = contents.right(data[1] % 20);
        const auto second = ProfileFile::withValue(*written, section2, key2, value2);
        check(once.setValue(section2, key2, value2) == second.has_value());
        if (second) {
            check(once.contents() == *second);
            check(once.lookup(section, key) == ProfileFile::lookup(*second, section, key));
        }
    }
    (void)before;
    return 0;
}
