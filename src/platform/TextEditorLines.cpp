#include "TextEditor.h"

#include <QTextBlock>

namespace tavro {

int TextEditor::charFromLine(int line) const
{
    if (line < 0 || line > lineBreakCount())
        return -1;
    // A block's line is its number less the piece breaks before it, which never falls as the
    // number grows: the line's first block is the first one whose line reaches `line`. Found by
    // halving, so that a line far into a minified page costs no walk over its pieces.
    const QTextDocument *doc = document();
    const auto lineOf = [&](int number) {
        return number - breaksBefore(doc->findBlockByNumber(number).position());
    };
    int low = line;
    int high = qMin(doc->blockCount() - 1, line + static_cast<int>(m_breaks.size()));
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (lineOf(mid) < line)
            low = mid + 1;
        else
            high = mid;
    }
    return toText(doc->findBlockByNumber(low).position());
}

int TextEditor::columnFromChar(int position) const
{
    position = qBound(0, position, textLength());
    return position - charFromLine(lineFromChar(position));
}

} // namespace tavro
