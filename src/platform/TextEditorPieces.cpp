#include "TextEditor.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <algorithm>

// Long lines held in pieces: the piece breaks kept through every change, and the text put in and
// taken out with them left out. See the class comment.

namespace tavro {

namespace {
// The block format property of a block that continues the line of the block before it.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;

QTextBlockFormat pieceFormat()
{
    QTextBlockFormat f;
    f.setProperty(kContinuesLine, true);
    return f;
}

// What the text control makes a block break of, in text put in (a line break, a paragraph
// separator, a carriage return, its frame marks).
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c == u'\r' || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

/// The grapheme boundary (a place between characters as the user sees them) at or before `cut`
/// and after `start`, which is one; the first after `cut` when there is none.
qsizetype graphemeCut(QStringView line, qsizetype start, qsizetype cut)
{
    // Between two ASCII characters other than CR LF there is always one: no finder needed, which
    // keeps cutting a minified page as fast as a plain scan.
    const auto plain = [line](qsizetype i) {
        return line[i - 1].unicode() < 0x80 && line[i].unicode() < 0x80 && !(line[i - 1] == u'\r' && line[i] == u'\n');
    };
    if (plain(cut))
        return cut;
    // From the nearest place before that is one for sure, so that the finder sees all it needs.
    qsizetype from = cut - 1;
    while (from > start && !plain(from))
        --from;
    // ... and up to the whole character after the cut (both halves of a surrogate pair).
    const qsizetype to = cut + (line[cut].isHighSurrogate() && cut + 1 < line.size() ? 2 : 1);
    QTextBoundaryFinder back(QTextBoundaryFinder::Grapheme, line.mid(from, to - from).toString());
    back.setPosition(cut - from);
    if (back.isAtBoundary())
        return cut;
    const qsizetype before = from + back.toPreviousBoundary();
    if (before > start)
        return before;
    // One character as long as a piece (a letter under hundreds of marks): cut after it.
    QTextBoundaryFinder ahead(QTextBoundaryFinder::Grapheme, line.mid(start).toString());
    ahead.setPosition(cut - start);
    const qsizetype after = ahead.toNextBoundary();
    return after < 0 ? line.size() : start + after;
}

/// Where a line longer than the piece length is cut: after a ">" or a blank in the second half
/// of each piece where there is one, so that tags mostly stay whole, and only between characters
/// as the user sees them (as a wrapped line is broken).
std::vector<qsizetype> pieceEnds(QStringView line)
{
    std::vector<qsizetype> ends;
    const qsizetype n = line.size();
    qsizetype start = 0;
    while (n - start > TextEditor::kPieceLength) {
        const qsizetype limit = start + TextEditor::kPieceLength;
        qsizetype cut = limit;
        for (qsizetype i = limit; i > start + TextEditor::kPieceLength / 2; --i) {
            const QChar c = line[i - 1];
            if (c == u'>' || c == u' ' || c == u'\t') {
                cut = i;
                break;
            }
        }
        cut = graphemeCut(line, start, cut);
        if (cut >= n)
            break;
        ends.push_back(cut);
        start = cut;
    }
    return ends;
}
} // namespace

bool TextEditor::continuesLine(const QTextBlock &block)
{
    return block.isValid() && block.blockFormat().boolProperty(kContinuesLine) && block.previous().isValid();
}

void TextEditor::onContentsChange(int position, int removed, int added)
{
    if (m_settingText || (!m_hadBreaks && m_breaks.empty()))
        return;
    // [position, position + removed) became [position, position + added). Breaks outside stay
    // what they were; the ones inside are told by the marks of the blocks after them.
    const auto shift = [&](std::vector<int> &positions) {
        auto first = std::lower_bound(positions.begin(), positions.end(), position);
        const auto last = std::lower_bound(first, positions.end(), position + removed);
        first = positions.erase(first, last);
        for (auto it = first; it != positions.end(); ++it)
            *it += added - removed;
        return first;
    };
    shift(m_wrongMarks);
    const auto at = shift(m_breaks);
    std::vector<int> found;
    QTextBlock block = document()->findBlock(position);
    if (block.isValid() && block.position() <= position)
        block = block.next();
    for (; block.isValid() && block.position() <= position + added; block = block.next())
        if (continuesLine(block))
            found.push_back(block.position() - 1);
    m_breaks.insert(at, found.begin(), found.end());
    const QTextBlock first = document()->findBlock(position);
    if (position <= 0 || !first.isValid() || first.position() != position
        || continuesLine(first) == isBreakAt(position - 1))
        return;
    if (m_undoing) {
        // Undo brings back the text and the marks as they were after a change, right then.
        if (continuesLine(first))
            m_breaks.insert(std::lower_bound(m_breaks.begin(), m_breaks.end(), position - 1), position - 1);
        else
            m_breaks.erase(std::lower_bound(m_breaks.begin(), m_breaks.end(), position - 1));
        return;
    }
    // Any other change: the block it begins with keeps the break before it, whatever mark it got.
    m_wrongMarks.insert(std::lower_bound(m_wrongMarks.begin(), m_wrongMarks.end(), position), position);
    // Put right at once after a key or an edit made here; otherwise (an edit the control makes
    // by itself) as soon as it is done.
    QMetaObject::invokeMethod(this, &TextEditor::repairMarks, Qt::QueuedConnection);
}

void TextEditor::repairMarks()
{
    if (m_wrongMarks.empty())
        return;
    const std::vector<int> wrong = std::exchange(m_wrongMarks, {});
    QTextCursor c(document());
    bool joined = false;
    for (const int at : wrong) {
        const QTextBlock block = document()->findBlock(at);
        if (block.position() != at || continuesLine(block) == isBreakAt(at - 1))
            continue;
        if (!joined) {
            c.joinPreviousEditBlock(); // undone with the change that needed it
            joined = true;
        }
        c.setPosition(at);
        c.setBlockFormat(isBreakAt(at - 1) ? pieceFormat() : QTextBlockFormat());
    }
    if (joined)
        c.endEditBlock();
}

void TextEditor::undo()
{
    repairMarks(); // into the step they belong to, before it is undone
    m_undoing = true;
    QPlainTextEdit::undo();
    m_undoing = false;
}

void TextEditor::redo()
{
    repairMarks();
    m_undoing = true;
    QPlainTextEdit::redo();
    m_undoing = false;
}

void TextEditor::removeRange(QTextCursor &cursor, int from, int to)
{
    if (to <= from)
        return;
    // A removal that begins at the start of a block leaves there the mark of the block where it
    // ends. After a piece break the removal begins in the piece before instead (the break is no
    // part of the text), whose mark stays; after a line break the block where it ends is given
    // a line's mark first. No mark is set after the removal: that would leave the caret at the
    // end of the change on redo.
    while (from > 0 && isBreakAt(from - 1) && document()->findBlock(from).position() == from)
        --from;
    const QTextBlock first = document()->findBlock(from);
    if (first.position() == from && !isBreakAt(from - 1)) {
        const QTextBlock last = document()->findBlock(to);
        if (last != first && continuesLine(last)) {
            cursor.setPosition(last.position());
            cursor.setBlockFormat(QTextBlockFormat());
        }
    }
    const bool joined = isBreakAt(from - 1);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const QTextBlock block = document()->findBlock(from);
    if (from > 0 && block.position() == from && continuesLine(block) != joined)
        cursor.setBlockFormat(joined ? pieceFormat() : QTextBlockFormat());
}

void TextEditor::moveSelectionTo(int position, bool copy)
{
    repairMarks();
    const int from = selStart();
    const int length = selLength();
    if (!copy && position >= from && position <= from + length)
        return; // onto itself
    const QString moved = selText();
    const std::vector<qsizetype> typed = typedIn(from, length); // they stay what they were where they go
    QTextCursor c(document());
    c.beginEditBlock();
    int to = position;
    if (!copy) {
        // From the back first, so that the positions before the change stay right.
        if (position > from) {
            c.setPosition(toDocument(position, true));
            m_typedPut = typed;
            insertText(c, moved);
            removeRange(c, toDocument(from, true), toDocument(from + length, false));
            to = position - length;
        } else {
            removeRange(c, toDocument(from, true), toDocument(from + length, false));
            c.setPosition(toDocument(position, true));
            m_typedPut = typed;
            insertText(c, moved);
        }
    } else {
        c.setPosition(toDocument(position, true));
        m_typedPut = typed;
        insertText(c, moved);
    }
    c.endEditBlock();
    repairMarks();
    select(to, static_cast<int>(moved.size()));
}

void TextEditor::dropEvent(QDropEvent *event)
{
    // Text dragged within the document is moved here, as one change: the control would take it
    // out and put it in elsewhere as two, where a piece break's mark can come out wrong.
    if (m_breaks.empty() || event->source() != viewport() || !event->mimeData()->hasText()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    const bool copy = event->dropAction() == Qt::CopyAction;
    moveSelectionTo(toText(cursorForPosition(event->position().toPoint()).position()), copy);
    event->acceptProposedAction();
    setFocus();
}

int TextEditor::breaksBefore(int documentPosition) const
{
    return static_cast<int>(std::lower_bound(m_breaks.begin(), m_breaks.end(), documentPosition) - m_breaks.begin());
}

bool TextEditor::isBreakAt(int documentPosition) const
{
    return std::binary_search(m_breaks.begin(), m_breaks.end(), documentPosition);
}

int TextEditor::toText(int documentPosition) const
{
    return documentPosition - breaksBefore(documentPosition);
}

int TextEditor::toDocument(qsizetype position, bool afterBreak) const
{
    // The k-th break stands at text position m_breaks[k] - k; those before `position` (or at it,
    // after the break) each add one.
    qsizetype lo = 0, hi = static_cast<qsizetype>(m_breaks.size());
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        const qsizetype at = m_breaks[static_cast<std::size_t>(mid)] - mid;
        if (at < position || (afterBreak && at == position))
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<int>(position + lo);
}

void TextEditor::setText(const QString &text)
{
    // Long lines go in as pieces: one text with a block break at each cut, then the blocks after
    // the cuts are marked as continuing their lines.
    std::vector<int> breaks;
    QString shown;
    const qsizetype n = text.size();
    qsizetype copied = 0; // text before this is in `shown` already
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < n && !isLineBreak(text[end]))
            ++end;
        if (end - start > kPieceLength) {
            if (breaks.empty())
                shown.reserve(n + n / (kPieceLength / 2) + 1);
            for (const qsizetype cut : pieceEnds(QStringView(text).mid(start, end - start))) {
                shown.append(QStringView(text).mid(copied, start + cut - copied));
                breaks.push_back(static_cast<int>(shown.size()));
                shown.append(QChar::ParagraphSeparator);
                copied = start + cut;
            }
        }
        if (end >= n)
            break;
        start = end + 1;
    }
    if (!breaks.empty())
        shown.append(QStringView(text).mid(copied));
    const QString &content = breaks.empty() ? text : shown;

    // Every change of the text's width lays out all of its lines again. Give the gutter and the
    // vertical scroll bar the room this text needs before it goes in, so that it is laid out once.
    const qsizetype lines = text.count(u'\n') + 1;
    setViewportMargins(gutterWidthFor(lines), 0, 0, 0);
    const int visibleLines = viewport()->height() / qMax(1, fontMetrics().lineSpacing());
    const bool scrolls = lines + static_cast<qsizetype>(breaks.size()) > visibleLines
                         || text.size() > 64 * 1024; // long enough to scroll when wrapped too
    m_settingText = true;
    m_breaks.clear();
    m_wrongMarks.clear();
    if (scrolls && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setPlainText(content);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setPlainText(content);
    }
    if (!breaks.empty()) {
        QTextCursor c(document());
        c.beginEditBlock();
        for (const int at : breaks) {
            c.setPosition(at + 1);
            c.setBlockFormat(pieceFormat());
        }
        c.endEditBlock();
        document()->clearUndoRedoStacks(); // as setPlainText leaves it: nothing to undo
        m_hadBreaks = true;
    }
    m_breaks = std::move(breaks);
    m_settingText = false;
    if (!m_breaks.empty())
        updateGutterWidth();
    // A text put in whole is no saved text until its owner says so (setModified(false)).
    document()->setModified(true);
}

bool TextEditor::beforeBreakFor(QTextCursor &cursor, QStringView text) const
{
    if (text.isEmpty() || cursor.hasSelection() || !cursor.atBlockStart() || !continuesLine(cursor.block()))
        return false;
    const QTextBlock before = cursor.block().previous();
    if (before.length() <= 1)
        return false;
    // A mark (an accent, a joiner, the second half of a flag) goes with the character before it.
    const QString tail = before.text().right(8);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, tail + text.left(8).toString());
    graphemes.setPosition(tail.size());
    if (graphemes.isAtBoundary())
        return false;
    cursor.setPosition(before.position() + before.length() - 1);
    return true;
}

void TextEditor::insertText(QTextCursor &cursor, QStringView text)
{
    beforeBreakFor(cursor, text); // the same place in the text, in the piece before
    const int at = cursor.position();
    const qsizetype n = text.size();
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < n && !isLineBreak(text[end]))
            ++end;
        const QStringView line = text.mid(start, end - start);
        qsizetype from = 0;
        if (line.size() > kPieceLength) {
            for (const qsizetype cut : pieceEnds(line)) {
                cursor.insertText(line.mid(from, cut - from).toString());
                cursor.insertBlock(pieceFormat());
                m_hadBreaks = true;
                from = cut;
            }
        }
        cursor.insertText(line.mid(from).toString());
        if (end >= n)
            break;
        // A line break starts a new line whatever block it is typed in (insertText would give
        // the new block the format of the one it splits, a piece's included).
        cursor.insertBlock(QTextBlockFormat());
        start = end + 1;
    }
    markPutIn(at, text);
}

} // namespace tavro
