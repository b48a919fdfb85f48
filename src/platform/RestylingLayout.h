#pragma once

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

private:
    struct Change
    {
        int from;
        int removed;
        int added;
    };
    Change m_change{-1, 0, 0}; // the text's own change, as the document reported it
    std::vector<int> m_restyled; // block numbers
};

} // namespace tavro
