#include "platform/HtmlHighlighter.h"
#include "platform/TextEditor.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace tavro::test {
namespace {

/// The parts of a widget that were painted, in its own coordinates.
struct PaintedRegion : QObject
{
    QRegion region;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

/// A coloured editor as a document window has it, shown, without a caret to blink.
struct ShownEditor
{
    TextEditor editor;
    explicit ShownEditor(const QString &text, bool wrap = false)
    {
        editor.resize(500, 300);
        editor.setCursorWidth(0);
        if (wrap)
            editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        new HtmlHighlighter(&editor);
        editor.setText(text);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    }
    /// What is on screen now, without painting anything again.
    QImage screen() const { return editor.screen()->grabWindow(editor.winId()).toImage(); }
};

QString page()
{
    QString text = QStringLiteral("<HTML>\n<BODY BGCOLOR=\"white\">\n");
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("<P CLASS=\"row\">Line %1 &amp; <A\n  HREF=\"p%1.html\">more</A></P>\n").arg(i);
    return text + QStringLiteral("</BODY>\n</HTML>\n");
}

struct KeyCase
{
    const char *name;
    int at;              // caret position in page()
    QString keys;        // typed text; "\b" is Backspace, "\n" is Enter
    bool wrap = false;
};

// After each key the screen shows exactly what a fresh editor with the same text shows: the
// lines a key changes, and every line whose colours it changes, are painted again.
TEST(RepaintTest, TheScreenAfterAKeyIsWhatAFreshEditorShows)
{
    const QString text = page();
    const int afterQuote = static_cast<int>(text.indexOf("p0.html\"")) + 8; // after a value's closing quote
    const KeyCase cases[] = {
        {"a letter in a line", static_cast<int>(text.indexOf("Line 3")) + 4, "x"},
        {"a closing quote taken away: a value open over the lines below", afterQuote, "\b"},
        {"a comment opened at the top", 0, "<!--"},
        {"Backspace joining two lines", static_cast<int>(text.indexOf("<P")), "\b"},
        {"Enter in the middle of a line", static_cast<int>(text.indexOf("Line 5")), "\n"},
        {"a wrapped line that gains a row", static_cast<int>(text.indexOf("Line 2")), QString(30, u'w'), true},
        {"a letter in the widest line, taken back", static_cast<int>(text.indexOf("Line 39")) + 4, "x\b"},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        ShownEditor typed(text, c.wrap);
        typed.editor.setSelStart(c.at);
        ShownEditor::settle();
        QString expected = text;
        int at = c.at;
        for (const QChar key : c.keys) {
            if (key == u'\b') {
                QTest::keyClick(&typed.editor, Qt::Key_Backspace);
                expected.remove(--at, 1);
            } else if (key == u'\n') {
                QTest::keyClick(&typed.editor, Qt::Key_Return);
                expected.insert(at++, key);
            } else {
                QTest::keyClicks(&typed.editor, QString(key));
                expected.insert(at++, key);
            }
            ShownEditor::settle();
        }
        ASSERT_EQ(typed.editor.text(), expected);
        // Taken before another window shows: that would paint this one again.
        const QImage onScreen = typed.screen();
        const int scrolled = typed.editor.verticalScrollBar()->value();
        typed.editor.hide();
        ShownEditor fresh(expected, c.wrap);
        fresh.editor.verticalScrollBar()->setValue(scrolled);
        ShownEditor::settle();
        EXPECT_TRUE(onScreen == fresh.screen()) << "the screen differs from a fresh paint";
    }
}

// A letter typed repaints its own line, not the whole view.
TEST(RepaintTest, ALetterRepaintsItsLineOnly)
{
    ShownEditor shown(page());
    shown.editor.setSelStart(static_cast<int>(page().indexOf("Line 4")));
    ShownEditor::settle();
    PaintedRegion painted;
    shown.editor.viewport()->installEventFilter(&painted);
    QTest::keyClicks(&shown.editor, "x");
    ShownEditor::settle();
    const int lineHeight = shown.editor.fontMetrics().height();
    ASSERT_FALSE(painted.region.isEmpty());
    EXPECT_LE(painted.region.boundingRect().height(), 2 * lineHeight)
        << "painted " << painted.region.boundingRect().height() << " of " << shown.editor.viewport()->height();
}

// The horizontal scroll range takes in each line as it grows, so what is typed at the end of the
// widest line can be scrolled to; it does not shrink while typing, and starts again with a new
// text or another font. Lines that wrap never need it.
TEST(RepaintTest, TheHorizontalRangeFollowsTheWidestLine)
{
    QString text = QStringLiteral("<P>the widest line of this page, wider than the view by some way: it runs on and on past the edge</P>\n");
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("<P>row %1</P>\n").arg(i, 3, 10, QLatin1Char('0'));
    ShownEditor shown(text);
    QScrollBar *bar = shown.editor.horizontalScrollBar();
    const int widest = bar->maximum();
    ASSERT_GT(widest, 0);

    const int end = static_cast<int>(text.indexOf("</P>", text.indexOf("widest")));
    shown.editor.setSelStart(end);
    QTest::keyClicks(&shown.editor, QString(40, u'w'));
    ShownEditor::settle();
    const int grown = bar->maximum();
    EXPECT_GT(grown, widest + 100);
    EXPECT_GT(bar->value(), 0) << "the caret at the end of the line is scrolled to";
    EXPECT_TRUE(shown.editor.viewport()->rect().contains(shown.editor.cursorRect()));

    // A shorter line grows past the widest too, on its own.
    shown.editor.setSelStart(static_cast<int>(text.indexOf("row 005")));
    QTest::keyClicks(&shown.editor, QString(160, u'v'));
    ShownEditor::settle();
    EXPECT_GT(bar->maximum(), grown);

    for (int i = 0; i < 160; ++i)
        QTest::keyClick(&shown.editor, Qt::Key_Backspace);
    ShownEditor::settle();
    EXPECT_GE(bar->maximum(), grown) << "kept while typing";

    shown.editor.setText(QStringLiteral("<P>short</P>\n<P>lines</P>\n"));
    ShownEditor::settle();
    EXPECT_EQ(bar->maximum(), 0) << "a new text starts the range again";

    shown.editor.setText(text);
    ShownEditor::settle();
    EXPECT_EQ(bar->maximum(), widest);
    shown.editor.setSelStart(end);
    QTest::keyClicks(&shown.editor, QString(40, u'w'));
    QFont smaller = shown.editor.font();
    smaller.setPointSizeF(smaller.pointSizeF() / 2);
    shown.editor.setFont(smaller);
    ShownEditor::settle();
    EXPECT_LT(bar->maximum(), grown - 100) << "another font measures the lines again";

    ShownEditor wrapped(text, true);
    wrapped.editor.setSelStart(end);
    QTest::keyClicks(&wrapped.editor, QString(80, u'w'));
    ShownEditor::settle();
    EXPECT_EQ(wrapped.editor.horizontalScrollBar()->maximum(), 0);
}

// Once the widest line has been shown, typing in a short line and a line break in another, above
// or below the widest, scrolled away from it or not, leave the range at the widest line's width:
// it can still be scrolled to its end. (A line never shown is not measured yet.)
TEST(RepaintTest, TheHorizontalRangeKeepsTheWidestLineAfterOtherEdits)
{
    const QString widest = QStringLiteral("<P>the widest line of this page, wider than the view by some way: it runs on and on past the edge</P>\n");
    const struct
    {
        const char *name;
        int widestAt; // the widest line's number among 200 short ones, on the first screen
        const char *typedIn;
        const char *enterIn;
    } cases[] = {
        {"typed far below, Enter above", 10, "row 150", "row 003"},
        {"typed above, Enter far below", 10, "row 005", "row 120"},
        {"typed far below, Enter further below", 0, "row 100", "row 190"},
        {"typed above, Enter above", 12, "row 002", "row 008"},
        {"typed below, Enter below", 3, "row 006", "row 009"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        for (int i = 0; i < 200; ++i) {
            if (i == c.widestAt)
                text += widest;
            text += QStringLiteral("<P>row %1</P>\n").arg(i, 3, 10, QLatin1Char('0'));
        }
        ShownEditor shown(text);
        QScrollBar *bar = shown.editor.horizontalScrollBar();
        const int opened = bar->maximum();
        ASSERT_GT(opened, 0);
        // The widest line grown by typing first: a width only the typing measured.
        shown.editor.setSelStart(static_cast<int>(text.indexOf(QLatin1String("edge</P>")) + 4));
        QTest::keyClicks(&shown.editor, QString(30, u'w'));
        ShownEditor::settle();
        const int range = bar->maximum();
        ASSERT_GT(range, opened);

        shown.editor.setSelStart(static_cast<int>(shown.editor.text().indexOf(QLatin1String(c.typedIn)) + 7));
        QTest::keyClicks(&shown.editor, QStringLiteral(" more"));
        ShownEditor::settle();
        EXPECT_EQ(bar->maximum(), range) << "after typing in a short line";

        shown.editor.setSelStart(static_cast<int>(shown.editor.text().indexOf(QLatin1String(c.enterIn)) + 4));
        QTest::keyClick(&shown.editor, Qt::Key_Return);
        ShownEditor::settle();
        EXPECT_EQ(bar->maximum(), range) << "after an Enter in another";

        // The end of the widest line can be scrolled to.
        shown.editor.setSelStart(static_cast<int>(shown.editor.text().indexOf(QLatin1String("www</P>")) + 7));
        ShownEditor::settle();
        EXPECT_TRUE(shown.editor.viewport()->rect().contains(shown.editor.cursorRect()));
    }
}

// The line numbers are never cut: the gutter grows as the last line's number gets a digit more.
TEST(RepaintTest, TheGutterFitsTheLastLinesNumber)
{
    for (const int lines : {1000, 10000}) {
        SCOPED_TRACE(lines);
        // One line short; Enter at the end makes the last line number `lines`.
        ShownEditor shown(QStringLiteral("<P>row</P>\n").repeated(lines - 2) + QStringLiteral("<P>last</P>"));
        QWidget *gutter = shown.editor.lineNumberArea();
        const QFontMetrics metrics(gutter->font());
        // The numbers end 4 pixels from the right; the marks' bar takes the 4 at the left.
        const auto fits = [&](int number) { return metrics.horizontalAdvance(QString::number(number)) <= gutter->width() - 8; };
        EXPECT_TRUE(fits(lines - 1)) << gutter->width();
        shown.editor.setSelStart(shown.editor.textLength());
        QTest::keyClick(&shown.editor, Qt::Key_Return);
        ShownEditor::settle();
        ASSERT_EQ(shown.editor.document()->blockCount(), lines);
        EXPECT_TRUE(fits(lines)) << "\"" << lines << "\" in a gutter " << gutter->width() << " wide";
        // And it is drawn whole: the first digit's ink starts right of the bar.
        const QImage drawn = gutter->grab().toImage();
        const QRect last = shown.editor.cursorRect();
        const QColor paper(drawn.pixel(gutter->width() - 2, last.center().y()));
        int left = gutter->width();
        for (int y = last.top(); y <= last.bottom() && y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (QColor(drawn.pixel(x, y)) != paper) {
                    left = std::min(left, x);
                    break;
                }
        EXPECT_GE(left, 4) << "the number " << lines << " reaches the gutter's left edge";
        EXPECT_LT(left, gutter->width()) << "no number drawn";
    }
}

} // namespace
} // namespace tavro::test
