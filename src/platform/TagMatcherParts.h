#pragma once

// What the tag matcher's files share: the keys and kinds of names, and the tokenizer's scanning.

#include "TagMatcher.h"

#include "platform/AsciiFold.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavro::TagMatcher::detail {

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

enum Kind : unsigned {
    Void = 1u << 0,
    OptionalEnd = 1u << 1,   // "generate implied end tags" pops it, or its end may be left out
    OptionalStart = 1u << 2, // its start tag may be left out
    RawText = 1u << 3,       // style, xmp, iframe, noembed, noframes
    Rcdata = 1u << 4,        // title, textarea
    ScriptData = 1u << 5,
    ClosesP = 1u << 6,       // its start tag ends an open p
    Special = 1u << 7,
    Formatting = 1u << 8,
    Heading = 1u << 9,
    ScopeEdge = 1u << 10,    // bounds the default scope
    TableEdge = 1u << 11,    // bounds the table scope
    ModeElement = 1u << 12,  // decides how tags inside it are read (tables, cells, select, ...)
    Marker = 1u << 13,       // formatting elements do not reopen across it
    Breakout = 1u << 14,     // leaves svg and math
    TablePart = 1u << 15,    // caption, colgroup, col, tbody, thead, tfoot, tr, td, th
    BlockEnd = 1u << 16,     // an end tag that closes its element in the default scope
    Reconstruct = 1u << 17,  // its start tag reopens the formatting elements crossed before it
    HeadContent = 1u << 18,  // may stand in the head
    Plaintext = 1u << 19,
};

/// The key of a short ASCII name, as NameKeys gives it.
constexpr std::uint64_t K(const char *name)
{
    std::uint64_t k = 0;
    for (; *name; ++name) {
        const char c = *name;
        const unsigned code = c >= 'a' && c <= 'z' ? c - 'a' + 1 : c >= '0' && c <= '9' ? c - '0' + 27 : c == '-' ? 37 : 0;
        k = (k << 6) | code;
    }
    return k;
}

// Names longer than ten characters that the rules need get the first numbers of their own.
constexpr std::uint64_t kForeignObject = (1ull << 63) | 0;
constexpr std::uint64_t kAnnotationXml = (1ull << 63) | 1;

enum Namespace : unsigned char { Html, Svg, MathMl };

/// Gives each folded name a key: a name of up to ten ASCII name characters is its own key, six
/// bits a character; any other gets a number of its own (high bit set).
class NameKeys
{
public:
    NameKeys()
    {
        m_others.try_emplace(u"foreignobject", kForeignObject);
        m_others.try_emplace(u"annotation-xml", kAnnotationXml);
    }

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

/// The kinds of the names the rules know, by key.
const KeyMap &kinds();

// The tokenizer's blanks: tab, line feed, form feed, carriage return (read as a line feed) and space.
inline bool isWhite(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f';
}

inline bool isAsciiAlpha(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// The end of a tag whose name starts at `p`, read the way the tokenizer reads it: -1 when the
/// text ends inside it (the tokenizer drops such a tag).
inline int tagEnd(const char16_t *s, int n, int p, int *nameEnd, bool *selfClosing)
{
    while (p < n && !isWhite(s[p]) && s[p] != u'/' && s[p] != u'>')
        ++p;
    *nameEnd = p;
    enum { BeforeName, Name, AfterName, BeforeValue } state = BeforeName;
    while (p < n) {
        const char16_t c = s[p];
        switch (state) {
        case BeforeName:
            if (c == u'>')
                return p + 1;
            if (c == u'/') {
                if (p + 1 < n && s[p + 1] == u'>') {
                    *selfClosing = true;
                    return p + 2;
                }
            } else if (!isWhite(c)) {
                state = Name; // even "=": it starts a name here
            }
            ++p;
            break;
        case Name:
        case AfterName:
            if (c == u'>')
                return p + 1;
            if (c == u'/') {
                state = BeforeName;
                continue;
            }
            if (c == u'=')
                state = BeforeValue;
            else if (isWhite(c))
                state = AfterName;
            else
                state = Name; // a quote or "<" in a name is part of it
            ++p;
            break;
        case BeforeValue:
            if (isWhite(c)) {
                ++p;
            } else if (c == u'"' || c == u'\'') {
                const char16_t *close = std::char_traits<char16_t>::find(s + p + 1, n - p - 1, c);
                if (!close)
                    return -1;
                p = static_cast<int>(close - s) + 1;
                state = BeforeName;
            } else if (c == u'>') {
                return p + 1;
            } else {
                while (p < n && !isWhite(s[p]) && s[p] != u'>')
                    ++p;
                state = BeforeName;
            }
            break;
        }
    }
    return -1;
}

/// True when an end tag of the `length` characters at `name` starts at `at` ("</" + the name in
/// any case + a blank, "/" or ">").
bool endTagAt(const char16_t *s, int n, int at, const char16_t *name, int length);

/// Where the text of a raw text or RCDATA element that starts at `from` ends: its end tag, or n.
int rawTextEnd(QStringView text, int from, const char16_t *name, int length);

/// Where a script's text that starts at `from` ends, through the tokenizer's script states: a
/// "<!--" escape, and within it a "<script" that makes the next "</script>" text.
int scriptEnd(QStringView text, int from);

/// The length of a tag's name as written.
int nameLength(QStringView text, const Tag &tag);

} // namespace tavro::TagMatcher::detail
