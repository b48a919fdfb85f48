#pragma once

#include "TagMatcherParts.h"

#include <algorithm>
#include <bit>

namespace tavro::TagMatcher::detail {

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

} // namespace tavro::TagMatcher::detail
