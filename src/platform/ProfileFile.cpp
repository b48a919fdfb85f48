#include "ProfileFile.h"

#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

/// The same text for every name that compares equal without regard to case and surrounding
/// blanks: each UTF-16 unit folded as QString's case-insensitive comparison folds it (a low
/// surrogate as the whole character it ends), so that sameName(a, b) exactly when the keys match.
QString nameKey(QStringView name)
{
    name = name.trimmed();
    QString key(name.size() * 2, Qt::Uninitialized);
    QChar *out = key.data();
    char32_t last = 0;
    for (const QChar c : name) {
        char32_t u = c.unicode();
        if (QChar::isLowSurrogate(u) && QChar::isHighSurrogate(last))
            u = QChar::surrogateToUcs4(static_cast<char16_t>(last), static_cast<char16_t>(u));
        last = c.unicode();
        const char32_t folded = QChar::toCaseFolded(u);
        *out++ = QChar(static_cast<char16_t>(folded >> 16));
        *out++ = QChar(static_cast<char16_t>(folded & 0xFFFF));
    }
    return key;
}

bool endsWithBreak(const QString &text)
{
    return text.endsWith(u'\n') || text.endsWith(u'\r');
}

QString cut(const std::optional<QString> &value, qsizetype maxLength)
{
    if (!value)
        return QStringLiteral("unknown");
    QString v = *value;
    if (maxLength >= 0 && v.size() > maxLength) {
        qsizetype cutAt = maxLength;
        if (cutAt > 0 && v[cutAt - 1].isHighSurrogate())
            --cutAt; // never leave half a character
        v.truncate(cutAt);
    }
    return v;
}

} // namespace

ProfileFile::Loaded ProfileFile::load(const QString &path)
{
    Loaded ft;
    const QByteArray native = QFile::encodeName(path);
    const auto failed = [&ft, &path](const QString &why) {
        ft.exists = true;
        ft.error = why.arg(path);
        return ft;
    };
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ft; // not there: reads as empty, and may be written
        return failed(QStringLiteral("%1 cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return failed(QStringLiteral("%1 cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISDIR(st.st_mode))
        return failed(QStringLiteral("%1 is a folder."));
    if (!S_ISREG(st.st_mode))
        return failed(QStringLiteral("%1 is not a regular file (a device, pipe or socket)."));
    const QString tooLarge = QStringLiteral("%1 is larger than a settings file can be (at most ")
                             + QString::number(kMaxFileBytes / (1024 * 1024)) + QStringLiteral(" MB).");
    if (st.st_size > kMaxFileBytes)
        return failed(tooLarge);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size) + 1);
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(QStringLiteral("%1 cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        if (bytes.size() + n > kMaxFileBytes)
            return failed(tooLarge); // it grew while being read
        bytes.append(chunk, static_cast<qsizetype>(n));
    }
    ft.exists = true;
    ft.text = TextCodec::decodeUtf8Or1252(bytes, nullptr, &ft.bom);
    return ft;
}

bool ProfileFile::store(const QString &path, const QString &text, bool bom)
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

QString ProfileFile::read(const QString &path, const QString &section, const QString &key, qsizetype maxLength,
                          QString *error)
{
    const Loaded ft = load(path);
    if (error)
        *error = ft.error;
    return cut(ft.exists ? lookup(ft.text, section, key) : std::nullopt, maxLength);
}

QString ProfileFile::valueAsRead(const std::optional<QString> &value, qsizetype maxLength)
{
    return cut(value, maxLength);
}

bool ProfileFile::write(const QString &path, const QString &section, const QString &key, const QString &value,
                        QString *error)
{
    const Loaded ft = load(path);
    if (error)
        *error = ft.error;
    if (!ft.error.isEmpty())
        return false; // there, but unreadable: writing would lose what it holds
    const auto updated = withValue(ft.text, section, key, value);
    if (!updated)
        return false;
    if (ft.exists && *updated == ft.text)
        return true;
    return store(path, *updated, ft.bom);
}

QString ProfileFile::problemWith(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? QString() : load(path).error;
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes || ::access(QFile::encodeName(path).constData(), R_OK) != 0)
        return load(path).error; // says why, without reading anything it should not
    return {};
}

bool ProfileFile::replace(const QString &path, const QString &contents)
{
    if (!problemWith(path).isEmpty())
        return false;
    return store(path, contents, false);
}

bool ProfileFile::remove(const QString &path, const QString &section, const QString &key, QString *error)
{
    const Loaded ft = load(path);
    if (error)
        *error = ft.error;
    if (!ft.exists)
        return true;
    if (!ft.error.isEmpty())
        return false;
    const QString updated = withoutKey(ft.text, section, key);
    if (updated == ft.text)
        return true;
    return store(path, updated, ft.bom);
}

// ---------------------------------------------------------------------------------------------

struct ProfileText::Section
{
    QString name;            // a new section's name as given (original ones are not written again)
    bool isNew = false;
    qsizetype begin = 0;     // the first line after the header
    qsizetype end = 0;       // where the section's lines end: the next header, or the end
    bool indexed = false;
    qsizetype insertAt = 0;  // after the last key line, or the header: where new keys go

    struct Key
    {
        qsizetype begin = -1; // the key's line in the text as read ...
        qsizetype end = -1;
        int added = -1;       // ... or its place among the added lines
        std::optional<QString> replaced; // the line that now stands in place of the one read
    };
    QHash<QString, Key> keys; // nameKey -> the first line with that key
    QStringList added;        // lines put in at insertAt, in order
};

ProfileText::ProfileText(QString contents)
    : m_text(std::move(contents)), m_break(lineBreakOf(m_text))
{
    const qsizetype n = m_text.size();
    const QChar *s = m_text.constData();
    Section *open = nullptr;
    qsizetype pos = 0;
    while (pos < n) {
        // Only headers matter now; key lines are gone through when their section is asked for.
        qsizetype i = pos;
        while (i < n && s[i] != u'\n' && s[i] != u'\r' && s[i].isSpace())
            ++i;
        if (i < n && s[i] == u'[') {
            const Line line = lineAt(m_text, pos);
            if (open)
                open->end = line.begin;
            open = nullptr;
            const auto name = sectionOf(QStringView(m_text).mid(line.begin, line.end - line.begin));
            const QString key = nameKey(*name);
            if (!m_byName.contains(key)) {
                auto section = std::make_unique<Section>();
                section->begin = section->insertAt = line.next;
                open = section.get();
                m_byName.insert(key, open);
                m_sections.push_back(std::move(section));
            }
            pos = line.next;
            continue;
        }
        while (i < n && s[i] != u'\n' && s[i] != u'\r')
            ++i;
        if (i < n && s[i] == u'\r')
            ++i;
        if (i < n && s[i] == u'\n')
            ++i;
        pos = i;
    }
    if (open)
        open->end = n;
}

ProfileText::~ProfileText() = default;
ProfileText::ProfileText(ProfileText &&) noexcept = default;
ProfileText &ProfileText::operator=(ProfileText &&) noexcept = default;

ProfileText::Section *ProfileText::section(const QString &name) const
{
    return m_byName.value(nameKey(name), nullptr);
}

void ProfileText::index(Section &s) const
{
    if (s.indexed)
        return;
    s.indexed = true;
    for (qsizetype pos = s.begin; pos < s.end;) {
        const Line line = lineAt(m_text, pos);
        if (const auto kv = keyOf(QStringView(m_text).mid(line.begin, line.end - line.begin))) {
            s.insertAt = line.next;
            const QString key = nameKey(kv->key);
            if (!s.keys.contains(key))
                s.keys.insert(key, Section::Key{line.begin, line.end, -1, std::nullopt});
        }
        pos = line.next;
    }
}

std::optional<QString> ProfileText::lookup(const QString &sectionName, const QString &key) const
{
    Section *s = section(sectionName);
    if (!s)
        return std::nullopt;
    index(*s);
    const auto it = s->keys.constFind(nameKey(key));
    if (it == s->keys.cend())
        return std::nullopt;
    const QStringView line = it->added >= 0 ? QStringView(s->added[it->added])
                             : it->replaced ? QStringView(*it->replaced)
                                            : QStringView(m_text).mid(it->begin, it->end - it->begin);
    return keyOf(line)->value.toString();
}

bool ProfileText::setValue(const QString &sectionName, const QString &key, const QString &value)
{
    if (!ProfileFile::isValidSectionName(sectionName) || !ProfileFile::isValidKeyName(key))
        return false;
    const QString line = key + u'=' + oneLine(value);
    Section *s = section(sectionName);
    if (!s) {
        auto created = std::make_unique<Section>();
        created->name = sectionName;
        created->isNew = created->indexed = true;
        s = created.get();
        m_byName.insert(nameKey(sectionName), s);
        m_sections.push_back(std::move(created));
    }
    index(*s);
    const QString name = nameKey(key);
    const auto it = s->keys.find(name);
    if (it == s->keys.end()) {
        s->keys.insert(name, Section::Key{-1, -1, static_cast<int>(s->added.size()), std::nullopt});
        s->added.append(line);
        m_changed = true;
        return true;
    }
    if (it->added >= 0) {
        if (s->added[it->added] != line) {
            s->added[it->added] = line;
            m_changed = true;
        }
    } else if (QStringView(line) != (it->replaced ? QStringView(*it->replaced)
                                                  : QStringView(m_text).mid(it->begin, it->end - it->begin))) {
        it->replaced = line;
        m_changed = true;
    }
    return true;
}

QString ProfileText::contents() const
{
    if (!m_changed)
        return m_text;
    // The changes to the text as read, in the order they stand in it.
    struct Change
    {
        qsizetype at;
        qsizetype resume;            // where the text as read goes on after it
        const QString *line;         // a replaced line ...
        const QStringList *inserted; // ... or lines put in
    };
    std::vector<Change> changes;
    qsizetype extra = 0;
    for (const auto &s : m_sections) {
        if (s->isNew)
            continue;
        for (const Section::Key &k : s->keys)
            if (k.replaced) {
                changes.push_back({k.begin, k.end, &*k.replaced, nullptr});
                extra += k.replaced->size();
            }
        if (!s->added.isEmpty()) {
            changes.push_back({s->insertAt, s->insertAt, nullptr, &s->added});
            extra += s->added.size() * 40;
        }
    }
    std::sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) { return a.at < b.at; });

    QString out;
    out.reserve(m_text.size() + extra + 64);
    const auto addLines = [&out, this](const QStringList &lines) {
        for (const QString &l : lines) {
            out += l;
            out += m_break;
        }
    };
    qsizetype from = 0;
    for (const Change &c : changes) {
        out.append(QStringView(m_text).mid(from, c.at - from));
        if (c.line) {
            out += *c.line;
        } else {
            // New keys after the last line of the text, which ended without a line break.
            if (c.at == m_text.size() && !out.isEmpty() && !endsWithBreak(out))
                out += m_break;
            addLines(*c.inserted);
        }
        from = c.resume;
    }
    out.append(QStringView(m_text).mid(from));
    for (const auto &s : m_sections) {
        if (!s->isNew)
            continue;
        if (!out.isEmpty() && !endsWithBreak(out))
            out += m_break;
        out += u'[' + s->name + u']' + m_break;
        addLines(s->added);
    }
    return out;
}

} // namespace tavro
