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

} // namespace
} // namespace tavro::test
