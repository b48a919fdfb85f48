#include "TagMatcher.h"

#include "platform/AsciiFold.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tavro::TagMatcher {

namespace {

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

const KeyMap &kinds()
{
    static const KeyMap map = [] {
        KeyMap m;
        NameKeys keys;
        const auto add = [&](std::initializer_list<const char16_t *> names, unsigned kind) {
            for (const char16_t *name : names)
                m[keys.key(name, static_cast<int>(std::char_traits<char16_t>::length(name)))] |= kind;
        };
        add({u"area", u"base", u"basefont", u"bgsound", u"br", u"col", u"embed", u"frame", u"hr", u"img", u"image",
             u"input", u"isindex", u"keygen", u"link", u"meta", u"param", u"source", u"track", u"wbr"},
            Void);
        add({u"html", u"head", u"body", u"p", u"li", u"dt", u"dd", u"option", u"optgroup", u"tr", u"td", u"th",
             u"thead", u"tbody", u"tfoot", u"colgroup", u"caption", u"rb", u"rt", u"rtc", u"rp"},
            OptionalEnd);
        add({u"html", u"head", u"body", u"tbody", u"colgroup"}, OptionalStart);
        add({u"style", u"xmp", u"iframe", u"noembed", u"noframes"}, RawText);
        add({u"title", u"textarea"}, Rcdata);
        add({u"script"}, ScriptData);
        add({u"plaintext"}, Plaintext);
        add({u"address", u"article", u"aside", u"blockquote", u"center", u"details", u"dialog", u"dir", u"div",
             u"dl", u"fieldset", u"figcaption", u"figure", u"footer", u"header", u"hgroup", u"main", u"menu",
             u"nav", u"ol", u"p", u"search", u"section", u"summary", u"ul", u"h1", u"h2", u"h3", u"h4", u"h5",
             u"h6", u"pre", u"listing", u"form", u"plaintext", u"xmp", u"hr"},
            ClosesP);
        add({u"address", u"applet", u"area", u"article", u"aside", u"base", u"basefont", u"bgsound", u"blockquote",
             u"body", u"br", u"button", u"caption", u"center", u"col", u"colgroup", u"dd", u"details", u"dir",
             u"div", u"dl", u"dt", u"embed", u"fieldset", u"figcaption", u"figure", u"footer", u"form", u"frame",
             u"frameset", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"head", u"header", u"hgroup", u"hr", u"html",
             u"iframe", u"img", u"input", u"keygen", u"li", u"link", u"listing", u"main", u"marquee", u"menu",
             u"meta", u"nav", u"noembed", u"noframes", u"noscript", u"object", u"ol", u"p", u"param",
             u"plaintext", u"pre", u"script", u"search", u"section", u"select", u"source", u"style", u"summary",
             u"table", u"tbody", u"td", u"template", u"textarea", u"tfoot", u"th", u"thead", u"title", u"tr",
             u"track", u"ul", u"wbr", u"xmp"},
            Special);
        add({u"a", u"b", u"big", u"code", u"em", u"font", u"i", u"nobr", u"s", u"small", u"strike", u"strong",
             u"tt", u"u"},
            Formatting);
        add({u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"}, Heading);
        add({u"applet", u"caption", u"html", u"table", u"td", u"th", u"marquee", u"object", u"template"}, ScopeEdge);
        add({u"html", u"table", u"template"}, TableEdge);
        add({u"select", u"td", u"th", u"tr", u"tbody", u"thead", u"tfoot", u"caption", u"colgroup", u"table",
             u"template"},
            ModeElement);
        add({u"applet", u"marquee", u"object", u"td", u"th", u"caption", u"template"}, Marker);
        add({u"b", u"big", u"blockquote", u"body", u"br", u"center", u"code", u"dd", u"div", u"dl", u"dt", u"em",
             u"embed", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"head", u"hr", u"i", u"img", u"li", u"listing",
             u"menu", u"meta", u"nobr", u"ol", u"p", u"pre", u"ruby", u"s", u"small", u"span", u"strong",
             u"strike", u"sub", u"sup", u"table", u"tt", u"u", u"ul", u"var"},
            Breakout);
        add({u"caption", u"colgroup", u"col", u"tbody", u"thead", u"tfoot", u"tr", u"td", u"th"}, TablePart);
        add({u"address", u"article", u"aside", u"blockquote", u"button", u"center", u"details", u"dialog", u"dir",
             u"div", u"dl", u"fieldset", u"figcaption", u"figure", u"footer", u"header", u"hgroup", u"listing",
             u"main", u"menu", u"nav", u"ol", u"pre", u"search", u"section", u"summary", u"ul", u"applet",
             u"marquee", u"object", u"dd", u"dt"},
            BlockEnd);
        add({u"base", u"basefont", u"bgsound", u"link", u"meta", u"title", u"noframes", u"style", u"script",
             u"noscript", u"template", u"head"},
            HeadContent);
        return m;
    }();
    return map;
}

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
int tagEnd(const char16_t *s, int n, int p, int *nameEnd, bool *selfClosing)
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
bool endTagAt(const char16_t *s, int n, int at, const char16_t *name, int length)
{
    const int q = at + 2;
    if (q + length >= n || s[at] != u'<' || s[at + 1] != u'/')
        return false;
    for (int k = 0; k < length; ++k)
        if (asciiFold(s[q + k]) != asciiFold(name[k]))
            return false;
    const char16_t after = s[q + length];
    return isWhite(after) || after == u'/' || after == u'>';
}

/// Where the text of a raw text or RCDATA element that starts at `from` ends: its end tag, or n.
int rawTextEnd(QStringView text, int from, const char16_t *name, int length)
{
    const char16_t *s = text.utf16();
    const int n = static_cast<int>(text.size());
    for (qsizetype at = text.indexOf(u"</", from); at >= 0; at = text.indexOf(u"</", at + 2))
        if (endTagAt(s, n, static_cast<int>(at), name, length))
            return static_cast<int>(at);
    return n;
}

/// Where a script's text that starts at `from` ends, through the tokenizer's script states: a
/// "<!--" escape, and within it a "<script" that makes the next "</script>" text.
int scriptEnd(QStringView text, int from)
{
    const char16_t *s = text.utf16();
    const int n = static_cast<int>(text.size());
    static constexpr char16_t kScript[] = u"script";
    const auto letters = [&](int at) {
        int j = at;
        while (j < n && isAsciiAlpha(s[j]))
            ++j;
        return j;
    };
    const auto isScriptWord = [&](int at, int j) {
        if (j - at != 6 || j >= n || !(isWhite(s[j]) || s[j] == u'/' || s[j] == u'>'))
            return false;
        for (int k = 0; k < 6; ++k)
            if (asciiFold(s[at + k]) != kScript[k])
                return false;
        return true;
    };
    enum { Data, Escaped, EscapedDash, EscapedDashDash, Double, DoubleDash, DoubleDashDash } state = Data;
    int i = from;
    while (i < n) {
        const char16_t c = s[i];
        if (state == Data) {
            const qsizetype lt = text.indexOf(u'<', i);
            if (lt < 0)
                return n;
            i = static_cast<int>(lt);
            if (endTagAt(s, n, i, kScript, 6))
                return i;
            if (i + 3 < n && s[i + 1] == u'!' && s[i + 2] == u'-' && s[i + 3] == u'-') {
                state = EscapedDashDash;
                i += 4;
            } else {
                ++i;
            }
        } else if (state <= EscapedDashDash) {
            if (c == u'-') {
                state = state == Escaped ? EscapedDash : EscapedDashDash;
                ++i;
            } else if (c == u'<') {
                if (endTagAt(s, n, i, kScript, 6))
                    return i;
                const int j = letters(i + 1);
                state = isScriptWord(i + 1, j) ? Double : Escaped;
                i = j > i + 1 ? j : i + 1;
            } else {
                state = c == u'>' && state == EscapedDashDash ? Data : Escaped;
                ++i;
            }
        } else {
            if (c == u'-') {
                state = state == Double ? DoubleDash : DoubleDashDash;
                ++i;
            } else if (c == u'<') {
                state = Double;
                if (i + 1 < n && s[i + 1] == u'/') {
                    const int j = letters(i + 2);
                    if (isScriptWord(i + 2, j))
                        state = Escaped;
                    i = j;
                } else {
                    ++i;
                }
            } else {
                state = c == u'>' && state == DoubleDashDash ? Data : Double;
                ++i;
            }
        }
    }
    return n;
}

int nameLength(QStringView text, const Tag &tag)
{
    const int from = tag.start + (tag.closing ? 2 : 1);
    int at = from;
    while (at < text.size() && !isWhite(text[at].unicode()) && text[at] != u'/' && text[at] != u'>')
        ++at;
    return at - from;
}

/// The stack of open elements and the list of formatting elements that HTML5 reopens, with what
/// each rule asks of them in constant time.
class Builder
{
public:
    Builder(QStringView text, std::vector<Tag> &tags, std::vector<Problem> &problems)
        : m_text(text), m_tags(tags), m_problems(problems)
    {
    }

    struct Open
    {
        int tag;            // index in tags, -1 for an element HTML5 adds itself (a tbody, a tr)
        std::uint64_t key;
        unsigned kind;
        int prevSame;       // the stack index of the next open element of the same name below, -1
        int lastHtml;       // the stack index of the nearest HTML element at or below this one
        int formatting;     // its entry in the formatting list, -1
        int id;             // its name's number (idOf)
        unsigned char ns;
        unsigned char edges;
        bool removed;       // taken out of the middle of the stack: skipped when it is popped
    };
    // The nearest element of a kind is the back of its list of stack indices.
    enum Edge { DefaultScope, ListScope, ButtonScope, TableScope, SpecialElement, ItemEdge, ModeEdge, kEdges };

    std::vector<Open> stack;

    bool empty() const { return stack.empty(); }
    const Open &current() const { return stack.back(); }
    int top(std::uint64_t key) { return m_names[static_cast<std::size_t>(idOf(key))].top; }
    int edge(Edge e) const { return m_edges[e].empty() ? -1 : m_edges[e].back(); }
    /// True when an element of this name is open and no edge of the scope lies above it.
    bool inScope(std::uint64_t key, Edge scope)
    {
        const int at = top(key);
        return at >= 0 && at >= edge(scope);
    }
    const Open *modeElement() const
    {
        const int at = edge(ModeEdge);
        return at < 0 ? nullptr : &stack[static_cast<std::size_t>(at)];
    }

    /// The kind of a name, looked up once per name in a document.
    unsigned kindOf(std::uint64_t key)
    {
        const int id = idOf(key);
        return m_names[static_cast<std::size_t>(id)].kind;
    }

    void push(int tag, std::uint64_t key, unsigned kind, unsigned char ns)
    {
        const int at = static_cast<int>(stack.size());
        const int id = idOf(key);
        Name &name = m_names[static_cast<std::size_t>(id)];
        unsigned char edges = 0;
        if (ns == Html && name.htmlEdges >= 0) {
            edges = static_cast<unsigned char>(name.htmlEdges); // worked out at its first element
        } else if (ns == Html) {
            if (kind & ScopeEdge)
                edges |= 1 << DefaultScope | 1 << ListScope | 1 << ButtonScope;
            if (key == K("ol") || key == K("ul"))
                edges |= 1 << ListScope;
            if (key == K("button"))
                edges |= 1 << ButtonScope;
            if (kind & TableEdge)
                edges |= 1 << TableScope;
            if (kind & Special) {
                edges |= 1 << SpecialElement;
                if (key != K("address") && key != K("div") && key != K("p"))
                    edges |= 1 << ItemEdge;
            }
            if (kind & ModeElement)
                edges |= 1 << ModeEdge;
            name.htmlEdges = edges;
        } else if (integrationPoint(key, ns)) {
            edges |= 1 << DefaultScope | 1 << ListScope | 1 << ButtonScope | 1 << SpecialElement | 1 << ItemEdge;
        }
        for (unsigned e = edges; e; e &= e - 1)
            m_edges[std::countr_zero(e)].push_back(at);
        const int lastHtml = ns == Html ? at : (at > 0 ? stack.back().lastHtml : -1);
        stack.push_back({tag, key, kind, name.top, lastHtml, -1, id, ns, edges, false});
        name.top = at;
        if (ns == Html && (kind & Marker))
            m_formatting.push_back({-1, 0, 0, -1, -1, -1, true, false});
    }

    static bool integrationPoint(std::uint64_t key, unsigned char ns)
    {
        if (ns == Svg)
            return key == kForeignObject || key == K("desc") || key == K("title");
        if (ns == MathMl)
            return key == K("mi") || key == K("mo") || key == K("mn") || key == K("ms") || key == K("mtext")
                   || key == kAnnotationXml;
        return false;
    }

    /// Opens a formatting element: on the stack and in the list HTML5 reopens it from.
    void pushFormatting(int tag, std::uint64_t key, unsigned kind)
    {
        // HTML5 keeps at most three of the same element with the same attributes in the list (since
        // the last marker): the earliest goes. Only the last entries are looked at, so that a page
        // of thousands of unclosed <b>s stays linear.
        constexpr int kLooked = 64;
        int same = 0;
        int earliest = -1;
        const int id = idOf(key);
        QStringView attributes;
        for (int k = static_cast<int>(m_formatting.size()) - 1, looked = 0;
             k >= 0 && looked < kLooked && m_names[static_cast<std::size_t>(id)].inList >= 3; --k, ++looked) {
            const Formatting &f = m_formatting[static_cast<std::size_t>(k)];
            if (f.marker)
                break;
            if (f.removed || f.key != key)
                continue;
            if (attributes.isNull())
                attributes = attributesOf(tag);
            if (attributesOf(f.tag) == attributes) {
                ++same;
                earliest = k;
            }
        }
        if (same >= 3) {
            Formatting &f = m_formatting[static_cast<std::size_t>(earliest)];
            if (f.openAt >= 0)
                stack[static_cast<std::size_t>(f.openAt)].formatting = -1; // it stays open, as any element
            else
                mark(f.tag, Problem::Unclosed); // ended by a tag that crossed it, and now not opened again
            removeFormatting(earliest);
        }
        push(tag, key, kind, Html);
        ++m_names[static_cast<std::size_t>(stack.back().id)].inList;
        stack.back().formatting = static_cast<int>(m_formatting.size());
        m_formatting.push_back({tag, key, kind, static_cast<int>(stack.size()) - 1, -1, stack.back().id, false, false});
    }

    /// Pops the current element; `by` is the tag that ends it without its end tag (-1: the end of
    /// the text or a tag that takes no part).
    void popImplicitly(int by)
    {
        Open open = stack.back();
        popTop();
        if (open.removed || open.tag < 0)
            return;
        if (open.formatting >= 0 && !m_formatting[open.formatting].removed) {
            // HTML5 opens it again where the content goes on: whether its end tag comes decides
            // which tag is marked.
            Formatting &f = m_formatting[open.formatting];
            f.openAt = -1;
            if (f.crossedBy < 0)
                f.crossedBy = by;
            ++m_closedFormatting;
            return;
        }
        if (!(open.kind & OptionalEnd) || open.ns != Html)
            mark(open.tag, Problem::Unclosed);
    }

    /// Pops down to the element at stack index `at` and pairs it with the end tag `end`.
    void popTo(int at, int end)
    {
        while (static_cast<int>(stack.size()) - 1 > at)
            popImplicitly(end);
        pairTop(end);
    }

    /// Pops the current element, which the end tag `end` closes.
    void pairTop(int end)
    {
        forgetFormatting();
        const Open open = stack.back();
        popTop();
        if (open.tag >= 0 && end >= 0) {
            m_tags[static_cast<std::size_t>(open.tag)].partner = end;
            m_tags[static_cast<std::size_t>(end)].partner = open.tag;
        }
    }

    /// Pops the elements whose end tags HTML5 supplies itself (p, li, option, ...), but not `except`.
    void popImpliedEnds(std::uint64_t except = 0)
    {
        while (!stack.empty()) {
            const Open &c = stack.back();
            if (c.ns != Html || c.key == except || !(c.kind & OptionalEnd) || (c.kind & (TablePart | OptionalStart)))
                break;
            popImplicitly(-1);
        }
    }

    /// Takes the element at `at` out of the middle of the stack and pairs it with `end`.
    void removeAt(int at, int end)
    {
        Open &open = stack[static_cast<std::size_t>(at)];
        open.removed = true;
        for (int e = 0; e < kEdges; ++e)
            if (open.edges & (1 << e))
                m_edges[e].erase(std::find(m_edges[e].begin(), m_edges[e].end(), at));
        open.edges = 0;
        if (m_names[static_cast<std::size_t>(open.id)].top == at) {
            m_names[static_cast<std::size_t>(open.id)].top = open.prevSame;
        } else {
            // another element of its name is open above: it skips this one
            for (int k = at + 1; k < static_cast<int>(stack.size()); ++k)
                if (stack[static_cast<std::size_t>(k)].prevSame == at) {
                    stack[static_cast<std::size_t>(k)].prevSame = open.prevSame;
                    break;
                }
        }
        if (open.formatting >= 0)
            removeFormatting(open.formatting);
        open.formatting = -1;
        if (open.tag >= 0 && end >= 0) {
            m_tags[static_cast<std::size_t>(open.tag)].partner = end;
            m_tags[static_cast<std::size_t>(end)].partner = open.tag;
        }
        dropRemovedTop();
    }

    // --- the list of formatting elements

    struct Formatting
    {
        int tag;
        std::uint64_t key;
        unsigned kind;
        int openAt;    // its stack index while open, -1 while HTML5 would reopen it
        int crossedBy; // the tag that ended it without its end tag, -1
        int id;        // its name's number
        bool marker;
        bool removed;
    };

    /// A tag's attributes as written, for comparing two tags.
    QStringView attributesOf(int tag) const
    {
        const Tag &t = m_tags[static_cast<std::size_t>(tag)];
        const int from = t.start + 1 + nameLength(m_text, t);
        QStringView a = m_text.mid(from, std::max(0, t.end() - 1 - from)).trimmed();
        if (a.endsWith(u'/'))
            a = a.chopped(1).trimmed();
        return a;
    }

    /// The formatting element of this name after the last marker, or -1.
    int formattingOf(std::uint64_t key)
    {
        // A name with no entry answers at once: a stray </i> under thousands of open <b>s costs nothing.
        if (m_names[static_cast<std::size_t>(idOf(key))].inList == 0)
            return -1;
        for (int k = static_cast<int>(m_formatting.size()) - 1; k >= 0; --k) {
            const Formatting &f = m_formatting[static_cast<std::size_t>(k)];
            if (f.marker)
                return -1;
            if (!f.removed && f.key == key)
                return k;
        }
        return -1;
    }
    Formatting &formatting(int k) { return m_formatting[static_cast<std::size_t>(k)]; }

    void removeFormatting(int k)
    {
        Formatting &f = m_formatting[static_cast<std::size_t>(k)];
        if (!f.removed && !f.marker) {
            --m_names[static_cast<std::size_t>(f.id)].inList;
            if (f.openAt < 0)
                --m_closedFormatting;
        }
        f.removed = true;
        while (!m_formatting.empty() && m_formatting.back().removed)
            m_formatting.pop_back();
    }

    /// Takes the current element's entry out of the list: it ends like any other element.
    void forgetFormatting()
    {
        Open &open = stack.back();
        if (open.formatting >= 0)
            removeFormatting(open.formatting);
        open.formatting = -1;
    }

    /// True when some formatting element waits to be opened again.
    bool reopenPending() const { return m_closedFormatting > 0; }

    /// Opens again the formatting elements that HTML5 reopens before content.
    void reopen()
    {
        if (m_closedFormatting == 0 || m_formatting.empty())
            return;
        int k = static_cast<int>(m_formatting.size());
        while (k > 0 && !m_formatting[static_cast<std::size_t>(k - 1)].marker
               && (m_formatting[static_cast<std::size_t>(k - 1)].removed
                   || m_formatting[static_cast<std::size_t>(k - 1)].openAt < 0))
            --k;
        for (; k < static_cast<int>(m_formatting.size()); ++k) {
            Formatting f = m_formatting[static_cast<std::size_t>(k)];
            if (f.removed || f.marker)
                continue;
            push(f.tag, f.key, f.kind, Html);
            stack.back().formatting = k;
            m_formatting[static_cast<std::size_t>(k)].openAt = static_cast<int>(stack.size()) - 1;
            --m_closedFormatting;
        }
    }

    /// The formatting elements left waiting when a marker element (a cell, ...) or the text ends.
    void dropWaiting(bool toMarker)
    {
        while (!m_formatting.empty()) {
            const Formatting f = m_formatting.back();
            m_formatting.pop_back();
            if (f.marker) {
                if (toMarker)
                    return;
                continue;
            }
            if (!f.removed) {
                --m_names[static_cast<std::size_t>(f.id)].inList;
                if (f.openAt < 0) {
                    --m_closedFormatting;
                    mark(f.tag, Problem::Unclosed);
                }
            }
        }
    }

    void mark(int tag, Problem::Kind kind, int other = -1)
    {
        if (tag < 0)
            return;
        Tag &t = m_tags[static_cast<std::size_t>(tag)];
        if (t.problem) {
            // A start tag that crossed an element and is left open itself: the second says more.
            const auto crossing = m_crossing.find(tag);
            if (kind == Problem::Unclosed && crossing != m_crossing.end()) {
                m_problems[crossing->second] = {tag, kind, -1};
                m_crossing.erase(crossing);
            }
            return;
        }
        t.problem = true;
        if (kind == Problem::Crosses && !t.closing)
            m_crossing.emplace(tag, m_problems.size());
        m_problems.push_back({tag, kind, other});
    }

private:
    void popTop()
    {
        const Open &open = stack.back();
        const int at = static_cast<int>(stack.size()) - 1;
        for (unsigned e = open.edges; e; e &= e - 1)
            m_edges[std::countr_zero(e)].pop_back();
        if (!open.removed)
            m_names[static_cast<std::size_t>(open.id)].top = open.prevSame;
        if (open.formatting >= 0 && !m_formatting[static_cast<std::size_t>(open.formatting)].removed)
            m_formatting[static_cast<std::size_t>(open.formatting)].openAt = -1;
        const bool marker = open.ns == Html && (open.kind & Marker);
        stack.pop_back();
        if (marker)
            dropWaiting(true);
        (void)at;
        dropRemovedTop();
    }

    // An element taken out of the middle goes when it comes to the top.
    void dropRemovedTop()
    {
        while (!stack.empty() && stack.back().removed) {
            const Open &dead = stack.back();
            for (int e = 0; e < kEdges; ++e)
                if (dead.edges & (1 << e))
                    m_edges[e].pop_back();
            stack.pop_back();
        }
    }

    QStringView m_text;
    std::vector<Tag> &m_tags;
    std::vector<Problem> &m_problems;
    /// A small number for each name, so that the topmost open element of a name is an index away.
    int idOf(std::uint64_t key)
    {
        if (key == m_lastKey)
            return m_lastId;
        unsigned &id = m_ids[key];
        if (id == 0) {
            m_names.push_back({-1, kinds().value(key), -1, 0});
            id = static_cast<unsigned>(m_names.size());
        }
        m_lastKey = key;
        m_lastId = static_cast<int>(id) - 1;
        return m_lastId;
    }
    KeyMap m_ids;
    struct Name
    {
        int top;       // the stack index of the topmost open element of the name, -1
        unsigned kind;
        int htmlEdges; // the edges an HTML element of the name is, -1 until worked out
        int inList;    // its entries in the list of formatting elements
    };
    std::vector<Name> m_names;
    std::uint64_t m_lastKey = 0;
    int m_lastId = -1;
    std::vector<int> m_edges[kEdges];
    std::vector<Formatting> m_formatting;
    std::unordered_map<int, std::size_t> m_crossing; // start tags marked as crossing: their problem
    int m_closedFormatting = 0; // entries of the list not removed and not open
};

} // namespace

Result match(QStringView text, std::vector<Token> *tokens)
{
    Result result;
    std::vector<Tag> &tags = result.tags;
    const char16_t *s = text.utf16();
    const int n = static_cast<int>(text.size());
    // Room for a tag every eight characters, more than markup has; pages not written to cost nothing.
    tags.reserve(static_cast<std::size_t>(n / 8 + 16));
    const KeyMap &kindOf = kinds();
    NameKeys names;
    Builder b(text, tags, result.problems);
    auto &stack = b.stack;

    bool doctype = false;     // a DOCTYPE came first: tables end paragraphs
    bool started = false;     // a tag or text came: a DOCTYPE or <html> now is late
    bool headSeen = false;    // the head was opened, or is past
    bool bodyStarted = false; // the body's content began
    int textFrom = 0;         // where the text since the last tag starts, -1 when it is no content
    bool inForm = false;      // a form was opened and not ended: a form inside it is ignored

    // The text between two tags: content that starts the body, and before which HTML5 reopens
    // the formatting elements it closed.
    const auto text_ = [&](int from, int to) {
        if (from < 0 || from >= to || (bodyStarted && !b.reopenPending()))
            return;
        const Builder::Open *mode = b.modeElement();
        const bool inTable = mode && (mode->key == K("table") || mode->key == K("tbody") || mode->key == K("thead")
                                      || mode->key == K("tfoot") || mode->key == K("tr"));
        bool white = true;
        for (int k = from; k < to && white; ++k)
            white = isWhite(s[k]);
        if (white && (!bodyStarted || inTable))
            return;
        if (!white)
            started = true;
        if (!bodyStarted && !white) {
            bodyStarted = headSeen = true;
            if (!stack.empty() && stack.back().key == K("head"))
                b.popImplicitly(-1);
        }
        if (!stack.empty() && stack.back().ns != Html)
            return;
        b.reopen();
    };

    for (int i = 0; i < n;) {
        // Qt's own character search, called directly: QStringView::indexOf goes through a general
        // substring search first.
        const int lt = static_cast<int>(QtPrivate::qustrchr(text.mid(i), u'<') - s);
        if (lt + 1 >= n)
            break;
        const char16_t next = s[lt + 1];
        const bool closing = next == u'/';
        if (next == u'!' || next == u'?' || (closing && (lt + 2 >= n || !isAsciiAlpha(s[lt + 2])))) {
            text_(textFrom, static_cast<int>(lt));
            i = static_cast<int>(lt);
            if (next == u'!' && i + 3 < n && s[i + 2] == u'-' && s[i + 3] == u'-') {
                // A comment: "<!-->" and "<!--->" end at once, others at "-->" or "--!>".
                int at = i + 4;
                if (at < n && s[at] == u'>')
                    at += 1;
                else if (at + 1 < n && s[at] == u'-' && s[at + 1] == u'>')
                    at += 2;
                else
                    for (qsizetype dash = text.indexOf(u"--", at);; dash = text.indexOf(u"--", dash + 1)) {
                        if (dash < 0) {
                            at = n;
                            break;
                        }
                        if (dash + 2 < n && s[dash + 2] == u'>') {
                            at = static_cast<int>(dash) + 3;
                            break;
                        }
                        if (dash + 3 < n && s[dash + 2] == u'!' && s[dash + 3] == u'>') {
                            at = static_cast<int>(dash) + 4;
                            break;
                        }
                    }
                i = at;
            } else if (closing && s[i + 2] == u'>') {
                i += 3; // "</>" is nothing
            } else if (closing && i + 2 >= n) {
                i = n;
            } else {
                const bool cdata = next == u'!' && !stack.empty() && stack.back().ns != Html
                                   && text.mid(i + 2).startsWith(u"[CDATA[");
                if (!started && next == u'!' && text.mid(i + 2).startsWith(u"doctype", Qt::CaseInsensitive))
                    doctype = true;
                const qsizetype end = cdata ? text.indexOf(u"]]>", i + 9) : text.indexOf(u'>', i + 2);
                i = end < 0 ? n : static_cast<int>(end) + (cdata ? 3 : 1);
            }
            if (textFrom >= 0)
                textFrom = i;
            continue;
        }
        if (!closing && !isAsciiAlpha(next)) {
            i = static_cast<int>(lt) + 1; // a lone "<" is text
            continue;
        }

        // A tag: its name, then its attributes up to the ">".
        const int start = static_cast<int>(lt);
        const int nameStart = start + (closing ? 2 : 1);
        int nameEnd = nameStart;
        bool selfClosing = false;
        const int end = tagEnd(s, n, nameStart, &nameEnd, &selfClosing);
        if (end < 0)
            break; // the text ends inside it: no tag
        text_(textFrom, start);
        textFrom = end;
        i = end;
        started = true;
        const std::uint64_t key = names.key(s + nameStart, nameEnd - nameStart);
        unsigned kind = b.kindOf(key);
        const auto add = [&] {
            tags.push_back({start, end - start, -1, closing, false});
            return static_cast<int>(tags.size()) - 1;
        };
        int index = -1;

        if (closing) {
            index = add();
            // The end tag of the current element closes it, whatever the rules (but the body's and
            // the page's, which stay open): the common case, taken first.
            if (!stack.empty() && stack.back().key == key && key != K("body") && key != K("html") && !(kind & Void)
                && (!(kind & Formatting) || stack.back().formatting == b.formattingOf(key))) {
                if (key == K("form"))
                    inForm = false;
                else if (key == K("head"))
                    headSeen = true;
                // a formatting element that HTML5 opened again after a tag crossed it: that tag is marked
                if (const int f = stack.back().formatting; f >= 0 && b.formatting(f).crossedBy >= 0)
                    b.mark(b.formatting(f).crossedBy, Problem::Crosses, b.formatting(f).tag);
                b.pairTop(index);
                if (tokens)
                    tokens->push_back({start, end - start, true, index});
                continue;
            }
            // Inside svg and math an end tag closes the foreign element of its name, if one is
            // open above the nearest HTML element.
            if (!stack.empty() && stack.back().ns != Html) {
                const int at = b.top(key);
                if (at >= 0 && at > stack.back().lastHtml) {
                    b.popTo(at, index);
                    if (tokens)
                        tokens->push_back({start, end - start, true, index});
                    continue;
                }
            }
            if (key != K("colgroup") && key != K("col") && !stack.empty() && stack.back().key == K("colgroup"))
                b.popImplicitly(-1); // a column group holds nothing but columns
            const Builder::Open *mode = b.modeElement();
            const std::uint64_t modeKey = mode ? mode->key : 0;
            const bool inCell = modeKey == K("td") || modeKey == K("th");
            const bool inTableBody = modeKey == K("table") || modeKey == K("tbody") || modeKey == K("thead")
                                     || modeKey == K("tfoot") || modeKey == K("tr");
            // An end tag that cannot close its element: ignored, and marked.
            const auto ignored = [&](Builder::Edge scope) {
                const int open = b.top(key);
                if (open >= 0 && b.edge(scope) > open)
                    b.mark(index, Problem::OutOfScope, stack[static_cast<std::size_t>(b.edge(scope))].tag);
                else
                    b.mark(index, Problem::Stray);
            };
            const auto closeIn = [&](Builder::Edge scope) {
                if (b.inScope(key, scope)) {
                    b.popImpliedEnds(key);
                    b.popTo(b.top(key), index);
                } else {
                    ignored(scope);
                }
            };
            if (kind & Void) {
                b.mark(index, Problem::VoidEnd);
            } else if (key == K("html") || key == K("body")) {
                // The body stays open: what follows it is still read as its content. Where HTML5
                // ignores these end tags (in a table) that changes nothing, so they are not marked.
                if (b.top(key) >= 0 && !inCell && !inTableBody) {
                    Tag &open = tags[static_cast<std::size_t>(stack[static_cast<std::size_t>(b.top(key))].tag)];
                    if (open.partner < 0) {
                        open.partner = index;
                        tags[static_cast<std::size_t>(index)].partner = stack[static_cast<std::size_t>(b.top(key))].tag;
                    }
                }
                if (key == K("body"))
                    bodyStarted = headSeen = true;
            } else if (key == K("head")) {
                if (b.top(key) >= 0)
                    b.popTo(b.top(key), index);
                else if (headSeen || bodyStarted)
                    b.mark(index, Problem::Stray);
                headSeen = true;
            } else if (key == K("p")) {
                closeIn(Builder::ButtonScope);
            } else if (key == K("li")) {
                closeIn(Builder::ListScope);
            } else if (kind & Heading) {
                int open = -1;
                for (const char *h : {"h1", "h2", "h3", "h4", "h5", "h6"})
                    if (b.inScope(K(h), Builder::DefaultScope))
                        open = std::max(open, b.top(K(h)));
                if (open < 0) {
                    ignored(Builder::DefaultScope);
                } else if (stack[static_cast<std::size_t>(open)].key == key) {
                    b.popImpliedEnds();
                    b.popTo(open, index);
                } else {
                    // </h2> ends an open h1, which has no end tag of its own then
                    while (static_cast<int>(stack.size()) > open + 1)
                        b.popImplicitly(index);
                    b.popImplicitly(index);
                }
            } else if (key == K("form")) {
                // The form ends, and what is open inside it stays open.
                inForm = false;
                if (b.inScope(key, Builder::DefaultScope))
                    b.removeAt(b.top(key), index);
                else
                    ignored(Builder::DefaultScope);
            } else if (kind & BlockEnd) {
                closeIn(Builder::DefaultScope);
            } else if ((kind & Formatting) && b.formattingOf(key) >= 0) {
                const int f = b.formattingOf(key);
                if (b.formatting(f).openAt < 0) {
                    // Closed by a tag that crossed it, and no content since: HTML5 has not opened
                    // it again, and ignores its end tag.
                    b.mark(b.formatting(f).tag, Problem::Unclosed);
                    b.mark(index, Problem::Stray);
                    b.removeFormatting(f);
                } else {
                    Builder::Formatting &entry = b.formatting(f);
                    const int at = entry.openAt;
                    const int crossed = entry.crossedBy;
                    const int startTag = entry.tag;
                    const bool closes = b.inScope(key, Builder::DefaultScope) && b.top(key) == at;
                    if (!closes) {
                        ignored(Builder::DefaultScope);
                    } else if (b.edge(Builder::SpecialElement) > at) {
                        // A block opened inside it stays open: HTML5 moves the formatting into it.
                        int block = at + 1;
                        while (!(stack[static_cast<std::size_t>(block)].edges & (1 << Builder::SpecialElement)))
                            ++block;
                        const int blockTag = stack[static_cast<std::size_t>(block)].tag;
                        // The elements between that are not formatting end there.
                        bool ended = false;
                        for (int k = at + 1; k < block; ++k) {
                            const Builder::Open &between = stack[static_cast<std::size_t>(k)];
                            if (between.removed || between.formatting >= 0)
                                continue;
                            if (!(between.kind & OptionalEnd) && between.tag >= 0) {
                                b.mark(between.tag, Problem::Unclosed);
                                ended = true;
                            }
                            b.removeAt(k, -1);
                        }
                        b.removeAt(at, index);
                        if (!ended)
                            b.mark(index, Problem::Crosses, blockTag);
                    } else {
                        b.popTo(at, index);
                    }
                    if (closes && crossed >= 0)
                        b.mark(crossed, Problem::Crosses, startTag);
                }
            } else if (kind & TablePart) {
                const bool cell = key == K("td") || key == K("th");
                if (key == K("caption") || key == K("colgroup") || cell || key == K("tr")) {
                    closeIn(Builder::TableScope);
                } else { // a table section, the one HTML5 added itself too
                    const int table = b.edge(Builder::TableScope);
                    const int at = b.top(key);
                    if (at >= 0 && at >= table)
                        b.popTo(at, index);
                    else
                        ignored(Builder::TableScope);
                }
            } else if (key == K("table")) {
                closeIn(Builder::TableScope);
            } else {
                // Any other end tag closes the nearest element of its name, unless a special
                // element (a block, a cell, ...) is open inside that one.
                const int at = b.top(key);
                if (at >= 0 && at >= b.edge(Builder::SpecialElement) && stack[static_cast<std::size_t>(at)].ns == Html) {
                    b.popImpliedEnds(key);
                    b.popTo(at, index);
                } else {
                    ignored(Builder::SpecialElement);
                }
            }
            if (tokens)
                tokens->push_back({start, end - start, true, index});
            continue;
        }

        // A start tag. The common cases first: an element that no rule but "open it" applies to,
        // in the body and outside svg and math; a cell in a row; a row in a table section.
        constexpr unsigned kRuled = Void | OptionalEnd | OptionalStart | RawText | Rcdata | ScriptData | ClosesP
                                    | Formatting | TablePart | ModeElement | Marker | HeadContent | Plaintext;
        if (bodyStarted && !stack.empty() && stack.back().ns == Html && stack.back().key != K("colgroup")) {
            const std::uint64_t current = stack.back().key;
            const bool plain = !(kind & kRuled) && key != K("button") && key != K("svg") && key != K("math")
                               && key != K("ruby") && key != K("frameset");
            const bool cell = (key == K("td") || key == K("th")) && current == K("tr");
            const bool row = key == K("tr") && (current == K("tbody") || current == K("thead") || current == K("tfoot"));
            const bool formatting = (kind & kRuled) == Formatting && (key != K("a") || b.formattingOf(key) < 0);
            if (plain || cell || row || formatting) {
                if (plain || formatting)
                    b.reopen();
                index = add();
                if (formatting)
                    b.pushFormatting(index, key, kind);
                else
                    b.push(index, key, kind, Html);
                if (tokens)
                    tokens->push_back({start, end - start, false, index});
                continue;
            }
        }
        if (key != K("col") && !stack.empty() && stack.back().key == K("colgroup"))
            b.popImplicitly(-1);
        const bool foreign = !stack.empty() && stack.back().ns != Html
                             && !Builder::integrationPoint(stack.back().key, stack.back().ns);
        if (!bodyStarted && (!foreign || (kind & Breakout)) && !(kind & HeadContent) && key != K("html")
            && key != K("body")) {
            bodyStarted = headSeen = true;
            if (!stack.empty() && stack.back().key == K("head"))
                b.popImplicitly(-1);
        }
        unsigned char ns = Html;
        if (foreign) {
            if (kind & Breakout) {
                // An HTML element inside svg or math ends them.
                index = add();
                while (!stack.empty() && stack.back().ns != Html
                       && !Builder::integrationPoint(stack.back().key, stack.back().ns))
                    b.popImplicitly(index);
            } else {
                ns = stack.back().ns;
            }
        }
        if (key == K("svg"))
            ns = Svg;
        else if (key == K("math") && ns == Html)
            ns = MathMl;
        if (ns != Html) {
            kind = 0;
            if (selfClosing) { // "/>" ends a foreign element
                if (!foreign)
                    b.reopen();
                if (tokens)
                    tokens->push_back({start, end - start, false, -1});
                continue;
            }
            if (!foreign)
                b.reopen();
            if (index < 0)
                index = add();
            b.push(index, key, 0, ns);
            if (tokens)
                tokens->push_back({start, end - start, false, index});
            continue;
        }

        const Builder::Open *mode = b.modeElement();
        const std::uint64_t modeKey = mode ? mode->key : 0;
        const bool inCell = modeKey == K("td") || modeKey == K("th");
        const bool inTableBody = modeKey == K("table") || modeKey == K("tbody") || modeKey == K("thead")
                                 || modeKey == K("tfoot") || modeKey == K("tr");
        const auto startIndex = [&] { return index >= 0 ? index : (index = add()); };
        const auto openHere = [&] { b.push(startIndex(), key, kind, Html); };
        const auto closeP = [&](int by) {
            if (b.inScope(K("p"), Builder::ButtonScope)) {
                b.popImpliedEnds(K("p"));
                while (stack.back().key != K("p"))
                    b.popImplicitly(by);
                b.popImplicitly(by);
            }
        };
        const auto popBelow = [&](int keep, int by) {
            while (static_cast<int>(stack.size()) - 1 > keep)
                b.popImplicitly(by);
        };

        if (key == K("html")) {
            if (!stack.empty() || headSeen || bodyStarted)
                b.mark(startIndex(), Problem::OneTooMany);
            else
                openHere();
        } else if (key == K("head")) {
            if (headSeen || bodyStarted)
                b.mark(startIndex(), Problem::OneTooMany);
            else
                openHere();
            headSeen = true;
        } else if (key == K("body")) {
            if (bodyStarted) {
                b.mark(startIndex(), Problem::OneTooMany);
            } else {
                if (!stack.empty() && stack.back().key == K("head"))
                    b.popImplicitly(-1);
                openHere();
            }
            bodyStarted = headSeen = true;
        } else if ((kind & TablePart) && (inCell || modeKey == K("caption"))) {
            // A new row or cell ends the cell (or caption) it is in.
            const int cell = inCell ? b.edge(Builder::TableScope) < b.top(modeKey) ? b.top(modeKey) : -1
                                    : b.top(K("caption"));
            startIndex();
            if (cell >= 0) {
                popBelow(cell, index);
                b.popImplicitly(index);
            }
            // read again below in the row or table
            mode = b.modeElement();
        }
        if (key == K("html") || key == K("head") || key == K("body")) {
            // done above
        } else if (kind & TablePart) {
            mode = b.modeElement();
            const std::uint64_t m = mode ? mode->key : 0;
            const int table = b.top(K("table"));
            const bool inTable = table >= 0 && table >= b.edge(Builder::TableScope) && m != K("td") && m != K("th")
                                 && m != K("caption") && m != K("select");
            if (!inTable) {
                b.mark(startIndex(), Problem::OutsideTable);
            } else {
                startIndex();
                const auto toTable = [&] { popBelow(table, index); };
                const bool section = key == K("tbody") || key == K("thead") || key == K("tfoot");
                if (key == K("caption") || key == K("colgroup") || section) {
                    toTable();
                    b.push(index, key, kind, Html);
                } else if (key == K("col")) {
                    if (stack.back().key != K("colgroup")) {
                        toTable();
                        b.push(-1, K("colgroup"), kindOf.value(K("colgroup")), Html);
                    }
                    index = -1; // void: takes no part
                    tags.pop_back();
                } else {
                    // tr, td, th: in a section, in a row, HTML5 adding the ones left out.
                    int at = static_cast<int>(stack.size()) - 1;
                    while (at > table && stack[static_cast<std::size_t>(at)].key != K("tbody")
                           && stack[static_cast<std::size_t>(at)].key != K("thead")
                           && stack[static_cast<std::size_t>(at)].key != K("tfoot")
                           && (key == K("tr") || stack[static_cast<std::size_t>(at)].key != K("tr")))
                        --at;
                    popBelow(at, index);
                    if (at == table)
                        b.push(-1, K("tbody"), kindOf.value(K("tbody")), Html);
                    if (key != K("tr") && stack.back().key != K("tr"))
                        b.push(-1, K("tr"), kindOf.value(K("tr")), Html);
                    b.push(index, key, kind, Html);
                }
            }
        } else if (key == K("table")) {
            if (inTableBody) {
                // A table straight in a table ends the one open.
                const int table = b.top(K("table"));
                startIndex();
                if (table >= 0) {
                    popBelow(table, index);
                    b.popImplicitly(index);
                }
            } else if (doctype) {
                closeP(startIndex());
            }
            openHere();
        } else if (kind & ClosesP) {
            if (key == K("form") && inForm) {
                b.mark(startIndex(), Problem::OneTooMany);
            } else if (key == K("form") && inTableBody) {
                // HTML5 puts it in the table and ends it at once: it holds nothing.
                inForm = true;
            } else {
                inForm = inForm || key == K("form");
                // An <hr> takes no part, but may be where an element ends.
                const bool isVoid = kind & Void;
                closeP(startIndex());
                if ((kind & Heading) && !stack.empty() && (stack.back().kind & Heading))
                    b.popImplicitly(startIndex());
                if (key == K("xmp"))
                    b.reopen();
                if (!isVoid)
                    openHere();
            }
        } else if (key == K("li") || key == K("dd") || key == K("dt")) {
            startIndex();
            const std::uint64_t items[] = {key == K("li") ? K("li") : K("dd"), key == K("li") ? K("li") : K("dt")};
            for (const std::uint64_t item : items) {
                const int at = b.top(item);
                if (at >= 0 && at >= b.edge(Builder::ItemEdge)) {
                    b.popImpliedEnds(item);
                    popBelow(at, index);
                    b.popImplicitly(index);
                }
            }
            closeP(index);
            openHere();
        } else if (key == K("button")) {
            startIndex();
            if (b.inScope(key, Builder::DefaultScope)) {
                const int at = b.top(key);
                popBelow(at, index);
                b.popImplicitly(index);
            }
            b.reopen();
            openHere();
        } else if (key == K("option") || key == K("optgroup")) {
            if (!stack.empty() && stack.back().key == K("option"))
                b.popImplicitly(-1);
            if (key == K("optgroup") && !stack.empty() && stack.back().key == K("optgroup"))
                b.popImplicitly(-1);
            b.reopen();
            openHere();
        } else if (key == K("rb") || key == K("rtc") || key == K("rt") || key == K("rp")) {
            if (b.inScope(K("ruby"), Builder::DefaultScope))
                b.popImpliedEnds(key == K("rt") || key == K("rp") ? K("rtc") : 0);
            openHere();
        } else if (kind & Void) {
            if (!(kind & HeadContent))
                b.reopen();
        } else if (kind & Formatting) {
            const int f = key == K("a") ? b.formattingOf(key) : -1;
            if (f >= 0) {
                // A link inside a link ends the outer one, which then has no end tag.
                startIndex();
                const int outer = b.formatting(f).tag;
                const int at = b.formatting(f).openAt;
                if (at >= 0 && b.inScope(key, Builder::DefaultScope) && b.edge(Builder::SpecialElement) < at) {
                    popBelow(at, index);
                    b.forgetFormatting();
                    b.popImplicitly(index);
                } else {
                    if (at >= 0)
                        b.removeAt(at, -1);
                    else
                        b.removeFormatting(f);
                    b.mark(outer, Problem::Unclosed);
                }
            }
            b.reopen();
            b.pushFormatting(startIndex(), key, kind);
        } else {
            if (!(kind & (HeadContent | Rcdata | RawText)) || key == K("xmp") || key == K("noscript"))
                b.reopen();
            openHere();
        }
        if (tokens)
            tokens->push_back({start, end - start, false, index});
        if (index < 0 || stack.empty() || stack.back().tag != index)
            continue;
        // Elements whose content is text.
        if (kind & (RawText | Rcdata)) {
            i = rawTextEnd(text, end, s + nameStart, nameEnd - nameStart);
            textFrom = -1;
        } else if (kind & ScriptData) {
            i = scriptEnd(text, end);
            textFrom = -1;
        } else if (kind & Plaintext) {
            break;
        }
    }
    if (!bodyStarted && textFrom >= 0)
        text_(textFrom, n);
    // What is open at the end has no end tag.
    while (!stack.empty()) {
        if (stack.back().kind & Plaintext)
            stack.back().kind |= OptionalEnd;
        b.popImplicitly(-1);
    }
    b.dropWaiting(false);
    std::sort(result.problems.begin(), result.problems.end(),
              [](const Problem &x, const Problem &y) { return x.tag < y.tag; });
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

QString problemText(Problem::Kind kind, bool closing, const QString &name, const QString &otherName, int line)
{
    const QString self = (closing ? QStringLiteral("</") : QStringLiteral("<")) + name + u'>';
    const QString where = line > 0 ? QStringLiteral(" at line %1").arg(line) : QString();
    switch (kind) {
    case Problem::VoidEnd:
    {
        const QString element = name.toLower();
        const bool vowel = !element.isEmpty() && QStringLiteral("aeiou").contains(element[0]);
        return self + where + (vowel ? QStringLiteral(": an ") : QStringLiteral(": a ")) + element
               + QStringLiteral(" element has no end tag");
    }
    case Problem::Crosses:
        if (!otherName.isEmpty())
            return self + where + QStringLiteral(" crosses <") + otherName + u'>';
        break;
    case Problem::OutOfScope:
        if (!otherName.isEmpty())
            return self + where + QStringLiteral(" cannot end <") + name + QStringLiteral("> from inside <") + otherName
                   + u'>';
        break;
    case Problem::OutsideTable:
        return self + where + QStringLiteral(" is outside a table");
    case Problem::OneTooMany:
        return self + where + QStringLiteral(" is one too many");
    case Problem::Unclosed:
    case Problem::Stray:
        break;
    }
    const QString other = (closing ? QStringLiteral("<") : QStringLiteral("</")) + name + u'>';
    return self + where + QStringLiteral(" has no ") + other;
}

QString problemText(QStringView text, const Result &result, const Problem &problem, int line)
{
    const Tag &tag = result.tags[static_cast<std::size_t>(problem.tag)];
    const QString other = problem.other >= 0
                              ? displayName(text, result.tags[static_cast<std::size_t>(problem.other)])
                              : QString();
    return problemText(problem.kind, tag.closing, displayName(text, tag), other, line);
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
