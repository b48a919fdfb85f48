#include "TagMatcher.h"

#include "platform/AsciiFold.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tavro::TagMatcher {

namespace {

enum Kind : unsigned { Void = 1, OptionalEnd = 2, OptionalStart = 4, RawText = 8 };

// What each ASCII character is to the scanner, looked up once per character; other characters
// ask QChar.
enum CharClass : unsigned char { NameChar = 1, Blank = 2 };
constexpr auto kAscii = [] {
    std::array<unsigned char, 128> table{};
    for (int c = 0; c < 128; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == ':' || c == '.')
            table[c] |= NameChar;
        if (c == ' ' || (c >= 9 && c <= 13))
            table[c] |= Blank;
    }
    return table;
}();

inline bool isNameChar(char16_t c)
{
    return c < 128 ? (kAscii[c] & NameChar) : QChar::isLetterOrNumber(c);
}

inline bool isBlank(char16_t c)
{
    return c < 128 ? (kAscii[c] & Blank) : QChar::isSpace(c);
}

/// A small open-addressing map from name keys (never 0) to counts or kinds: one lookup per tag,
/// without the allocations a string-keyed map makes.
class KeyMap
{
public:
    KeyMap() : m_slots(64) {}

    unsigned value(std::uint64_t key) const
    {
        for (std::size_t at = slotOf(key);; at = (at + 1) & (m_slots.size() - 1)) {
            if (m_slots[at].key == key)
                return m_slots[at].value;
            if (m_slots[at].key == 0)
                return 0;
        }
    }

    unsigned &operator[](std::uint64_t key)
    {
        if (2 * (m_used + 1) > m_slots.size())
            grow();
        std::size_t at = slotOf(key);
        for (; m_slots[at].key != 0; at = (at + 1) & (m_slots.size() - 1))
            if (m_slots[at].key == key)
                return m_slots[at].value;
        ++m_used;
        m_slots[at].key = key;
        return m_slots[at].value;
    }

private:
    struct Slot
    {
        std::uint64_t key = 0;
        unsigned value = 0;
    };
    std::size_t slotOf(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
    }
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        m_used = 0;
        for (const Slot &s : old)
            if (s.key != 0)
                (*this)[s.key] = s.value;
    }
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

/// Gives each folded name a key: a name of up to ten ASCII name characters is its own key, six
/// bits a character; any other gets a number of its own (high bit set).
class NameKeys
{
public:
    std::uint64_t key(const char16_t *name, int length)
    {
        if (length <= 10) {
            std::uint64_t k = 0;
            int i = 0;
            for (; i < length; ++i) {
                const unsigned c = code(asciiFold(name[i]));
                if (c == 0)
                    break;
                k = (k << 6) | c;
            }
            if (i == length)
                return k;
        }
        std::u16string folded(name, static_cast<std::size_t>(length));
        for (char16_t &c : folded)
            c = asciiFold(c);
        const auto [it, added] = m_others.try_emplace(std::move(folded), (1ull << 63) | m_others.size());
        return it->second;
    }

private:
    static unsigned code(char16_t c)
    {
        if (c >= u'a' && c <= u'z')
            return c - u'a' + 1;
        if (c >= u'0' && c <= u'9')
            return c - u'0' + 27;
        switch (c) {
        case u'-': return 37;
        case u'_': return 38;
        case u':': return 39;
        case u'.': return 40;
        default: return 0;
        }
    }
    std::unordered_map<std::u16string, std::uint64_t> m_others;
};

const KeyMap &kinds()
{
    static const KeyMap map = [] {
        KeyMap m;
        NameKeys keys;
        const auto add = [&](std::initializer_list<const char16_t *> names, unsigned kind) {
            for (const char16_t *name : names)
                m[keys.key(name, static_cast<int>(std::char_traits<char16_t>::length(name)))] |= kind;
        };
        add({u"area", u"base", u"basefont", u"bgsound", u"br", u"col", u"embed", u"frame", u"hr", u"img", u"input",
             u"isindex", u"keygen", u"link", u"meta", u"param", u"source", u"track", u"wbr"},
            Void);
        add({u"html", u"head", u"body", u"p", u"li", u"dt", u"dd", u"option", u"optgroup", u"tr", u"td", u"th",
             u"thead", u"tbody", u"tfoot", u"colgroup", u"caption", u"rt", u"rp"},
            OptionalEnd);
        add({u"html", u"head", u"body", u"tbody", u"colgroup"}, OptionalStart);
        add({u"script", u"style"}, RawText);
        return m;
    }();
    return map;
}

int nameLength(QStringView text, const Tag &tag)
{
    const int from = tag.start + (tag.closing ? 2 : 1);
    int at = from;
    while (at < text.size() && isNameChar(text[at].unicode()))
        ++at;
    return at - from;
}

} // namespace

Result match(QStringView text)
{
    Result result;
    std::vector<Tag> &tags = result.tags;
    std::vector<int> &problems = result.problems;
    const char16_t *s = text.utf16();
    const int n = static_cast<int>(text.size());
    // Room for a tag every eight characters, more than markup has; pages not written to cost nothing.
    tags.reserve(static_cast<std::size_t>(n / 8 + 16));
    const KeyMap &kindOf = kinds();
    NameKeys names;
    KeyMap openCount; // how many elements of each name are on the stack
    struct Open
    {
        int tag;
        std::uint64_t key;
        unsigned kind;
    };
    std::vector<Open> stack;

    for (int i = 0; i < n;) {
        const qsizetype lt = text.indexOf(u'<', i);
        if (lt < 0 || lt + 1 >= n)
            break;
        i = static_cast<int>(lt);
        const char16_t next = s[i + 1];
        if (next == u'!' && i + 3 < n && s[i + 2] == u'-' && s[i + 3] == u'-') {
            const qsizetype end = text.indexOf(u"-->", i + 4);
            i = end < 0 ? n : static_cast<int>(end) + 3;
            continue;
        }
        if (next == u'!' || next == u'?') {
            const qsizetype end = text.indexOf(u'>', i + 1);
            i = end < 0 ? n : static_cast<int>(end) + 1;
            continue;
        }
        if (next != u'/' && !QChar::isLetter(next)) {
            ++i; // a lone "<" is text
            continue;
        }

        // A tag: its name, then its attributes up to the ">" or "/>".
        const int start = i;
        const bool closing = next == u'/';
        int p = i + (closing ? 2 : 1);
        const int nameStart = p;
        while (p < n && isNameChar(s[p]))
            ++p;
        const int nameEnd = p;
        bool ended = false;
        bool selfClosed = false;
        while (p < n) {
            const char16_t c = s[p];
            if (isBlank(c)) {
                ++p;
            } else if (c == u'>') {
                ++p;
                ended = true;
                break;
            } else if (c == u'/' && p + 1 < n && s[p + 1] == u'>') {
                p += 2;
                ended = selfClosed = true;
                break;
            } else if (c == u'"' || c == u'\'') {
                const qsizetype close = text.indexOf(QChar(c), p + 1);
                p = close < 0 ? n : static_cast<int>(close) + 1;
            } else if (c == u'=') {
                ++p;
                if (p < n && s[p] != u'"' && s[p] != u'\'' && !isBlank(s[p]) && s[p] != u'>')
                    while (p < n && !isBlank(s[p]) && s[p] != u'>')
                        ++p;
            } else if (c == u'<') {
                break; // left open: the next tag starts here
            } else {
                const int from = p;
                while (p < n && !isBlank(s[p]) && s[p] != u'=' && s[p] != u'>' && s[p] != u'<'
                       && !(s[p] == u'/' && p + 1 < n && s[p + 1] == u'>'))
                    ++p;
                if (p == from)
                    ++p;
            }
        }
        int end = p;
        if (!ended)
            while (end > nameEnd && isBlank(s[end - 1]))
                --end;
        i = p;
        if (nameEnd == nameStart || selfClosed)
            continue;
        const std::uint64_t key = names.key(s + nameStart, nameEnd - nameStart);
        const unsigned kind = kindOf.value(key);
        if (kind & Void)
            continue;

        const int index = static_cast<int>(tags.size());
        tags.push_back({start, end - start, -1, closing, false});
        if (!closing) {
            stack.push_back({index, key, kind});
            ++openCount[key];
            if ((kind & RawText) && ended) {
                // The content is text up to "</" + this name, not followed by a name character.
                const int length = nameEnd - nameStart;
                for (qsizetype at = text.indexOf(u"</", i);; at = text.indexOf(u"</", at + 2)) {
                    if (at < 0) {
                        i = n;
                        break;
                    }
                    const int q = static_cast<int>(at) + 2;
                    if (q + length > n)
                        continue;
                    bool same = true;
                    for (int k = 0; k < length && same; ++k)
                        same = asciiFold(s[q + k]) == asciiFold(s[nameStart + k]);
                    if (same && (q + length == n || !isNameChar(s[q + length]))) {
                        i = static_cast<int>(at);
                        break;
                    }
                }
            }
            continue;
        }
        if (openCount.value(key) == 0) {
            if (!(kind & OptionalStart)) {
                tags[index].problem = true;
                problems.push_back(index);
            }
            continue;
        }
        for (;;) {
            const Open open = stack.back();
            stack.pop_back();
            --openCount[open.key];
            if (open.key == key) {
                tags[open.tag].partner = index;
                tags[index].partner = open.tag;
                break;
            }
            if (!(open.kind & OptionalEnd)) {
                tags[open.tag].problem = true;
                problems.push_back(open.tag);
            }
        }
    }
    for (const Open &open : stack)
        if (!(open.kind & OptionalEnd)) {
            tags[open.tag].problem = true;
            problems.push_back(open.tag);
        }
    std::sort(problems.begin(), problems.end());
    return result;
}

QString displayName(QStringView text, const Tag &tag)
{
    QString name = text.mid(tag.start + (tag.closing ? 2 : 1), nameLength(text, tag)).toString();
    for (QChar &c : name)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return name;
}

QString problemText(QStringView text, const Tag &tag, int line)
{
    const QString name = displayName(text, tag);
    const QString self = (tag.closing ? QStringLiteral("</") : QStringLiteral("<")) + name + u'>';
    const QString other = (tag.closing ? QStringLiteral("<") : QStringLiteral("</")) + name + u'>';
    const QString where = line > 0 ? QStringLiteral(" at line %1").arg(line) : QString();
    return self + where + QStringLiteral(" has no ") + other;
}

int tagAt(const Result &result, int position)
{
    const auto &tags = result.tags;
    const auto after = std::upper_bound(tags.begin(), tags.end(), position,
                                        [](int p, const Tag &t) { return p < t.start; });
    if (after == tags.begin())
        return -1;
    const auto it = after - 1;
    return position <= it->end() ? static_cast<int>(it - tags.begin()) : -1;
}

int enclosingStart(const Result &result, int position)
{
    const auto &tags = result.tags;
    auto it = std::upper_bound(tags.begin(), tags.end(), position, [](int p, const Tag &t) { return p < t.start; });
    // Paired elements nest, so the first one found going back that ends after the position is
    // the innermost.
    while (it != tags.begin()) {
        --it;
        if (!it->closing && it->partner >= 0 && it->end() <= position && tags[it->partner].start >= position)
            return static_cast<int>(it - tags.begin());
    }
    return -1;
}

} // namespace tavro::TagMatcher
