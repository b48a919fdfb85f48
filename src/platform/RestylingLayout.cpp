#include "RestylingLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace tavro {

RestylingLayout::RestylingLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
{
    // Connected before any colouring code: the change as made, before colours stretch it.
    connect(document, &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) { m_change = {from, removed, added}; });
}

void RestylingLayout::restyled(const QTextBlock &block)
{
    m_restyled.push_back(block.blockNumber());
}

void RestylingLayout::flush()
{
    if (m_restyled.empty())
        return;
    // This also closes the change that setting the colours opened in the document; the change
    // it reports arrives in documentChanged, which lays out the restyled blocks instead.
    document()->markContentsDirty(document()->findBlockByNumber(m_restyled.front()).position(), 0);
}

QSizeF RestylingLayout::documentSize() const
{
    QSizeF size = QPlainTextDocumentLayout::documentSize();
    if (m_widest > size.width() && document()->defaultFont() == m_widestFont)
        size.setWidth(m_widest);
    return size;
}

bool RestylingLayout::layOutChange(int from, int removed, int added)
{
    QTextDocument *doc = document();
    // A new text: widths measured in the old one mean nothing.
    if (from == 0 && added >= doc->characterCount() - 1)
        m_widest = 0;
    // The plain-text layout's own test for a change inside one line.
    const QTextBlock block = doc->findBlock(from);
    const bool oneLine = block == doc->findBlock(qMax(0, from + removed + added - 1)) && doc->blockCount() == m_blocks;
    if (oneLine && doc->defaultTextOption().wrapMode() == QTextOption::NoWrap && block.isValid() && block.length()
        && block.isVisible()) {
        // The width lines are laid out in: the line's own, else a neighbour's (every line laid out
        // since the width was last set has it; new colours take a line's layout away).
        for (const QTextBlock &near : {block, block.previous(), block.next()})
            if (near.isValid() && near.layout()->lineCount() > 0)
                return layOutLine(block, near.layout()->lineAt(0).width());
    }
    const int rowsBefore = block.lineCount();
    QPlainTextDocumentLayout::documentChanged(from, removed, added);
    m_blocks = doc->blockCount();
    return block.isValid() && block.lineCount() != rowsBefore;
}

/// What the plain-text layout does for a line, without its search of the whole document when
/// the widest line gets shorter.
bool RestylingLayout::layOutLine(const QTextBlock &block, qreal width)
{
    QTextDocument *doc = document();
    QTextLayout *layout = block.layout();
    const qreal margin = doc->documentMargin();
    const int rowsBefore = block.lineCount();
    layout->setTextOption(doc->defaultTextOption());
    layout->beginLayout();
    qreal height = 0, widest = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
        widest = qMax(widest, line.naturalTextWidth() + 2 * margin);
    }
    layout->endLayout();
    const_cast<QTextBlock &>(block).setLineCount(layout->lineCount());

    const QFont font = doc->defaultFont();
    if (font != m_widestFont) {
        m_widestFont = font;
        m_widest = 0;
    }
    const bool wider = widest > documentSize().width();
    m_widest = qMax(m_widest, widest);
    if (wider || block.lineCount() != rowsBefore)
        emit documentSizeChanged(documentSize());
    // Rows of one font: the same number of rows is the same height. A line of another height
    // moves everything below it.
    if (block.lineCount() == rowsBefore) {
        emit updateBlock(block);
        return false;
    }
    emit update(QRectF(0., -margin, 1000000000., 1000000000.));
    return true;
}

void RestylingLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    if (m_change.from < 0 && m_restyled.empty()) {
        layOutChange(from, charsRemoved, charsAdded); // updates the view as the change needs
        return;
    }
    const Change change = std::exchange(m_change, Change{-1, 0, 0});
    std::vector<int> restyled = std::exchange(m_restyled, {});
    // A block whose colours were set has lost its lines, so the layout cannot see from them
    // whether its height changed (a wrapped line that gained a row); the line count kept in
    // the block tells, and then everything below moves.
    bool heightChanged = false;
    const auto layOut = [&](int position, int removed, int added) {
        if (layOutChange(position, removed, added))
            heightChanged = true;
    };
    int firstChanged = -1, lastChanged = -2;
    if (change.from >= 0) {
        layOut(change.from, change.removed, change.added);
        firstChanged = document()->findBlock(change.from).blockNumber();
        lastChanged = document()->findBlock(qMax(0, change.from + change.added - 1)).blockNumber();
    }
    std::sort(restyled.begin(), restyled.end());
    restyled.erase(std::unique(restyled.begin(), restyled.end()), restyled.end());
    for (const int number : restyled) {
        if (number >= firstChanged && number <= lastChanged)
            continue; // laid out with the change
        const QTextBlock block = document()->findBlockByNumber(number);
        if (block.isValid())
            layOut(block.position(), 0, 1);
    }
    if (heightChanged)
        emit update(QRectF(0., -document()->documentMargin(), 1000000000., 1000000000.));
}

} // namespace tavro
