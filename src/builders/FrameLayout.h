#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>

namespace tavro {

/// The layout a frame set is drawn as: up to three column dividers and three row dividers on an
/// area that stands for the browser window. Positions are twips from the area's left or top edge.
class FrameLayout
{
public:
    enum class Kind { Columns, Rows };
    /// The unit of the sizes: a percentage, or pixels of a 640 x 480 or 800 x 600 screen.
    enum class Reference { Percent, Screen640, Screen800 };
    enum class Drop { Stored, TooMany, AtEdge };

    static constexpr int kWidth = 5175;
    static constexpr int kHeight = 3495;
    static constexpr int kSlots = 3;
    /// A press this close to a divider picks it up.
    static constexpr int kPickUpReach = 99;
    /// A release this close to an edge makes no divider.
    static constexpr int kEdgeMargin = 80;

    using Slots = std::array<std::optional<int>, kSlots>;

    static int extent(Kind kind) { return kind == Kind::Columns ? kWidth : kHeight; }

    const Slots &dividers(Kind kind) const { return kind == Kind::Columns ? m_columns : m_rows; }
    /// The dividers of a kind in use; after every change they fill the first slots in ascending order.
    int count(Kind kind) const;
    bool empty() const { return count(Kind::Columns) == 0 && count(Kind::Rows) == 0; }

    /// A press at `position`: the first divider of the kind strictly within reach is taken out of
    /// its slot (the others close the gap) and true returned; otherwise nothing changes.
    bool pickUp(Kind kind, int position);
    /// A release at `position`: inside the margins it goes into the first empty slot (TooMany when
    /// there is none); within a margin of either edge it is dropped (AtEdge). The dividers of the
    /// kind are then packed and sorted.
    Drop drop(Kind kind, int position);
    void clear();

    /// The size text of part `part` (0 .. count) of a kind: "25%", or whole pixels "160".
    QString sizeText(Kind kind, int part, Reference reference) const;

    /// The opening tag of the frame set of a kind, in the given tag case (1 is lower case).
    QString frameSetTag(Kind kind, Reference reference, bool borderless, int tagCase) const;

    /// The top-left corners where the frames' numbers are written, in the order the frames are
    /// walked: down each column, then across.
    QList<QPoint> frameCorners() const;
    int frameCount() const { return (count(Kind::Columns) + 1) * (count(Kind::Rows) + 1); }

private:
    Slots &dividersOf(Kind kind) { return kind == Kind::Columns ? m_columns : m_rows; }
    static void pack(Slots &s);

    Slots m_columns;
    Slots m_rows;
};

/// What the user says about one frame.
struct FrameChoice
{
    QString url;
    QString name;
    bool scrolling = true;
    bool resizable = true;
};

/// The FRAME element of one frame, with its leading blanks and line break.
QString FrameElement(const FrameChoice &frame, int tagCase);

/// The whole frame set for this layout, `frames` in walk order (one for each frame).
QString FrameSetText(const FrameLayout &layout, FrameLayout::Reference reference, bool borderless, int tagCase,
                     const QList<FrameChoice> &frames);

} // namespace tavro
