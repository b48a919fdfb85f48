// The tree-construction rules for start tags: what each ends, what HTML5 adds, where it opens.

#include "TagMatcherPass.h"

namespace tavro::TagMatcher::detail {

// Returns true when it has handled the tag as svg or math content. It returns false when HTML
// rules still apply, and in that case `index` may already have been recorded by a breakout.
bool Pass::openForeign(int start, int end, std::uint64_t key, unsigned kind, bool foreign, bool selfClosing, int &index)
{
    const auto add = [&] { return addTag(start, end, false); };
    unsigned char ns = Html;
    if (foreign) {
        if (kind & Breakout) {
            // An HTML element inside svg or math ends them.
            index = add();
            while (!b.stack.empty() && b.stack.back().ns != Html
                   && !Builder::integrationPoint(b.stack.back().key, b.stack.back().ns))
                b.popImplicitly(index);
        } else {
            // A non-breakout tag takes the namespace of the current element. The stack is
            // non-empty because `foreign` requires it.
            ns = b.stack.back().ns;
        }
    }
    // svg switches to Svg from any namespace. math becomes MathMl only from HTML, so a math inside
    // svg stays Svg.
    if (key == K("svg"))
        ns = Svg;
    else if (key == K("math") && ns == Html)
        ns = MathMl;
    if (ns != Html) {
        // A self-closing foreign tag opens nothing: no tag record is made, and its token points at
        // -1.
        if (selfClosing) { // "/>" ends a foreign element
            // Formatting elements are reopened only when entering svg or math from HTML, not
            // inside it.
            if (!foreign)
                b.reopen();
            if (tokens)
                tokens->push_back({start, end - start, false, -1});
            return true;
        }
        if (!foreign)
            b.reopen();
        if (index < 0)
            index = add();
        // Foreign elements carry kind 0, so none of the HTML kind bits match them.
        b.push(index, key, 0, ns);
        if (tokens)
            tokens->push_back({start, end - start, false, index});
        return true;
    }
    return false;
}

// The order matters. First an open colgroup is popped, then foreign content is detected, then the
// body is implicitly started, then foreign rules run, and only then the HTML rules by name. The
// function returns -1 even when openForeign pushed an element.
int Pass::startTag(int start, int end, std::uint64_t key, unsigned kind, bool selfClosing)
{
    int index = -1;
    // An open colgroup only takes col. Any other start tag pops it first, including the colgroup
    // that startTablePart pushes for a bare col.
    if (key != K("col") && !b.stack.empty() && b.stack.back().key == K("colgroup"))
        b.popImplicitly(-1);
    const bool foreign = !b.stack.empty() && b.stack.back().ns != Html
                         && !Builder::integrationPoint(b.stack.back().key, b.stack.back().ns);
    // The first tag that is not head content, html or body starts the body and closes an open
    // head. For example, in "<title>t</title><div>", the title leaves the head open and the div
    // closes it.
    if (!bodyStarted && (!foreign || (kind & Breakout)) && !(kind & HeadContent) && key != K("html")
        && key != K("body")) {
        bodyStarted = headSeen = true;
        if (!b.stack.empty() && b.stack.back().key == K("head"))
            b.popImplicitly(-1);
    }
    if (openForeign(start, end, key, kind, foreign, selfClosing, index))
        return -1;

    const Builder::Open *mode = b.modeElement();
    const std::uint64_t modeKey = mode ? mode->key : 0;
    const bool inCell = modeKey == K("td") || modeKey == K("th");
    const bool inTableBody = modeKey == K("table") || modeKey == K("tbody") || modeKey == K("thead")
                             || modeKey == K("tfoot") || modeKey == K("tr");
    const auto add = [&] { return addTag(start, end, false); };
    // The tag is recorded lazily and only once. Every branch that needs the index calls this, and
    // later calls reuse it.
    const auto startIndex = [&] { return index >= 0 ? index : (index = add()); };
    const auto openHere = [&] { b.push(startIndex(), key, kind, Html); };

    if (key == K("html")) {
        // A second html, or an html after the head or body, is only marked and is not opened.
        if (!b.stack.empty() || headSeen || bodyStarted)
            b.mark(startIndex(), Problem::OneTooMany);
        else
            openHere();
    } else if (key == K("head")) {
        if (headSeen || bodyStarted)
            b.mark(startIndex(), Problem::OneTooMany);
        else
            openHere();
        // Set even when this head was marked, so a later head is also extra.
        headSeen = true;
    } else if (key == K("body")) {
        if (bodyStarted) {
            b.mark(startIndex(), Problem::OneTooMany);
        } else {
            if (!b.stack.empty() && b.stack.back().key == K("head"))
                b.popImplicitly(-1);
            openHere();
        }
        bodyStarted = headSeen = true;
    } else if ((kind & TablePart) && (inCell || modeKey == K("caption"))) {
        // A new row or cell ends the cell (or caption) it is in.
        const int cell = inCell ? b.edge(Builder::TableScope) < b.top(modeKey) ? b.top(modeKey) : -1
                                : b.top(K("caption"));
        startIndex();
        // A cell is ended only when it lies inside table scope, meaning no table scope edge is
        // above it. A caption is ended wherever it is.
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
        startTablePart(start, end, key, kind, index);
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
            // A table closes an open p only after a DOCTYPE; without one the table stays inside
            // the paragraph.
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
            // A heading directly inside a heading pops it. For example, in "<h1>a<h2>", the h1 is
            // closed by the h2.
            if ((kind & Heading) && !b.stack.empty() && (b.stack.back().kind & Heading))
                b.popImplicitly(startIndex());
            if (key == K("xmp"))
                b.reopen();
            // The void hr still gets a record at closeP, so it can be the tag that closes the p.
            if (!isVoid)
                openHere();
        }
    } else if (key == K("li") || key == K("dd") || key == K("dt")) {
        startIndex();
        // For li both entries are li. For dd or dt, an open dd and an open dt are both candidates.
        const std::uint64_t items[] = {key == K("li") ? K("li") : K("dd"), key == K("li") ? K("li") : K("dt")};
        for (const std::uint64_t item : items) {
            const int at = b.top(item);
            // An item is closed only if it sits above the nearest ItemEdge; an element deeper than
            // that edge is left alone.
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
        // A button inside an open button first closes the open one and everything above it.
        if (b.inScope(key, Builder::DefaultScope)) {
            const int at = b.top(key);
            popBelow(at, index);
            b.popImplicitly(index);
        }
        b.reopen();
        openHere();
    } else if (key == K("option") || key == K("optgroup")) {
        // An option ends the current option, and an optgroup also ends the current optgroup.
        if (!b.stack.empty() && b.stack.back().key == K("option"))
            b.popImplicitly(-1);
        if (key == K("optgroup") && !b.stack.empty() && b.stack.back().key == K("optgroup"))
            b.popImplicitly(-1);
        b.reopen();
        openHere();
    } else if (key == K("rb") || key == K("rtc") || key == K("rt") || key == K("rp")) {
        if (b.inScope(K("ruby"), Builder::DefaultScope))
            b.popImpliedEnds(key == K("rt") || key == K("rp") ? K("rtc") : 0);
        openHere();
    } else if (kind & Void) {
        // A void here is never recorded or pushed, so its token carries -1. Void head content such
        // as meta or link reopens nothing.
        if (!(kind & HeadContent))
            b.reopen();
    } else if (kind & Formatting) {
        startFormatting(start, end, key, kind, index);
    } else {
        // Text-mode elements and head content do not reopen formatting elements, except xmp and
        // noscript.
        if (!(kind & (HeadContent | Rcdata | RawText)) || key == K("xmp") || key == K("noscript"))
            b.reopen();
        openHere();
    }
    if (tokens)
        tokens->push_back({start, end - start, false, index});
    // Returns -1 when nothing was opened, or when the recorded element is not the current one.
    if (index < 0 || b.stack.empty() || b.stack.back().tag != index)
        return -1;
    return index;
}

/// A table part, in a table: HTML5 adds the sections, rows and column groups left out.
void Pass::startTablePart(int start, int end, std::uint64_t key, unsigned kind, int &index)
{
    const auto add = [&] { return addTag(start, end, false); };
    const auto startIndex = [&] { return index >= 0 ? index : (index = add()); };
    const Builder::Open *mode = b.modeElement();
    const std::uint64_t m = mode ? mode->key : 0;
    const int table = b.top(K("table"));
    // The part counts as in a table only if a table is within table scope and the mode is not a
    // cell, caption or select.
    const bool inTable = table >= 0 && table >= b.edge(Builder::TableScope) && m != K("td") && m != K("th")
                         && m != K("caption") && m != K("select");
    if (!inTable) {
        // Outside a table the tag is recorded and marked but opens nothing.
        b.mark(startIndex(), Problem::OutsideTable);
    } else {
        startIndex();
        const auto toTable = [&] { popBelow(table, index); };
        const bool section = key == K("tbody") || key == K("thead") || key == K("tfoot");
        // caption, colgroup and the three sections sit directly in the table, so everything above
        // the table is popped first.
        if (key == K("caption") || key == K("colgroup") || section) {
            toTable();
            b.push(index, key, kind, Html);
        } else if (key == K("col")) {
            if (b.stack.back().key != K("colgroup")) {
                toTable();
                // The implied colgroup has no tag (-1). The next start tag that is not col pops
                // it.
                b.push(-1, K("colgroup"), kindOf.value(K("colgroup")), Html);
            }
            index = -1; // void: takes no part
            // col's record is the last one added, so removing it leaves no entry, and the token
            // gets -1.
            tags.pop_back();
        } else {
            // tr, td, th: in a section, in a row, HTML5 adding the ones left out.
            int at = static_cast<int>(b.stack.size()) - 1;
            // Walks down from the top to a section, or for td and th to a row as well. It stops at
            // the table if neither is found.
            while (at > table && b.stack[static_cast<std::size_t>(at)].key != K("tbody")
                   && b.stack[static_cast<std::size_t>(at)].key != K("thead")
                   && b.stack[static_cast<std::size_t>(at)].key != K("tfoot")
                   && (key == K("tr") || b.stack[static_cast<std::size_t>(at)].key != K("tr")))
                --at;
            popBelow(at, index);
            if (at == table)
                b.push(-1, K("tbody"), kindOf.value(K("tbody")), Html);
            // For example, "<table><td>" pushes tbody(-1), then tr(-1), then td.
            if (key != K("tr") && b.stack.back().key != K("tr"))
                b.push(-1, K("tr"), kindOf.value(K("tr")), Html);
            b.push(index, key, kind, Html);
        }
    }
}

// An a while another a is active ends the earlier one. Then formatting elements are reopened and
// the new element is pushed as formatting.
void Pass::startFormatting(int start, int end, std::uint64_t key, unsigned kind, int &index)
{
    const auto add = [&] { return addTag(start, end, false); };
    const auto startIndex = [&] { return index >= 0 ? index : (index = add()); };
    const int f = key == K("a") ? b.formattingOf(key) : -1;
    if (f >= 0) {
        // A link inside a link ends the outer one, which then has no end tag.
        startIndex();
        const int outer = b.formatting(f).tag;
        const int at = b.formatting(f).openAt;
        // The outer a is popped as an implied close only when it is open, in scope and no special
        // element is above it. Otherwise it is removed from the stack or the formatting list and
        // marked Unclosed.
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
}

// Only a p in button scope is closed. Implied ends are popped, then everything above the p, then
// the p itself, and each pop is attributed to `by`.
void Pass::closeP(int by)
{
    if (b.inScope(K("p"), Builder::ButtonScope)) {
        b.popImpliedEnds(K("p"));
        while (b.stack.back().key != K("p"))
            b.popImplicitly(by);
        b.popImplicitly(by);
    }
}

// Pops until the stack holds keep + 1 elements. With keep = -1 it empties the stack.
void Pass::popBelow(int keep, int by)
{
    while (static_cast<int>(b.stack.size()) - 1 > keep)
        b.popImplicitly(by);
}

} // namespace tavro::TagMatcher::detail
