// Tag scanning as the HTML tokenizer does it: a tag's end, end tags, raw text and script text.

#include "TagMatcherParts.h"

namespace tavro::TagMatcher::detail {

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

} // namespace tavro::TagMatcher::detail
