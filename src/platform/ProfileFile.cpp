#include "ProfileFile.h"

#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tavro {

namespace {

struct Line
{
    qsizetype begin = 0; // first character of the line
    qsizetype end = 0;   // one past the last character, before the line break
    qsizetype next = 0;  // first character of the following line
};

Line lineAt(const QString &text, qsizetype pos)
{
    Line line{pos, pos, pos};
    const qsizetype n = text.size();
    qsizetype i = pos;
    while (i < n && text[i] != u'\n' && text[i] != u'\r')
        ++i;
    line.end = i;
    if (i < n && text[i] == u'\r')
        ++i;
    if (i < n && text[i] == u'\n')
        ++i;
    line.next = i;
    return line;
}

QStringView trimmed(QStringView v)
{
    return v.trimmed();
}

bool sameName(QStringView a, QStringView b)
{
    return trimmed(a).compare(trimmed(b), Qt::CaseInsensitive) == 0;
}

/// Section name of a header line, or nullopt when the line is not a header.
std::optional<QStringView> sectionOf(QStringView line)
{
    const QStringView t = trimmed(line);
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return t.mid(1, close < 0 ? -1 : close - 1);
}

struct KeyLine
{
    QStringView key;
    QStringView value;
};

std::optional<KeyLine> keyOf(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    const QStringView key = trimmed(line.left(eq));
    if (key.startsWith(u';'))
        return std::nullopt;
    return KeyLine{key, trimmed(line.mid(eq + 1))};
}

/// Where things are for one section/key pair.
struct Found
{
    bool section = false;
    qsizetype insertAt = 0;   // after the section's last key line (or its header)
    bool key = false;
    Line keyLine;
    QStringView value;
};

Found locate(const QString &text, const QString &section, const QString &key)
{
    Found f;
    bool inSection = false;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        const Line line = lineAt(text, pos);
        const QStringView view = QStringView(text).mid(line.begin, line.end - line.begin);
        if (const auto name = sectionOf(view)) {
            if (inSection)
                break; // only the first matching section counts
            if (sameName(*name, section)) {
                inSection = true;
                f.section = true;
                f.insertAt = line.next;
            }
        } else if (inSection) {
            if (const auto kv = keyOf(view)) {
                f.insertAt = line.next;
                if (sameName(kv->key, key)) {
                    f.key = true;
                    f.keyLine = line;
                    f.value = kv->value;
                    return f;
                }
            }
        }
        pos = line.next;
    }
    return f;
}

QString lineBreakOf(const QString &text)
{
    const qsizetype lf = text.indexOf(u'\n');
    if (lf > 0 && text[lf - 1] == u'\r')
        return QStringLiteral("\r\n");
    return QStringLiteral("\n");
}

// Only line breaks could change the file's structure. A NUL is an ordinary character of a line
// to the reader, so a value keeps it (a custom item may hold one and must come back whole).
QString oneLine(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : v) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return v;
}

bool hasLineBreakOrNul(const QString &s)
{
    for (QChar c : s)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return true;
    return false;
}

struct FileText
{
    bool exists = false;
    bool bom = false;
    QString text;
};

FileText load(const QString &path)
{
    FileText ft;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ft;
    const QByteArray bytes = file.readAll();
    ft.exists = true;
    ft.text = TextCodec::decodeUtf8Or1252(bytes, nullptr, &ft.bom);
    return ft;
}

bool store(const QString &path, const QString &text, bool bom)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = text.toUtf8();
    if (bom)
        bytes.prepend("\xEF\xBB\xBF");
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QString ProfileFile::quotedValue(const QString &text)
{
    const bool changed = text != text.trimmed() || text.startsWith(u'"') || text.startsWith(u'\'')
                         || text == QLatin1String("unknown");
    return changed ? u'"' + text + u'"' : text;
}

QString ProfileFile::unquotedValue(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

bool ProfileFile::isValidSectionName(const QString &section)
{
    return !section.trimmed().isEmpty() && !section.contains(u']') && !hasLineBreakOrNul(section);
}

bool ProfileFile::isValidKeyName(const QString &key)
{
    const QString t = key.trimmed();
    return !t.isEmpty() && !t.startsWith(u'[') && !t.startsWith(u';') && !key.contains(u'=')
           && !hasLineBreakOrNul(key);
}

std::optional<QString> ProfileFile::lookup(const QString &contents, const QString &section, const QString &key)
{
    const Found f = locate(contents, section, key);
    if (!f.key)
        return std::nullopt;
    return f.value.toString();
}

std::optional<QString> ProfileFile::withValue(const QString &contents, const QString &section, const QString &key,
                                              const QString &value)
{
    if (!isValidSectionName(section) || !isValidKeyName(key))
        return std::nullopt;
    const QString line = key + u'=' + oneLine(value);
    const QString br = lineBreakOf(contents);
    const Found f = locate(contents, section, key);
    QString out = contents;
    if (f.key) {
        out.replace(f.keyLine.begin, f.keyLine.end - f.keyLine.begin, line);
        return out;
    }
    if (f.section) {
        // insertAt is the start of a line; when the file ends without a break, add one first.
        QString insert = line + br;
        if (f.insertAt == out.size() && !out.isEmpty() && !out.endsWith(u'\n') && !out.endsWith(u'\r'))
            insert = br + insert;
        out.insert(f.insertAt, insert);
        return out;
    }
    if (!out.isEmpty() && !out.endsWith(u'\n') && !out.endsWith(u'\r'))
        out += br;
    out += u'[' + section + u']' + br + line + br;
    return out;
}

QString ProfileFile::withoutKey(const QString &contents, const QString &section, const QString &key)
{
    const Found f = locate(contents, section, key);
    if (!f.key)
        return contents;
    QString out = contents;
    out.remove(f.keyLine.begin, f.keyLine.next - f.keyLine.begin);
    return out;
}

QString ProfileFile::read(const QString &path, const QString &section, const QString &key, qsizetype maxLength)
{
    const FileText ft = load(path);
    if (!ft.exists)
        return QStringLiteral("unknown");
    const auto value = lookup(ft.text, section, key);
    if (!value)
        return QStringLiteral("unknown");
    QString v = *value;
    if (maxLength >= 0 && v.size() > maxLength) {
        qsizetype cut = maxLength;
        if (cut > 0 && v[cut - 1].isHighSurrogate())
            --cut; // never leave half a character
        v.truncate(cut);
    }
    return v;
}

bool ProfileFile::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    const FileText ft = load(path);
    if (!ft.exists && QFileInfo::exists(path))
        return false; // there, but unreadable: writing would lose what it holds
    const auto updated = withValue(ft.text, section, key, value);
    if (!updated)
        return false;
    if (ft.exists && *updated == ft.text)
        return true;
    return store(path, *updated, ft.bom);
}

bool ProfileFile::replace(const QString &path, const QString &contents)
{
    return store(path, contents, false);
}

bool ProfileFile::remove(const QString &path, const QString &section, const QString &key)
{
    const FileText ft = load(path);
    if (!ft.exists)
        return !QFileInfo::exists(path);
    const QString updated = withoutKey(ft.text, section, key);
    if (updated == ft.text)
        return true;
    return store(path, updated, ft.bom);
}

} // namespace tavro
