#include "TextEditor.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <algorithm>

// The keys on a line held in pieces: what takes text out, and what moves by words and lines,
// act on the line, not on its piece breaks.

namespace tavro {

bool TextEditor::isTyping(const QKeyEvent *event)
{
    // What the control takes for typing (as its input control does).
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const char32_t c = text.toUcs4().value(0);
    if (QChar::category(c) == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return QChar::isPrint(c) || QChar::category(c) == QChar::Other_PrivateUse || c == u'\t';
}

bool TextEditor::removeByKey(QKeyEvent *event)
{
    if (isReadOnly())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    QTextCursor c = textCursor();
    bool typing = false;
    int from = c.selectionStart(), to = c.selectionEnd();
    // Key bindings looked up only for keys they can be (not for each letter typed).
    const bool deleting = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    const bool bound = (mods & (Qt::ControlModifier | Qt::ShiftModifier)) && (deleting || key == Qt::Key_X || key == Qt::Key_F20);
    if (bound && event->matches(QKeySequence::Cut)) {
        if (!c.hasSelection())
            return false;
        copy();
    } else if (bound && (event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord))) {
        if (!c.hasSelection()) {
            // To the word's edge across piece breaks, as in a line of one block.
            const bool forward = event->matches(QKeySequence::DeleteEndOfWord);
            const int edge = wordEdge(c.position(), forward);
            if (edge >= 0)
                c.setPosition(edge, QTextCursor::KeepAnchor);
            else
                c.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
            from = c.selectionStart();
            to = c.selectionEnd();
        }
    } else if (deleting) {
        if (!c.hasSelection()) {
            // Only the break between two blocks; a character inside one the control takes out
            // as it always does (consecutive ones make one undo step).
            if (key == Qt::Key_Backspace && (mods & ~Qt::ShiftModifier) == 0 && c.atBlockStart())
                from = c.position() - 1;
            else if (key == Qt::Key_Delete && mods == Qt::NoModifier && c.atBlockEnd() && !c.atEnd())
                to = c.position() + 1;
            else
                return false;
        }
    } else if (!c.hasSelection() || !(typing = isTyping(event))) {
        return false;
    }
    if (from < 0 || to <= from) {
        event->accept();
        return true;
    }
    c.beginEditBlock();
    removeRange(c, from, to);
    if (typing)
        insertText(c, event->text());
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
    event->accept();
    return true;
}

std::pair<QTextBlock, QTextBlock> TextEditor::lineBlocks(QTextBlock block) const
{
    QTextBlock first = block;
    while (continuesLine(first))
        first = first.previous();
    QTextBlock last = block;
    while (continuesLine(last.next()))
        last = last.next();
    return {first, last};
}

int TextEditor::wordEdge(int from, bool forward) const
{
    const auto [first, last] = lineBlocks(document()->findBlock(from));
    if (first == last)
        return -1;
    QString line;
    for (QTextBlock b = first;; b = b.next()) {
        line += b.text();
        if (b == last)
            break;
    }
    const int lineStart = toText(first.position());
    int at = toText(from) - lineStart;
    const int n = static_cast<int>(line.size());
    if (forward ? at >= n : at <= 0)
        return -1; // to the next or previous line, as the control goes
    // The control's own rule for a word, on the line's whole text: a run of characters that are
    // neither blank nor separator, or a run of separators, and the blanks after it (before it,
    // going back).
    const auto blank = [&line](int i) { return line[i].isSpace(); };
    const auto separator = [&line](int i) {
        return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(line[i]);
    };
    if (forward) {
        if (separator(at)) {
            while (at < n && separator(at))
                ++at;
        } else {
            while (at < n && !blank(at) && !separator(at))
                ++at;
        }
        while (at < n && blank(at))
            ++at;
    } else {
        while (at > 0 && blank(at - 1))
            --at;
        if (at > 0 && separator(at - 1)) {
            while (at > 0 && separator(at - 1))
                --at;
        } else {
            while (at > 0 && !blank(at - 1) && !separator(at - 1))
                --at;
        }
    }
    return toDocument(lineStart + at, true);
}

bool TextEditor::moveByWord(QKeyEvent *event)
{
    if (m_breaks.empty() || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right))
        return false;
    bool select = false;
    bool forward = false;
    if (event->matches(QKeySequence::MoveToNextWord) || (select = event->matches(QKeySequence::SelectNextWord)))
        forward = true;
    else if (!event->matches(QKeySequence::MoveToPreviousWord) && !(select = event->matches(QKeySequence::SelectPreviousWord)))
        return false;
    QTextCursor c = textCursor();
    const int to = wordEdge(c.position(), forward);
    if (to < 0)
        return false;
    c.setPosition(to, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    event->accept();
    return true;
}

bool TextEditor::moveByLine(QKeyEvent *event)
{
    const int key = event->key();
    if (m_breaks.empty() || lineWrapMode() != QPlainTextEdit::NoWrap
        || (key != Qt::Key_Home && key != Qt::Key_End && key != Qt::Key_Up && key != Qt::Key_Down))
        return false;
    enum class Move { Start, End, Up, Down } move;
    bool select = false;
    if (event->matches(QKeySequence::MoveToStartOfLine) || (select = event->matches(QKeySequence::SelectStartOfLine)))
        move = Move::Start;
    else if (event->matches(QKeySequence::MoveToEndOfLine) || (select = event->matches(QKeySequence::SelectEndOfLine)))
        move = Move::End;
    else if (event->matches(QKeySequence::MoveToPreviousLine) || (select = event->matches(QKeySequence::SelectPreviousLine)))
        move = Move::Up;
    else if (event->matches(QKeySequence::MoveToNextLine) || (select = event->matches(QKeySequence::SelectNextLine)))
        move = Move::Down;
    else
        return false;
    QTextCursor c = textCursor();
    const auto [first, last] = lineBlocks(c.block());
    const bool pieces = first != last;
    const int lineStart = toText(first.position());
    const auto lineEndOf = [this](const QTextBlock &b) { return toText(b.position() + b.length() - 1); };
    int to = 0;
    if (move == Move::Start || move == Move::End) {
        if (!pieces)
            return false;
        to = move == Move::Start ? lineStart : lineEndOf(last);
    } else {
        const QTextBlock next = move == Move::Up ? first.previous() : last.next();
        if (!next.isValid() && !pieces)
            return false;
        if (!next.isValid()) {
            // No line there: as the control does, stay, or select to the line's start or end.
            if (select) {
                c.setPosition(move == Move::Up ? first.position() : last.position() + last.length() - 1,
                              QTextCursor::KeepAnchor);
                setTextCursor(c);
            }
            event->accept();
            return true;
        }
        const auto [nextFirst, nextLast] = lineBlocks(next);
        if (!pieces && nextFirst == nextLast)
            return false; // two lines of one block each: the control's own way
        const int column = c.position() == m_goalAt ? m_goalColumn : toText(c.position()) - lineStart;
        const int nextStart = toText(nextFirst.position());
        to = nextStart + qMin(column, lineEndOf(nextLast) - nextStart);
        // Not inside a character: back to the start of the one the column falls in.
        const QTextBlock in = document()->findBlock(toDocument(to, true));
        const int offset = toDocument(to, true) - in.position();
        if (offset > 0 && offset < in.length() - 1) {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, in.text());
            graphemes.setPosition(offset);
            if (!graphemes.isAtBoundary())
                to -= offset - static_cast<int>(graphemes.toPreviousBoundary());
        }
        m_goalColumn = column;
    }
    c.setPosition(toDocument(to, true), select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(c);
    if (move == Move::Up || move == Move::Down)
        m_goalAt = c.position();
    ensureCursorVisible();
    event->accept();
    return true;
}

void TextEditor::stepOverBreaks(int key)
{
    QTextCursor c = textCursor();
    if (c.hasSelection())
        return;
    int at = c.position();
    if (key == Qt::Key_Backspace)
        while (at > 0 && isBreakAt(at - 1))
            --at;
    else
        while (isBreakAt(at))
            ++at;
    if (at != c.position()) {
        c.setPosition(at);
        setTextCursor(c);
    }
}

} // namespace tavro
