#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/HtmlHighlighter.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextBlock>
#include <QTextDocument>

namespace tavro::test {
namespace {

/// A line of tags as minified pages have them, `length` characters long.
QString minified(qsizetype length, const QString &tag = QStringLiteral("span"))
{
    const QString element = u'<' + tag + QStringLiteral(" class=\"x\">minified content here</") + tag + u'>';
    QString out;
    while (out.size() < length)
        out += element;
    return out.left(length);
}

/// Text positions where a piece of a long line ends and the next begins, found from the blocks.
QList<int> pieceBreaks(const TextEditor &ed)
{
    QList<int> at;
    int breaks = 0;
    for (QTextBlock b = ed.document()->begin(); b.isValid(); b = b.next())
        if (TextEditor::continuesLine(b))
            at << b.position() - 1 - breaks++;
    return at;
}

/// Two long texts alike, or where they first differ.
::testing::AssertionResult same(const QString &shown, const QString &expected)
{
    if (shown == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < shown.size() && at < expected.size() && shown[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << "lengths " << shown.size() << " and " << expected.size() << ", first difference at "
                                         << at << ": \"" << shown.mid(at - 10, 30).toStdString() << "\" instead of \""
                                         << expected.mid(at - 10, 30).toStdString() << '"';
}

/// Everything the editor says about its text and selection, against the same text as a string.
void expectSame(const TextEditor &ed, const QString &text, int start, int length, const char *step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(ed.text(), text);
    EXPECT_EQ(ed.textLength(), text.size());
    EXPECT_EQ(ed.lineBreakCount(), text.count(u'\n'));
    EXPECT_EQ(ed.selStart(), start);
    EXPECT_EQ(ed.selLength(), length);
    EXPECT_EQ(ed.selText(), text.mid(start, length));
    for (const int p : {0, start, start + length, static_cast<int>(text.size()) / 2, static_cast<int>(text.size())})
        EXPECT_EQ(ed.lineFromChar(p), text.left(p).count(u'\n')) << "line of " << p;
}

// Keys pressed and text put in at places on either side of the piece breaks, each compared with
// doing the same to a string; then undo all the way back and redo all the way forward.
class KeysAndEdits : public ::testing::TestWithParam<quint32>
{
};

TEST_P(KeysAndEdits, AgreeWithTheSameEditsOnAString)
{
    TextEditor ed;
    ed.resize(600, 400);
    new HtmlHighlighter(&ed);
    ed.show();
    const QString original = "<HTML>\n" + minified(5000) + "\n<P>short</P>\n" + minified(3000, "b") + "\n";
    ed.setText(original);
    ASSERT_GE(pieceBreaks(ed).size(), 6) << "long lines are held in pieces";
    expectSame(ed, original, 0, 0, "set");

    QString text = original;
    int start = 0, length = 0;
    quint32 seed = GetParam();
    const auto next = [&seed](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % n);
    };
    for (int step = 0; step < 800; ++step) {
        // A place next to a piece break most of the time, anywhere otherwise.
        const QList<int> breaks = pieceBreaks(ed);
        int at = breaks.isEmpty() || next(4) == 0 ? next(static_cast<quint32>(text.size() + 1))
                                                  : breaks[next(static_cast<quint32>(breaks.size()))] + next(3) - 1;
        at = qBound(0, at, static_cast<int>(text.size()));
        ed.setSelStart(at);
        start = at;
        length = 0;
        switch (next(15)) {
        case 0: // typing
            QTest::keyClicks(&ed, "ab");
            text.insert(at, "ab");
            start += 2;
            break;
        case 1:
            QTest::keyClick(&ed, Qt::Key_Backspace);
            if (at > 0) {
                text.remove(at - 1, 1);
                --start;
            }
            break;
        case 2:
            QTest::keyClick(&ed, Qt::Key_Delete);
            text.remove(at, 1);
            break;
        case 3:
            QTest::keyClick(&ed, Qt::Key_Enter);
            text.insert(at, u'\n');
            ++start;
            break;
        case 4:
            QTest::keyClick(&ed, Qt::Key_Right);
            start = qMin<int>(at + 1, text.size());
            break;
        case 5:
            QTest::keyClick(&ed, Qt::Key_Left);
            start = qMax(at - 1, 0);
            break;
        case 6: { // a selection across whatever is there, and text in its place
            length = qMin<int>(next(40), text.size() - at);
            ed.select(at, length);
            expectSame(ed, text, start, length, "selected");
            const QString with = next(2) ? QStringLiteral("<i>\n</i>") : minified(2500, "q");
            ed.replaceSelection(with);
            text.replace(at, length, with);
            start = at + with.size();
            length = 0;
            break;
        }
        case 7: // Shift+Right twice selects two characters of the text
            QTest::keyClick(&ed, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(&ed, Qt::Key_Right, Qt::ShiftModifier);
            length = qMin<int>(2, text.size() - at);
            break;
        case 9: // Backspace at a piece break leaves the caret at the end of a piece: Right from there
            QTest::keyClick(&ed, Qt::Key_Backspace);
            QTest::keyClick(&ed, Qt::Key_Right);
            if (at > 0)
                text.remove(at - 1, 1);
            start = qMin<int>(qMax(at - 1, 0) + 1, text.size());
            break;
        case 10: // ... and Delete from there
            QTest::keyClick(&ed, Qt::Key_Backspace);
            QTest::keyClick(&ed, Qt::Key_Delete);
            if (at > 0)
                text.remove(--at, 1);
            text.remove(at, 1);
            start = at;
            break;
        case 11: // Enter and Backspace at once: an empty piece comes and goes
            QTest::keyClick(&ed, Qt::Key_Enter);
            QTest::keyClick(&ed, Qt::Key_Backspace);
            break;
        case 12:   // from the start of a line across a piece break, taken out by Delete ...
        case 13: { // ... or by Cut
            const int lineStart = static_cast<int>(text.lastIndexOf(u'\n', qMax(0, at - 1)) + 1);
            length = qMin<int>(at - lineStart + 1 + next(5), text.size() - lineStart);
            ed.select(lineStart, length);
            if (step % 2)
                QTest::keyClick(&ed, Qt::Key_Delete);
            else
                ed.cut();
            text.remove(lineStart, length);
            start = lineStart;
            length = 0;
            break;
        }
        case 14: { // dragged elsewhere, moved or copied
            length = qMin<int>(1 + next(1500), text.size() - at);
            ed.select(at, length);
            const int to = next(static_cast<quint32>(text.size() + 1));
            const bool copy = next(2);
            const QString moved = text.mid(at, length);
            ed.moveSelectionTo(to, copy);
            if (copy) {
                text.insert(to, moved);
                start = to;
            } else if (to < at || to > at + length) {
                text.remove(at, length);
                start = to > at ? to - length : to;
                text.insert(start, moved);
            } else {
                start = at;
            }
            break;
        }
        case 8: { // every "span" changed at once
            std::vector<qsizetype> found;
            for (qsizetype i = text.indexOf("span"); i >= 0; i = text.indexOf("span", i + 4))
                found.push_back(i);
            ed.replaceEach(found, 4, "em");
            text.replace("span", "em");
            start = ed.selStart();
            break;
        }
        }
        expectSame(ed, text, start, length, QByteArray::number(step).constData());
        if (HasFatalFailure())
            return;
    }
    while (ed.document()->isUndoAvailable())
        ed.undo();
    EXPECT_EQ(ed.text(), original) << "undone to the start";
    EXPECT_EQ(ed.lineBreakCount(), original.count(u'\n'));
    while (ed.document()->isRedoAvailable())
        ed.redo();
    EXPECT_EQ(ed.text(), text) << "redone to the end";
    EXPECT_EQ(ed.textLength(), text.size());
}
INSTANTIATE_TEST_SUITE_P(LongLineTest, KeysAndEdits, ::testing::Values(7u, 12u));

TEST(LongLineTest, CutCopyAndPasteTakeTheTextWithoutPieceBreaks)
{
    TextEditor ed;
    const QString line = minified(4000);
    ed.setText(line + "\nend");
    const QList<int> breaks = pieceBreaks(ed);
    ASSERT_FALSE(breaks.isEmpty());
    ed.select(breaks[0] - 10, 2500);
    ed.cut();
    EXPECT_EQ(QApplication::clipboard()->text(), line.mid(breaks[0] - 10, 2500));
    EXPECT_EQ(ed.text(), line.left(breaks[0] - 10) + line.mid(breaks[0] + 2490) + "\nend");
    ed.undo();
    ed.select(0, static_cast<int>(line.size()) + 4);
    ed.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), line + "\nend");
    ed.setSelStart(0);
    ed.paste(); // put back in, in pieces again
    EXPECT_EQ(ed.text(), line + "\nend" + line + "\nend");
    EXPECT_EQ(ed.lineFromChar(static_cast<int>(ed.text().size())), 2);
}

// The gutter numbers lines wherever the view starts, also on a row that continues a long line.
TEST(LongLineTest, TheGutterNumbersLinesFromAnyFirstRowShown)
{
    TextEditor ed;
    ed.resize(500, 300);
    ed.show();
    ed.setText("<P>a</P>\n" + minified(6000) + QStringLiteral("\nend").repeated(40));
    const auto pieces = pieceBreaks(ed).size();
    ASSERT_GE(pieces, 4);
    QStringList all{"1", "2"};
    for (qsizetype i = 0; i < pieces; ++i)
        all << QStringLiteral("\u00B7");
    for (int line = 3; line <= 42; ++line)
        all << QString::number(line);
    for (int first = 0; first < 12; ++first) {
        ed.verticalScrollBar()->setValue(first);
        ASSERT_EQ(ed.cursorForPosition(QPoint(0, 0)).blockNumber(), first);
        QStringList shown;
        for (const auto &label : ed.gutterLabels(0, ed.viewport()->height()))
            shown << label.text;
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown, all.mid(first, shown.size())) << "view starting at block " << first;
    }
}

// A line with no ">" or blank is cut where the piece length ends, but never inside a character
// as the user sees it: not between surrogates, nor inside a letter with its accent, nor inside a
// flag of two regional indicators. Each such line is cut at every offset of its characters.
TEST(LongLineTest, PiecesAreCutBetweenCharactersAsTheUserSeesThem)
{
    const QString acute = QStringLiteral("e\u0301");
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"); // France
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString han = QString::fromUtf8("\xE4\xB8\xAD");
    const QStringList units{acute, flag, smile, han, QStringLiteral("ab") + han + smile + acute + flag,
                            QStringLiteral("e\u0301\u0302\u0303"), u'x' + flag + flag + flag};
    for (const QString &unit : units) {
        SCOPED_TRACE(unit.toStdString());
        QString line;
        while (line.size() < 6000)
            line += unit;
        for (const QString &lead : {QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}) {
            TextEditor ed;
            const QString text = "<P>\n" + lead + line + "\nend";
            for (const bool pasted : {false, true}) {
                if (pasted) {
                    ed.setText({});
                    ed.replaceSelection(text);
                } else {
                    ed.setText(text);
                }
                ASSERT_EQ(ed.text(), text);
                const QList<int> breaks = pieceBreaks(ed);
                ASSERT_GE(breaks.size(), 4);
                QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
                for (const int at : breaks) {
                    graphemes.setPosition(at);
                    EXPECT_TRUE(graphemes.isAtBoundary()) << "cut at " << at << (pasted ? " pasted" : " opened");
                }
            }
            // Delete at the character before the first cut takes it whole; Right goes over it.
            ed.setText(text);
            const int cut = pieceBreaks(ed).front();
            {
                QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
                graphemes.setPosition(cut);
                const int before = static_cast<int>(graphemes.toPreviousBoundary());
                ed.setSelStart(before);
                QTest::keyClick(&ed, Qt::Key_Right);
                EXPECT_EQ(ed.selStart(), cut);
                ed.setSelStart(before);
                QTest::keyClick(&ed, Qt::Key_Delete);
                EXPECT_EQ(ed.text(), QString(text).remove(before, cut - before));
            }
        }
    }
}

// Ctrl+BackSpace, Ctrl+Delete, Ctrl+Left and Ctrl+Right act on words of the text, across piece
// breaks, as they do in the same line held in one block (a plain text control is the referee).
TEST(LongLineTest, WordKeysGoAcrossPieceBreaksAsInALineOfOneBlock)
{
    QString letters;
    while (letters.size() < 5000)
        letters += QStringLiteral("abcdefghij");
    QString words;
    while (words.size() < 5000)
        words += QStringLiteral("alpha beta-gamma, delta ");
    for (const QString &line : {letters, minified(5000), words}) {
        const QString text = "<P>\n" + line + "\nend";
        TextEditor ed;
        ed.setText(text);
        const QList<int> breaks = pieceBreaks(ed);
        ASSERT_GE(breaks.size(), 3);
        QPlainTextEdit plain;
        plain.setLineWrapMode(QPlainTextEdit::NoWrap);
        plain.setPlainText(text);
        for (const int cut : breaks.mid(0, 3)) {
            for (const int at : {cut - 2, cut, cut + 3}) {
                using Key = std::pair<Qt::Key, Qt::KeyboardModifiers>;
                const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
                for (const auto &[key, mods] : {Key{Qt::Key_Backspace, ctrl}, Key{Qt::Key_Delete, ctrl}, Key{Qt::Key_Left, ctrl},
                                                Key{Qt::Key_Right, ctrl}, Key{Qt::Key_Left, ctrl | shift}}) {
                    SCOPED_TRACE(::testing::Message() << "key " << key << " at " << at << " (cut " << cut << ")");
                    ed.setText(text);
                    ed.setSelStart(at);
                    plain.setPlainText(text);
                    QTextCursor c = plain.textCursor();
                    c.setPosition(at);
                    plain.setTextCursor(c);
                    QTest::keyClick(&ed, key, mods);
                    QTest::keyClick(&plain, key, mods);
                    ASSERT_TRUE(same(ed.text(), plain.toPlainText()));
                    EXPECT_EQ(ed.selStart(), plain.textCursor().selectionStart());
                    EXPECT_EQ(ed.selLength(), plain.textCursor().selectionEnd() - plain.textCursor().selectionStart());
                }
            }
        }
        // And undone in one step each.
        ed.setText(text);
        ed.setSelStart(breaks[0] + 3);
        QTest::keyClick(&ed, Qt::Key_Backspace, Qt::ControlModifier);
        ed.undo();
        EXPECT_TRUE(same(ed.text(), text));
    }
}

// A mark typed or pasted right after a piece break goes with the character before the break.
TEST(LongLineTest, AMarkPutInAfterAPieceBreakStaysWithItsCharacter)
{
    QString line;
    while (line.size() < 5000)
        line += QStringLiteral("abcdefghij");
    const QString text = "<P>\n" + line + "\nend";
    for (const QString &mark : {QStringLiteral("\u0301"), QStringLiteral("\u0301x"), QStringLiteral("\u200D")}) {
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(::testing::Message() << mark.toStdString() << (typed ? " typed" : " pasted"));
            TextEditor ed;
            ed.setText(text);
            const int cut = pieceBreaks(ed).at(1);
            ed.setSelStart(cut);
            if (typed)
                QTest::sendKeyEvent(QTest::Click, &ed, Qt::Key_unknown, mark, Qt::NoModifier);
            else
                ed.replaceSelection(mark);
            QString expected = text;
            expected.insert(cut, mark);
            ASSERT_EQ(ed.text(), expected);
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, expected);
            for (const int at : pieceBreaks(ed)) {
                graphemes.setPosition(at);
                EXPECT_TRUE(graphemes.isAtBoundary()) << "break at " << at;
            }
            // Delete at the letter takes it with its mark.
            ed.setSelStart(cut - 1);
            QTest::keyClick(&ed, Qt::Key_Delete);
            graphemes.setPosition(cut - 1);
            const int next = static_cast<int>(graphemes.toNextBoundary());
            EXPECT_EQ(ed.text(), QString(expected).remove(cut - 1, next - cut + 1));
        }
    }
}

// With wrapping off, a line in pieces is one line to the keys that move by lines: Home and End
// go to its start and end, Up and Down keep the column across it, as in a line of one block.
TEST(LongLineTest, HomeEndUpAndDownMoveByLinesWhenLinesDoNotWrap)
{
    TextEditor ed;
    ed.resize(600, 400);
    new HtmlHighlighter(&ed);
    ed.show();
    const QString first = "<P>a</P>";
    const QString text = first + "\n" + minified(6000) + "\nshort\n" + minified(3000, "b") + "\nend";
    ed.setText(text);
    ASSERT_GE(pieceBreaks(ed).size(), 7);
    const int line2 = static_cast<int>(first.size()) + 1, line3 = line2 + 6001, line4 = line3 + 6, line5 = line4 + 3001;
    struct Case
    {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int to;
        int selected;
    };
    const Case cases[] = {
        {line2 + 2500, Qt::Key_End, Qt::NoModifier, line3 - 1, 0},
        {line2 + 2500, Qt::Key_Home, Qt::NoModifier, line2, 0},
        {line2 + 100, Qt::Key_End, Qt::ShiftModifier, line3 - 1, 5900},
        {line2 + 5000, Qt::Key_Home, Qt::ShiftModifier, line2, 5000},
        {line4 + 1500, Qt::Key_End, Qt::NoModifier, line5 - 1, 0},
        {line2 + 2500, Qt::Key_Up, Qt::NoModifier, line2 - 1, 0},
        {3, Qt::Key_Down, Qt::NoModifier, line2 + 3, 0},
        {line2 + 2500, Qt::Key_Down, Qt::NoModifier, line4 - 1, 0},
        {line4 + 2500, Qt::Key_Up, Qt::NoModifier, line3 + 5, 0},
        {line4 + 1024, Qt::Key_Down, Qt::NoModifier, line5 + 3, 0},
        {line5 + 2, Qt::Key_Up, Qt::NoModifier, line4 + 2, 0},
        {line2 + 1030, Qt::Key_Down, Qt::ShiftModifier, line3 + 5, 4976},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << c.key);
        ed.setSelStart(c.from);
        QTest::keyClick(&ed, c.key, c.mods);
        EXPECT_EQ(ed.selStart() + (c.selected && c.to > c.from ? ed.selLength() : 0), c.to);
        EXPECT_EQ(ed.selLength(), c.selected);
    }

    // Down and Up again keep the column they started from, over a shorter line.
    ed.setSelStart(line2 + 2500);
    for (const int to : {line3 + 5, line4 + 2500, line5 + 3, line4 + 2500, line3 + 5, line2 + 2500}) {
        QTest::keyClick(&ed, to > ed.selStart() ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(ed.selStart(), to);
    }
    // What is typed after End goes at the end of the line.
    ed.setSelStart(line2 + 2500);
    QTest::keyClick(&ed, Qt::Key_End);
    QTest::keyClicks(&ed, "!");
    QString expected = text;
    expected.insert(line3 - 1, u'!');
    EXPECT_TRUE(same(ed.text(), expected));

    // Page Down and Page Up go by rows on screen, a piece being a row: wherever they stop, the
    // caret is at a place of the text, a selection made with them is that text, and what is typed
    // goes there.
    expected = ed.text();
    ed.setSelStart(2);
    for (const Qt::Key k : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_PageUp}) {
        const int from = ed.selStart();
        QTest::keyClick(&ed, k, Qt::ShiftModifier);
        const int start = ed.selStart(), length = ed.selLength();
        EXPECT_EQ(ed.selText(), expected.mid(start, length));
        EXPECT_TRUE(start == from || start + length == from) << "the anchor stays";
        if (length > 0) // Right or Left leaves the caret at that end of the selection
            QTest::keyClick(&ed, k == Qt::Key_PageDown ? Qt::Key_Right : Qt::Key_Left);
        const int at = ed.selStart();
        EXPECT_EQ(at, k == Qt::Key_PageDown ? start + length : start);
        EXPECT_EQ(ed.selLength(), 0);
        QTest::keyClicks(&ed, "Q");
        EXPECT_TRUE(same(ed.text(), expected.insert(at, u'Q')));
    }

    // Down from a line in pieces onto an empty last line, and Up back.
    ed.setText(minified(3000) + "\n");
    ed.setSelStart(2500);
    QTest::keyClick(&ed, Qt::Key_Down);
    EXPECT_EQ(ed.selStart(), 3001);
    QTest::keyClick(&ed, Qt::Key_Up);
    EXPECT_EQ(ed.selStart(), 2500);
    ed.setText(text);

    // Wrapped, a piece is rows as any wrapped line: Home, End, Up and Down go where the text
    // control's own moves by rows go, in the middle of a piece and at its edges.
    ed.setRightMargin(1440);
    QCoreApplication::processEvents();
    const QList<int> breaks = pieceBreaks(ed);
    const QPair<Qt::Key, QTextCursor::MoveOperation> moves[] = {{Qt::Key_End, QTextCursor::EndOfLine},
                                                               {Qt::Key_Home, QTextCursor::StartOfLine},
                                                               {Qt::Key_Down, QTextCursor::Down},
                                                               {Qt::Key_Up, QTextCursor::Up}};
    for (const int from : {line2 + 10, line2 + 2500, breaks.at(1) - 1, breaks.at(1), breaks.at(1) + 1}) {
        for (const auto &[key, move] : moves) {
            SCOPED_TRACE(::testing::Message() << "wrapped, from " << from << " key " << key);
            ed.setSelStart(from);
            QTextCursor row = ed.textCursor();
            row.movePosition(move);
            QTest::keyClick(&ed, key);
            EXPECT_EQ(ed.textCursor().position(), row.position());
        }
    }
    // End on a row that is not a piece's last stops inside the piece, not at the line's end.
    ed.setSelStart(line2 + 10);
    QTest::keyClick(&ed, Qt::Key_End);
    EXPECT_LT(ed.selStart(), breaks.at(0));
}

class LongLineAppTest : public RunningAppFixture
{
protected:
    QString lineLabel() { return main().statusPanel()->lineLabel()->text(); }
    /// The main window active, so that its shortcuts take keys as a user's do.
    void activate()
    {
        main().show();
        main().activateWindow();
        for (int i = 0; i < 200 && QApplication::activeWindow() != &main(); ++i)
            QTest::qWait(10);
        ASSERT_EQ(QApplication::activeWindow(), &main());
    }
    /// A key as a user presses it: the program's queued work and timers run before the next.
    static void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(target, key, mods);
        QTest::qWait(5);
    }
};

// Return then BackSpace at the start of a row of a long line joins an empty piece with the line
// after it; Ctrl+Z and Ctrl+Y then go back and forth over each key, with the event loop running.
TEST_F(LongLineAppTest, UndoAndRedoGoOverEachKeyAtAPieceBreak)
{
    activate();
    const QString line = minified(5000);
    TextEditor *ed = openDocument(line + "\n<P>end</P>");
    ed->setFocus();
    ASSERT_GE(pieceBreaks(*ed).size(), 4);
    press(ed, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(ed, "X");
    const QString typed = ed->text();
    ASSERT_TRUE(same(typed, 'X' + line + "\n<P>end</P>"));
    // The start of the second piece, as a click there puts the caret.
    const int rowStart = pieceBreaks(*ed)[0];
    ed->setSelStart(rowStart);
    ASSERT_EQ(ed->textCursor().block().position(), rowStart + 1);
    press(ed, Qt::Key_Return);
    QString split = typed;
    split.insert(rowStart, u'\n');
    ASSERT_TRUE(same(ed->text(), split));
    press(ed, Qt::Key_Backspace);
    ASSERT_TRUE(same(ed->text(), typed));
    EXPECT_EQ(ed->selStart(), rowStart);

    const QString original = line + "\n<P>end</P>";
    const QStringList back{split, typed, original, original};
    for (int i = 0; i < back.size(); ++i) {
        press(ed, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(same(ed->text(), back[i])) << "Ctrl+Z " << i + 1;
    }
    const QStringList forth{typed, split, typed, typed};
    for (int i = 0; i < forth.size(); ++i) {
        press(ed, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(same(ed->text(), forth[i])) << "Ctrl+Y " << i + 1;
    }

    // Typed after it, undone and redone: it comes back, and Edit, Undo goes over it too.
    EXPECT_EQ(ed->selStart(), rowStart) << "the caret where the redone key left it";
    for (const Qt::Key k : {Qt::Key_A, Qt::Key_B})
        press(ed, k);
    QString more = typed;
    more.insert(rowStart, "ab");
    ASSERT_TRUE(same(ed->text(), more));
    press(ed, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(same(ed->text(), typed));
    choose("mnuundel");
    QTest::qWait(5);
    EXPECT_TRUE(same(ed->text(), split));
    press(ed, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(same(ed->text(), typed));
    choose("mnuredo");
    QTest::qWait(5);
    EXPECT_TRUE(same(ed->text(), more));
}

/// Collects the warnings Qt prints while it lives.
class Warnings
{
public:
    Warnings() { s_previous = qInstallMessageHandler(&Warnings::record); }
    ~Warnings() { qInstallMessageHandler(s_previous); }
    static QStringList &seen()
    {
        static QStringList list;
        return list;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            seen() << text;
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// Cut of everything from the caret to the end of a large one-line page: the colouring of the
// lines left in view asks nothing of the text that is gone.
TEST_F(LongLineAppTest, CutToTheEndOfALargeOneLinePageWarnsOfNothing)
{
    activate();
    const QString line = minified(400000);
    for (const int from : {0, 5000, 398000}) {
        SCOPED_TRACE(from);
        TextEditor *ed = openDocument(line);
        ed->setFocus();
        ed->setSelStart(from);
        press(ed, Qt::Key_End, Qt::ControlModifier);
        press(ed, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        ed->setSelStart(from);
        Warnings::seen().clear();
        Warnings warnings;
        press(ed, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(ed->selLength(), line.size() - from);
        press(ed, Qt::Key_X, Qt::ControlModifier);
        EXPECT_TRUE(same(ed->text(), line.left(from)));
        EXPECT_EQ(QApplication::clipboard()->text().size(), line.size() - from);
        press(ed, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(same(ed->text(), line));
        choose("mnusa");
        choose("mnucut");
        QTest::qWait(5);
        EXPECT_EQ(ed->text(), QString());
        EXPECT_EQ(Warnings::seen(), QStringList());
    }
}

// Pages on one line in each encoding and line-break style: keys at a piece break, undo and redo,
// then Save writes the file's own bytes with only the typed character added.
TEST_F(LongLineAppTest, KeysAtAPieceBreakKeepEachEncodingOnSave)
{
    activate();
    QString line;
    while (line.size() < 5000)
        line += QString::fromUtf8("<b title=\"caf\xC3\xA9\">cr\xC3\xA8me \xE2\x82\xAC</b>");
    const auto windows1252 = [](const QString &text) {
        QByteArray out;
        for (const QChar c : text)
            out += c == QChar(0x20AC) ? '\x80' : static_cast<char>(c.unicode());
        return out;
    };
    const auto utf8 = [](const QString &text) { return text.toUtf8(); };
    struct Case
    {
        const char *name;
        QByteArray bom;
        std::function<QByteArray(const QString &)> encode;
        QString lineBreak;
    };
    const Case cases[] = {{"utf-8 with BOM, CR LF", "\xEF\xBB\xBF", utf8, "\r\n"},
                          {"windows-1252, LF", "", windows1252, "\n"},
                          {"windows-1252, CR LF", "", windows1252, "\r\n"},
                          {"utf-8, CR", "", utf8, "\r"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytesOf = [&](const QString &text) { return c.bom + c.encode(QString(text).replace("\n", c.lineBreak)); };
        const QString text = line + "\n<P>end</P>\n";
        const QString path = writeFile(QStringLiteral("page%1.html").arg(&c - cases), bytesOf(text));
        dialogs->expect(ScriptedCommonDialogs::Kind::Open, path);
        choose("mnuopen");
        TextEditor *ed = activeEditor();
        ASSERT_NE(ed, nullptr);
        ASSERT_TRUE(same(ed->text(), text));
        ed->setFocus();
        const int cut = pieceBreaks(*ed).at(1);
        ed->setSelStart(cut);
        press(ed, Qt::Key_Return);
        press(ed, Qt::Key_Backspace);
        QTest::sendKeyEvent(QTest::Click, ed, Qt::Key_Eacute, QString(QChar(0xE9)), Qt::NoModifier);
        QTest::qWait(5);
        press(ed, Qt::Key_Z, Qt::ControlModifier);
        press(ed, Qt::Key_Z, Qt::ControlModifier);
        QString split = text;
        EXPECT_TRUE(same(ed->text(), split.insert(cut, u'\n')));
        press(ed, Qt::Key_Y, Qt::ControlModifier);
        press(ed, Qt::Key_Y, Qt::ControlModifier);
        QString typed = text;
        typed.insert(cut, QChar(0xE9));
        EXPECT_TRUE(same(ed->text(), typed));
        choose("mnusave");
        EXPECT_TRUE(messages->shown.empty());
        EXPECT_EQ(fileBytes(path), bytesOf(typed));
        choose("mnuclos");
        QTest::qWait(5);
    }
}

// File, Open of a minified page, the status bar, Find, Change All and Save, as a user goes.
TEST_F(LongLineAppTest, AMinifiedPageOnOneLineOpensEditsAndSavesByteForByte)
{
    const QString line = minified(6000);
    const QByteArray bytes = (line + "\r\n<P>end</P>\r\n").toUtf8();
    const QString path = writeFile("min.html", bytes);
    dialogs->expect(ScriptedCommonDialogs::Kind::Open, path);
    choose("mnuopen");
    TextEditor *ed = activeEditor();
    ASSERT_NE(ed, nullptr);
    ASSERT_GE(pieceBreaks(*ed).size(), 5);
    EXPECT_EQ(ed->text(), line + "\n<P>end</P>\n");
    EXPECT_EQ(main().statusPanel()->byteLabel()->text(), QString::number(bytes.size()));
    ed->setSelStart(5990);
    EXPECT_EQ(lineLabel(), "1");
    ed->setSelStart(6003);
    EXPECT_EQ(lineLabel(), "2");
    choose("mnusave");
    EXPECT_EQ(fileBytes(path), bytes) << "saved unedited";

    // Typed at the end of a piece, found across a piece break, changed everywhere.
    const int cut = pieceBreaks(*ed)[1];
    ed->setSelStart(cut);
    type(ed, "!");
    QString expected = line;
    expected.insert(cut, u'!');
    choose("mnufc");
    QWidget *find = topLevel("changeform");
    ASSERT_NE(find, nullptr);
    const QString across = expected.mid(cut - 6, 13);
    find->findChild<QLineEdit *>("Text1")->setText(across);
    find->findChild<QCheckBox *>("SSCheck2")->click(); // from the top
    find->findChild<QAbstractButton *>("Command3D1")->click();
    EXPECT_EQ(ed->selStart(), cut - 6);
    EXPECT_EQ(ed->selText(), across);
    find->findChild<QLineEdit *>("Text1")->setText("content");
    find->findChild<QLineEdit *>("Text2")->setText("text");
    find->findChild<QCheckBox *>("SSCheck2")->click();
    messages->expect(MessageBoxes::Answer::No);
    find->findChild<QAbstractButton *>("Command3D4")->click(); // Change All
    settle();
    expected.replace("content", "text");
    EXPECT_EQ(ed->text(), expected + "\n<P>end</P>\n");
    choose("mnusave");
    EXPECT_EQ(fileBytes(path), (expected + "\r\n<P>end</P>\r\n").toUtf8());
}

} // namespace
} // namespace tavro::test
