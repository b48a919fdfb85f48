/*
 * Keeps up to three column and three row divider positions in fixed slots and turns them into
 * frame set markup. pickUp and drop edit the slots, and both repack them so filled slots lead in
 * ascending order; count, sizeText, frameSetTag and frameCorners read only the first count slots
 * and rely on that order. FrameSetText opens the column and row frame sets, then lists
 * FrameElement lines in walk order, closing and reopening the row set after each column's frames.
 */
#include "FrameLayout.h"

#include <algorithm>
#include <cmath>

namespace tavro {

int FrameLayout::count(Kind kind) const
{
    const Slots &s = dividers(kind);
    // Counts filled slots; after packing these are the first ones.
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](const auto &d) { return d.has_value(); }));
}

bool FrameLayout::pickUp(Kind kind, int position)
{
    for (auto &d : dividersOf(kind)) {
        // The bounds are strict: a divider at 1000 is picked up by presses from 902 to 1098, and
        // the first match in slot order wins.
        if (d && position > *d - kPickUpReach && position < *d + kPickUpReach) {
            d.reset();
            // The divider in hand is no longer part of the layout; what is left stays packed, so
            // a layout taken while the mouse is still down reads only dividers that exist.
            pack(dividersOf(kind));
            return true;
        }
    }
    return false;
}

FrameLayout::Drop FrameLayout::drop(Kind kind, int position)
{
    Slots &s = dividersOf(kind);
    Drop result = Drop::AtEdge;
    // For columns, whose extent is 5175, only releases from 81 to 5094 store a divider. When every
    // slot is full, TooMany returns before packing and the slots are unchanged.
    if (position > kEdgeMargin && position < extent(kind) - kEdgeMargin) {
        const auto free = std::find_if(s.begin(), s.end(), [](const auto &d) { return !d.has_value(); });
        if (free == s.end())
            return Drop::TooMany;
        *free = position;
        result = Drop::Stored;
    }
    pack(s);
    return result;
}

void FrameLayout::pack(Slots &s)
{
    // Filled slots first, then ascending; equal positions keep their order.
    std::stable_sort(s.begin(), s.end(), [](const auto &a, const auto &b) {
        // Filled slots sort before empty ones; two empty slots compare equal, so they keep their
        // places.
        if (a.has_value() != b.has_value())
            return a.has_value();
        return a && b && *a < *b;
    });
}

void FrameLayout::clear()
{
    m_columns = {};
    m_rows = {};
}

QString FrameLayout::sizeText(Kind kind, int part, Reference reference) const
{
    const Slots &s = dividers(kind);
    const int n = count(kind);
    // A part outside 0..count gives empty text.
    if (part < 0 || part > n)
        return {};
    // Part 0 starts at 0 and the last part ends at the extent. With column dividers at 1294 and
    // 3881, part 0 has share 1294/5175 ≈ 0.25005, giving "25%" and, for 640 pixels, floor(160.03)
    // = "160".
    const int begin = part == 0 ? 0 : *s[static_cast<std::size_t>(part - 1)];
    const int end = part == n ? extent(kind) : *s[static_cast<std::size_t>(part)];
    const double share = static_cast<double>(end - begin) / extent(kind);
    switch (reference) {
    case Reference::Percent:
        return QString::number(std::lround(share * 100.0)) + u'%';
    case Reference::Screen640:
        // Pixel sizes round down; rows use the screen heights 480 and 600.
        return QString::number(static_cast<long>(std::floor((kind == Kind::Columns ? 640 : 480) * share)));
    case Reference::Screen800:
        return QString::number(static_cast<long>(std::floor((kind == Kind::Columns ? 800 : 600) * share)));
    }
    return {};
}

// Only the columns tag takes the borderless attributes. Every part but the last gets its size and
// a comma; the last gets its own percentage, or "*" for pixel sizes so that it takes the rest. One
// column divider at 1294 gives COLS="25%,75%" or COLS="160,*".
QString FrameLayout::frameSetTag(Kind kind, Reference reference, bool borderless, int tagCase) const
{
    QString t;
    if (kind == Kind::Columns)
        t = borderless ? QStringLiteral("<FRAMESET BORDER=\"NO\" BORDERSIZE=\"0\" COLS=\"") : QStringLiteral("<FRAMESET COLS=\"");
    else
        t = QStringLiteral("<FRAMESET ROWS=\"");
    if (tagCase == 1)
        t = t.toLower();
    const int n = count(kind);
    for (int part = 0; part < n; ++part)
        t += sizeText(kind, part, reference) + u',';
    t += reference == Reference::Percent ? sizeText(kind, n, reference) : QStringLiteral("*");
    return t + QStringLiteral("\">");
}

// Column index -1 stands for the left edge at x 2, and row index -1 for the top at y 2. Row
// corners below the top sit 40 below their divider, except in the leftmost column. Rows vary
// inside columns, giving frameCount corners in walk order.
QList<QPoint> FrameLayout::frameCorners() const
{
    QList<QPoint> corners;
    const int columns = count(Kind::Columns);
    const int rows = count(Kind::Rows);
    for (int c = -1; c < columns; ++c) {
        for (int r = -1; r < rows; ++r) {
            const int x = c < 0 ? 2 : *m_columns[static_cast<std::size_t>(c)];
            if (r < 0)
                corners.append({x, 2});
            else if (c < 0)
                corners.append({2, *m_rows[static_cast<std::size_t>(r)]});
            else
                corners.append({x, *m_rows[static_cast<std::size_t>(r)] + 40});
        }
    }
    return corners;
}

// NAME appears only when a name is given; SCROLLING and NORESIZE appear only when turned off.
QString FrameElement(const FrameChoice &f, int tagCase)
{
    const bool lower = tagCase == 1;
    QString t = (lower ? QStringLiteral("  <frame src=\"") : QStringLiteral("  <FRAME SRC=\"")) + f.url + u'"';
    if (!f.name.isEmpty())
        t += (lower ? QStringLiteral(" name=\"") : QStringLiteral(" NAME=\"")) + f.name + u'"';
    if (!f.scrolling)
        t += lower ? QStringLiteral(" scrolling=\"no\"") : QStringLiteral(" SCROLLING=\"NO\"");
    if (!f.resizable)
        t += lower ? QStringLiteral(" noresize") : QStringLiteral(" NORESIZE");
    return t + QStringLiteral(">\n");
}

// With no dividers, no FRAMESET tags are written, only the frame lines. With one column and one
// row divider, perColumn is 2, so four frames give COLS, ROWS, f0, f1, close, ROWS, f2, f3, close,
// close.
QString FrameSetText(const FrameLayout &layout, FrameLayout::Reference reference, bool borderless, int tagCase,
                     const QList<FrameChoice> &frames)
{
    using Kind = FrameLayout::Kind;
    const bool columns = layout.count(Kind::Columns) > 0;
    const bool rows = layout.count(Kind::Rows) > 0;
    const QString close = tagCase == 1 ? QStringLiteral("</frameset>\n") : QStringLiteral("</FRAMESET>\n");
    // Built even without row dividers, but used only when there are some.
    const QString rowSet = layout.frameSetTag(Kind::Rows, reference, false, tagCase) + u'\n';
    QString t;
    if (columns)
        t += layout.frameSetTag(Kind::Columns, reference, borderless, tagCase) + u'\n';
    if (rows)
        t += rowSet;
    // Each column holds a row frame set of its own with the same row sizes.
    const int perColumn = layout.count(Kind::Rows) + 1;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (i > 0 && i % perColumn == 0 && rows)
            t += close + rowSet;
        t += FrameElement(frames[i], tagCase);
    }
    if (rows)
        t += close;
    if (columns)
        t += close;
    return t;
}

} // namespace tavro
