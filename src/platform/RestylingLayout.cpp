#include "RestylingLayout.h"

#include <QTextBlock>
#include <QTextDocument>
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

void RestylingLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    if (m_change.from < 0 && m_restyled.empty()) {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        return;
    }
    const Change change = std::exchange(m_change, Change{-1, 0, 0});
    std::vector<int> restyled = std::exchange(m_restyled, {});
    // A block whose colours were set has lost its lines, so the layout cannot see from them
    // whether its height changed (a wrapped line that gained a row); the line count kept in
    // the block tells, and then everything below moves.
    bool heightChanged = false;
    const auto layOut = [&](int position, int removed, int added) {
        const QTextBlock block = document()->findBlock(position);
        const int rowsBefore = block.lineCount();
        QPlainTextDocumentLayout::documentChanged(position, removed, added);
        if (block.isValid() && block.lineCount() != rowsBefore)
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
