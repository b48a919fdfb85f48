#pragma once

#include <QFont>
#include <QPlainTextDocumentLayout>
#include <vector>

namespace tavro {

/// The plain-text layout with one thing more: it tells apart a change to the text from new
/// colours given to a line.
///
/// A line's colours are set on its layout, and the document takes each such setting for a change
/// of the whole line; set while a key's change is reported, they stretch the change reported to
/// the layout over two lines' length and more, and the layout then repaints the whole view.
/// Colouring code reports the lines it coloured here (restyled); the layout lays out the text's
/// real change as the text control would without colours, and each coloured line on its own, so
/// a key repaints only the lines that look different.
///
/// It also lays out a line changed by a key itself when lines do not wrap, and keeps the width
/// of the widest line it has laid out: the plain-text layout, when the widest line gets shorter,
/// looks at every line of the document for the next widest, so each key in that line cost
/// time in proportion to the document. The width reported grows as lines grow and does not
/// shrink while typing (as in Scintilla); a new text or another font starts it again.
class RestylingLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit RestylingLayout(QTextDocument *document);

    /// The block's colours were set again: lay it out and repaint it with the next change
    /// reported (or with flush).
    void restyled(const QTextBlock &block);
    /// Lays out and repaints the blocks restyled since the last change, when no change of the
    /// text is on its way to do it.
    void flush();

    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    QSizeF documentSize() const override;

private:
    /// Lays out a change to the text: the one line it changed, here, when that is possible;
    /// else as the plain-text layout does; either updates the view for it. True when the height
    /// of a line changed.
    bool layOutChange(int from, int removed, int added);
    bool layOutLine(const QTextBlock &block, qreal width);

    struct Change
    {
        int from;
        int removed;
        int added;
    };
    Change m_change{-1, 0, 0}; // the text's own change, as the document reported it
    std::vector<int> m_restyled; // block numbers
    int m_blocks = 1;            // the block count the plain-text layout last saw
    qreal m_widest = 0;          // the widest line laid out here, with its margins
    QFont m_widestFont;          // the font it was measured in
};

} // namespace tavro
