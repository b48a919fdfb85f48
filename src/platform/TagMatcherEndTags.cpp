// The tree-construction rules for end tags: which open element each closes, and which are marked.

#include "TagMatcherPass.h"

namespace tavro::TagMatcher::detail {

void Pass::endTag(int start, int end, std::uint64_t key, unsigned kind, int index)
{
    // Inside svg and math an end tag closes the foreign element of its name, if one is
    // open above the nearest HTML element.
    if (!b.stack.empty() && b.stack.back().ns != Html) {
        const int at = b.top(key);
        if (at >= 0 && at > b.stack.back().lastHtml) {
            b.popTo(at, index);
            if (tokens)
                tokens->push_back({start, end - start, true, index});
            return;
        }
    }
    if (key != K("colgroup") && key != K("col") && !b.stack.empty() && b.stack.back().key == K("colgroup"))
        b.popImplicitly(-1); // a column group holds nothing but columns
    const Builder::Open *mode = b.modeElement();
    const std::uint64_t modeKey = mode ? mode->key : 0;
    const bool inCell = modeKey == K("td") || modeKey == K("th");
    const bool inTableBody = modeKey == K("table") || modeKey == K("tbody") || modeKey == K("thead")
                             || modeKey == K("tfoot") || modeKey == K("tr");
    if (kind & Void) {
        b.mark(index, Problem::VoidEnd);
    } else if (key == K("html") || key == K("body")) {
        // The body stays open: what follows it is still read as its content. Where HTML5
        // ignores these end tags (in a table) that changes nothing, so they are not marked.
        if (b.top(key) >= 0 && !inCell && !inTableBody) {
            Tag &open = tags[static_cast<std::size_t>(b.stack[static_cast<std::size_t>(b.top(key))].tag)];
            if (open.partner < 0) {
                open.partner = index;
                tags[static_cast<std::size_t>(index)].partner = b.stack[static_cast<std::size_t>(b.top(key))].tag;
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
        closeIn(index, key, Builder::ButtonScope);
    } else if (key == K("li")) {
        closeIn(index, key, Builder::ListScope);
    } else if (kind & Heading) {
        endHeading(index, key);
    } else if (key == K("form")) {
        // The form ends, and what is open inside it stays open.
        inForm = false;
        if (b.inScope(key, Builder::DefaultScope))
            b.removeAt(b.top(key), index);
        else
            ignoredEnd(index, key, Builder::DefaultScope);
    } else if (kind & BlockEnd) {
        closeIn(index, key, Builder::DefaultScope);
    } else if ((kind & Formatting) && b.formattingOf(key) >= 0) {
        endFormatting(index, key);
    } else if (kind & TablePart) {
        const bool cell = key == K("td") || key == K("th");
        if (key == K("caption") || key == K("colgroup") || cell || key == K("tr")) {
            closeIn(index, key, Builder::TableScope);
        } else { // a table section, the one HTML5 added itself too
            const int table = b.edge(Builder::TableScope);
            const int at = b.top(key);
            if (at >= 0 && at >= table)
                b.popTo(at, index);
            else
                ignoredEnd(index, key, Builder::TableScope);
        }
    } else if (key == K("table")) {
        closeIn(index, key, Builder::TableScope);
    } else {
        // Any other end tag closes the nearest element of its name, unless a special
        // element (a block, a cell, ...) is open inside that one.
        const int at = b.top(key);
        if (at >= 0 && at >= b.edge(Builder::SpecialElement) && b.stack[static_cast<std::size_t>(at)].ns == Html) {
            b.popImpliedEnds(key);
            b.popTo(at, index);
        } else {
            ignoredEnd(index, key, Builder::SpecialElement);
        }
    }
    if (tokens)
        tokens->push_back({start, end - start, true, index});
}

void Pass::ignoredEnd(int index, std::uint64_t key, Builder::Edge scope)
{
    const int open = b.top(key);
    if (open >= 0 && b.edge(scope) > open)
        b.mark(index, Problem::OutOfScope, b.stack[static_cast<std::size_t>(b.edge(scope))].tag);
    else
        b.mark(index, Problem::Stray);
}

void Pass::closeIn(int index, std::uint64_t key, Builder::Edge scope)
{
    if (b.inScope(key, scope)) {
        b.popImpliedEnds(key);
        b.popTo(b.top(key), index);
    } else {
        ignoredEnd(index, key, scope);
    }
}

/// Any heading's end tag ends the open heading, whichever it is.
void Pass::endHeading(int index, std::uint64_t key)
{
    int open = -1;
    for (const char *h : {"h1", "h2", "h3", "h4", "h5", "h6"})
        if (b.inScope(K(h), Builder::DefaultScope))
            open = std::max(open, b.top(K(h)));
    if (open < 0) {
        ignoredEnd(index, key, Builder::DefaultScope);
    } else if (b.stack[static_cast<std::size_t>(open)].key == key) {
        b.popImpliedEnds();
        b.popTo(open, index);
    } else {
        // </h2> ends an open h1, which has no end tag of its own then
        while (static_cast<int>(b.stack.size()) > open + 1)
            b.popImplicitly(index);
        b.popImplicitly(index);
    }
}

/// The end tag of a formatting element in the list.
void Pass::endFormatting(int index, std::uint64_t key)
{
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
            ignoredEnd(index, key, Builder::DefaultScope);
        } else if (b.edge(Builder::SpecialElement) > at) {
            // A block opened inside it stays open: HTML5 moves the formatting into it.
            int block = at + 1;
            while (!(b.stack[static_cast<std::size_t>(block)].edges & (1 << Builder::SpecialElement)))
                ++block;
            const int blockTag = b.stack[static_cast<std::size_t>(block)].tag;
            // The elements between that are not formatting end there.
            bool ended = false;
            for (int k = at + 1; k < block; ++k) {
                const Builder::Open &between = b.stack[static_cast<std::size_t>(k)];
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
}

} // namespace tavro::TagMatcher::detail
