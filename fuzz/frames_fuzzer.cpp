// Fuzzes the frames designer's layout: any run of presses (pick-ups), releases (drops) and
// Clear All, with the frame set composed after every step, also while a divider is held. Built
// with the library's assertions on, so reading an empty divider slot aborts. Besides memory
// errors it checks the layout against a plain model (a sorted list per kind) and the composed
// text against the model's sizes.

#include "builders/FrameLayout.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using tavro::FrameLayout;
using Kind = FrameLayout::Kind;
using Ref = FrameLayout::Reference;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Model
{
    std::vector<int> columns, rows;
    std::vector<int> &of(Kind k) { return k == Kind::Columns ? columns : rows; }

    bool pickUp(Kind k, int at)
    {
        auto &d = of(k);
        for (auto it = d.begin(); it != d.end(); ++it)
            if (at > *it - FrameLayout::kPickUpReach && at < *it + FrameLayout::kPickUpReach) {
                d.erase(it);
                return true;
            }
        return false;
    }
    FrameLayout::Drop drop(Kind k, int at)
    {
        auto &d = of(k);
        if (at <= FrameLayout::kEdgeMargin || at >= FrameLayout::extent(k) - FrameLayout::kEdgeMargin)
            return FrameLayout::Drop::AtEdge;
        if (d.size() == FrameLayout::kSlots)
            return FrameLayout::Drop::TooMany;
        d.insert(std::upper_bound(d.begin(), d.end(), at), at);
        return FrameLayout::Drop::Stored;
    }
};

QString size(const std::vector<int> &d, Kind k, std::size_t part, Ref ref)
{
    const int extent = FrameLayout::extent(k);
    const int begin = part == 0 ? 0 : d[part - 1];
    const int end = part == d.size() ? extent : d[part];
    const double share = static_cast<double>(end - begin) / extent;
    if (ref == Ref::Percent)
        return QString::number(std::lround(share * 100.0)) + u'%';
    const int whole = ref == Ref::Screen640 ? (k == Kind::Columns ? 640 : 480) : (k == Kind::Columns ? 800 : 600);
    return QString::number(static_cast<long>(std::floor(whole * share)));
}

/// The sizes a frame set opening of this kind must list.
QString sizes(const std::vector<int> &d, Kind k, Ref ref)
{
    QStringList parts;
    for (std::size_t i = 0; i < d.size(); ++i)
        parts << size(d, k, i, ref);
    parts << (ref == Ref::Percent ? size(d, k, d.size(), ref) : QStringLiteral("*"));
    return parts.join(u',');
}

void compare(const FrameLayout &layout, Model &model, Ref ref, bool borderless, int tagCase)
{
    for (Kind k : {Kind::Columns, Kind::Rows}) {
        const auto &stored = layout.dividers(k);
        const auto &d = model.of(k);
        check(layout.count(k) == static_cast<int>(d.size()));
        for (std::size_t i = 0; i < stored.size(); ++i)
            check(i < d.size() ? stored[i] && *stored[i] == d[i] : !stored[i]);
    }
    const auto &columns = model.columns;
    const auto &rows = model.rows;
    const int frames = static_cast<int>((columns.size() + 1) * (rows.size() + 1));
    check(layout.frameCount() == frames);
    const QList<QPoint> corners = layout.frameCorners();
    check(corners.size() == frames);
    for (const QPoint &c : corners)
        check(c.x() >= 0 && c.x() < FrameLayout::kWidth && c.y() >= 0 && c.y() <= FrameLayout::kHeight);

    QList<tavro::FrameChoice> choices;
    for (int i = 0; i < frames; ++i)
        choices.append({QStringLiteral("f%1.htm").arg(i), {}, true, true});
    const QString text = tavro::FrameSetText(layout, ref, borderless, tagCase, choices).toUpper();
    const QString colsTag = QStringLiteral("COLS=\"") + sizes(columns, Kind::Columns, ref) + QStringLiteral("\">");
    const QString rowsTag = QStringLiteral("<FRAMESET ROWS=\"") + sizes(rows, Kind::Rows, ref) + QStringLiteral("\">");
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    qsizetype line = 0;
    if (!columns.empty()) {
        check(line < lines.size() && lines[line].startsWith(QStringLiteral("<FRAMESET ")) && lines[line].endsWith(colsTag));
        ++line;
    }
    // Each column: its own row frame set when there are rows, then its frames in order.
    int frame = 0;
    for (std::size_t c = 0; c <= columns.size(); ++c) {
        if (!rows.empty()) {
            check(line < lines.size() && lines[line] == rowsTag);
            ++line;
        }
        for (std::size_t r = 0; r <= rows.size(); ++r, ++frame) {
            check(line < lines.size() && lines[line] == QStringLiteral("  <FRAME SRC=\"F%1.HTM\">").arg(frame));
            ++line;
        }
        if (!rows.empty()) {
            check(line < lines.size() && lines[line] == QStringLiteral("</FRAMESET>"));
            ++line;
        }
    }
    if (!columns.empty()) {
        check(line < lines.size() && lines[line] == QStringLiteral("</FRAMESET>"));
        ++line;
    }
    check(line == lines.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const Ref ref = static_cast<Ref>(data[0] % 3);
    const bool borderless = data[0] & 4;
    const int tagCase = (data[0] & 8) ? 1 : 0;
    FrameLayout layout;
    Model model;
    // Each step is three bytes: what and which kind, then a position along the kind's extent.
    for (size_t i = 1; i + 3 <= size; i += 3) {
        const Kind kind = (data[i] & 1) ? Kind::Rows : Kind::Columns;
        const int at = ((data[i + 1] << 8) | data[i + 2]) % (FrameLayout::extent(kind) + 200) - 100;
        switch ((data[i] >> 1) % 5) {
        case 0: // press
        case 1:
            check(layout.pickUp(kind, at) == model.pickUp(kind, at));
            break;
        case 2: // release
        case 3:
            check(layout.drop(kind, at) == model.drop(kind, at));
            break;
        case 4: // Clear All
            layout.clear();
            model = {};
            break;
        }
        // Enter may come at any moment, with or without a divider in hand.
        compare(layout, model, ref, borderless, tagCase);
    }
    return 0;
}
