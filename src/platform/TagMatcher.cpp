/*
 * Finds the tags of an HTML page in one forward pass and pairs start tags with end tags by the
 * HTML5 rules for open elements, noting each tag that breaks them as a Problem. match() runs a
 * Pass over the text. The Pass finds each tag and hands it to a Builder, which holds the stack of
 * open elements and the formatting elements. The common cases are decided inline here, and the
 * rest go to startTag and endTag. tagAt and enclosingStart binary-search the tags by start, so the
 * tags must lie in text order. displayName and problemText turn a tag or problem into the words a
 * tooltip shows.
 */
#include "TagMatcher.h"

#include "TagMatcherPass.h"

#include <algorithm>

namespace tavro::TagMatcher {

namespace detail {

void Pass::run()
{
    // Copies the steps' calls cannot change, so that the loop keeps them in registers.
    const QStringView text = this->text;
    const char16_t *const s = this->s;
    const int n = this->n;
    for (int i = 0; i < n;) {
        // Qt's own character search, called directly: QStringView::indexOf goes through a general
        // substring search first.
        const int lt = static_cast<int>(QtPrivate::qustrchr(text.mid(i), u'<') - s);
        // The scan stops when no character follows the "<" it found, because there is no tag to
        // read.
        if (lt + 1 >= n)
            break;
        const char16_t next = s[lt + 1];
        const bool closing = next == u'/';
        // Comments, doctypes, processing instructions and a "</" not followed by a letter are
        // skipped whole. The text before them still counts as content, and text tracking resumes
        // after them only if it was on.
        if (next == u'!' || next == u'?' || (closing && (lt + 2 >= n || !isAsciiAlpha(s[lt + 2])))) {
            content(textFrom, static_cast<int>(lt));
            i = skipMarkup(lt, next, closing);
            if (textFrom >= 0)
                textFrom = i;
            continue;
        }
        // A "<" followed by anything but a letter, "/", "!" or "?" starts no tag, so scanning goes
        // on from the next character.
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
        // The text between the previous tag and this one is judged before the tag is handled,
        // because that text may start the body or reopen formatting elements.
        content(textFrom, start);
        textFrom = end;
        i = end;
        started = true;
        const std::uint64_t key = names.key(s + nameStart, nameEnd - nameStart);
        const unsigned kind = b.kindOf(key);
        if (closing) {
            // An end tag is recorded before it is paired, so its index exists for closeCurrent or
            // endTag to link.
            const int index = addTag(start, end, true);
            if (!closeCurrent(start, end, key, kind, index))
                endTag(start, end, key, kind, index);
            continue;
        }
        // When startTag gives a negative index, nothing further is done for this tag, including
        // the raw-text skipping below.
        if (openCommon(start, end, key, kind) || startTag(start, end, key, kind, selfClosing) < 0)
            continue;
        // Elements whose content is text.
        if (kind & (RawText | Rcdata)) {
            i = rawTextEnd(text, end, s + nameStart, nameEnd - nameStart);
            textFrom = -1;
        } else if (kind & ScriptData) {
            i = scriptEnd(text, end);
            textFrom = -1;
        } else if (kind & Plaintext) {
            // After a plaintext start tag, everything to the end of the text is text, so no later
            // tag is read.
            break;
        }
    }
    // Text left after the last tag matters only while the body has not started, because it may
    // still start the body.
    if (!bodyStarted && textFrom >= 0)
        content(textFrom, n);
    // What is open at the end has no end tag.
    while (!b.stack.empty()) {
        // A plaintext element is given OptionalEnd before it is popped, because the scan broke off
        // at its start tag and no end tag for it can ever be read.
        if (b.stack.back().kind & Plaintext)
            b.stack.back().kind |= OptionalEnd;
        b.popImplicitly(-1);
    }
    b.dropWaiting(false);
}

// The common cases, inline here so that the loop takes them without a call.

inline bool Pass::closeCurrent(int start, int end, std::uint64_t key, unsigned kind, int index)
{
    // The fast path applies only when the end tag names the current element. Body, html and void
    // elements are excluded. A formatting element qualifies only when the top of the stack is the
    // newest formatting entry of that name.
    if (!b.stack.empty() && b.stack.back().key == key && key != K("body") && key != K("html") && !(kind & Void)
        && (!(kind & Formatting) || b.stack.back().formatting == b.formattingOf(key))) {
        if (key == K("form"))
            inForm = false;
        else if (key == K("head"))
            headSeen = true;
        // a formatting element that HTML5 opened again after a tag crossed it: that tag is marked
        if (const int f = b.stack.back().formatting; f >= 0 && b.formatting(f).crossedBy >= 0)
            b.mark(b.formatting(f).crossedBy, Problem::Crosses, b.formatting(f).tag);
        // The top of the stack is paired with this end tag, and the element is taken off the
        // stack.
        b.pairTop(index);
        if (tokens)
            tokens->push_back({start, end - start, true, index});
        return true;
    }
    return false;
}

inline bool Pass::openCommon(int start, int end, std::uint64_t key, unsigned kind)
{
    // These are the kinds that need rules beyond a plain push. A tag with any of them goes to
    // startTag unless it is a cell or a row below.
    constexpr unsigned kRuled = Void | OptionalEnd | OptionalStart | RawText | Rcdata | ScriptData | ClosesP
                                | Formatting | TablePart | ModeElement | Marker | HeadContent | Plaintext;
    // Before the body, in foreign content or inside a colgroup, every start tag takes the general
    // path.
    if (!bodyStarted || b.stack.empty() || b.stack.back().ns != Html || b.stack.back().key == K("colgroup"))
        return false;
    const std::uint64_t current = b.stack.back().key;
    const bool plain = !(kind & kRuled) && key != K("button") && key != K("svg") && key != K("math")
                       && key != K("ruby") && key != K("frameset");
    const bool cell = (key == K("td") || key == K("th")) && current == K("tr");
    const bool row = key == K("tr") && (current == K("tbody") || current == K("thead") || current == K("tfoot"));
    // An "a" takes the fast path only when no "a" is among the formatting elements yet. Otherwise
    // startTag has to deal with the open one first.
    const bool formatting = (kind & kRuled) == Formatting && (key != K("a") || b.formattingOf(key) < 0);
    if (plain || cell || row || formatting) {
        // Cells and rows are pushed without reopening formatting elements, and so are kept out of
        // the table's structure.
        if (plain || formatting)
            b.reopen();
        const int index = addTag(start, end, false);
        if (formatting)
            b.pushFormatting(index, key, kind);
        else
            b.push(index, key, kind, Html);
        if (tokens)
            tokens->push_back({start, end - start, false, index});
        return true;
    }
    return false;
}

inline void Pass::content(int from, int to)
{
    // In the body, text matters only when formatting elements wait to be reopened. Empty ranges
    // and ranges after raw text (from of -1) are ignored.
    if (from < 0 || from >= to || (bodyStarted && !b.reopenPending()))
        return;
    const Builder::Open *mode = b.modeElement();
    const bool inTable = mode && (mode->key == K("table") || mode->key == K("tbody") || mode->key == K("thead")
                                  || mode->key == K("tfoot") || mode->key == K("tr"));
    bool white = true;
    for (int k = from; k < to && white; ++k)
        white = isWhite(s[k]);
    // Whitespace is ignored before the body and directly inside table, tbody, thead, tfoot or tr.
    if (white && (!bodyStarted || inTable))
        return;
    if (!white)
        started = true;
    // The first text that is not whitespace starts the body and ends a head that is still open.
    if (!bodyStarted && !white) {
        bodyStarted = headSeen = true;
        if (!b.stack.empty() && b.stack.back().key == K("head"))
            b.popImplicitly(-1);
    }
    // Text inside foreign content such as svg or math reopens nothing.
    if (!b.stack.empty() && b.stack.back().ns != Html)
        return;
    b.reopen();
}

int Pass::skipMarkup(int i, char16_t next, bool closing)
{
    if (next == u'!' && i + 3 < n && s[i + 2] == u'-' && s[i + 3] == u'-') {
        // A comment: "<!-->" and "<!--->" end at once, others at "-->" or "--!>".
        int at = i + 4;
        // A comment start is four characters, so "<!-->" has its ">" at i+4 and "<!--->" has "->"
        // at i+4.
        if (at < n && s[at] == u'>')
            at += 1;
        else if (at + 1 < n && s[at] == u'-' && s[at + 1] == u'>')
            at += 2;
        else
            for (qsizetype dash = text.indexOf(u"--", at);; dash = text.indexOf(u"--", dash + 1)) {
                if (dash < 0) {
                    // A comment that never ends runs to the end of the text.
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
        // CDATA sections are read only in foreign content. Elsewhere "<![CDATA[" ends at the first
        // ">", as any other declaration does.
        const bool cdata = next == u'!' && !b.stack.empty() && b.stack.back().ns != Html
                           && text.mid(i + 2).startsWith(u"[CDATA[");
        // A doctype counts only before any tag or text has started.
        if (!started && next == u'!' && text.mid(i + 2).startsWith(u"doctype", Qt::CaseInsensitive))
            doctype = true;
        // The CDATA search starts at i+9, the length of "<![CDATA[", and the section ends past its
        // "]]>".
        const qsizetype end = cdata ? text.indexOf(u"]]>", i + 9) : text.indexOf(u'>', i + 2);
        i = end < 0 ? n : static_cast<int>(end) + (cdata ? 3 : 1);
    }
    return i;
}

} // namespace detail

using namespace detail;

Result match(QStringView text, std::vector<Token> *tokens)
{
    Result result;
    // Room for a tag every eight characters, more than markup has; pages not written to cost nothing.
    result.tags.reserve(static_cast<std::size_t>(text.size() / 8 + 16));
    Pass(text, result, tokens).run();
    // Problems are sorted by tag index, which is text order. This lets callers binary-search them
    // by tag position.
    std::sort(result.problems.begin(), result.problems.end(),
              [](const Problem &x, const Problem &y) { return x.tag < y.tag; });
    return result;
}

QString displayName(QStringView text, const Tag &tag)
{
    // Only ASCII letters are uppercased, so "b" is shown as "B" while other characters stay as
    // written.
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
        // The article follows the first letter of the lowered name: "img" gives ": an img element
        // has no end tag".
        const bool vowel = !element.isEmpty() && QStringLiteral("aeiou").contains(element[0]);
        return self + where + (vowel ? QStringLiteral(": an ") : QStringLiteral(": a ")) + element
               + QStringLiteral(" element has no end tag");
    }
    case Problem::Crosses:
        // Without the other tag's name, Crosses and OutOfScope fall through to the "has no" text
        // below.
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
    // This finds the first tag that starts after the position. The tag before it is the last one
    // starting at or before the position.
    const auto after = std::upper_bound(tags.begin(), tags.end(), position,
                                        [](int p, const Tag &t) { return p < t.start; });
    if (after == tags.begin())
        return -1;
    const auto it = after - 1;
    // The position may equal end(), so a caret just after a tag's ">" still counts as inside that
    // tag.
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
        // A start tag encloses the position when its end() is at or before the position and its
        // partner starts at or after it. The position may touch either tag.
        if (!it->closing && it->partner >= 0 && it->end() <= position && tags[it->partner].start >= position)
            return static_cast<int>(it - tags.begin());
    }
    return -1;
}

} // namespace tavro::TagMatcher
