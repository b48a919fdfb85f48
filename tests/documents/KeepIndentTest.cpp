#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace tavro::test {
namespace {

class KeepIndentTest : public RunningAppFixture
{
protected:
    TextEditor *open(const QByteArray &bytes, const QString &name = "a page.html")
    {
        DocumentWindow *doc = OpenDocumentFile(*app, main(), writeFile(name, bytes));
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return nullptr;
        QApplication::setActiveWindow(&main());
        doc->editor()->setFocus();
        return doc->editor();
    }
    void enter(TextEditor *ed, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(ed, Qt::Key_Return, mods); }
};

// Enter starts the new line with the blanks and tabs that began the line it breaks, never more
// than stood before the caret; Shift+Enter and Ctrl+Shift+Enter stay as they were. One undo step.
TEST_F(KeepIndentTest, EnterKeepsTheIndentationOfTheLineItBreaks)
{
    const QString text = "<ul>\n  \t<li>one</li>\nnone\n    \n";
    struct Case
    {
        int at;                       // caret
        Qt::KeyboardModifiers mods;
        QString put;                  // what goes in there
    };
    const int li = static_cast<int>(text.indexOf("<li>"));
    const Case cases[] = {
        {li + 12, Qt::NoModifier, "\n  \t"},                       // at the end of an indented line
        {li + 4, Qt::NoModifier, "\n  \t"},                        // in its middle
        {li - 1, Qt::NoModifier, "\n  "},                          // inside the indentation
        {li - 3, Qt::NoModifier, "\n"},                            // at the line's start
        {static_cast<int>(text.indexOf("none")) + 4, Qt::NoModifier, "\n"},   // a line at the margin
        {static_cast<int>(text.indexOf("    \n")) + 4, Qt::NoModifier, "\n    "}, // a line of blanks
        {li + 12, Qt::KeypadModifier, "\n  \t"},                   // the keypad's Enter
        {li + 12, Qt::ShiftModifier, "<BR>"},
        {li + 12, Qt::ControlModifier | Qt::ShiftModifier, "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.at << " mods " << c.mods);
        TextEditor *ed = open(text.toUtf8());
        ASSERT_NE(ed, nullptr);
        ed->setSelStart(c.at);
        enter(ed, c.mods);
        QString expected = text;
        expected.insert(c.at, c.put);
        EXPECT_EQ(ed->text(), expected);
        EXPECT_EQ(ed->selStart(), c.at + c.put.size()) << "the caret after the indentation";
        QTest::keyClick(ed, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ed->text(), text) << "one undo step";
        activeDocument()->discard();
        settle();
    }

    // A selection is replaced by the break and the indentation before it.
    TextEditor *ed = open(text.toUtf8());
    ed->select(li + 4, 3);
    enter(ed);
    EXPECT_EQ(ed->text(), QString(text).replace(li + 4, 3, "\n  \t"));
}

TEST_F(KeepIndentTest, ALongLineInPiecesAndACrLfFileKeepTheirOwn)
{
    QByteArray line = "\t  <p>";
    for (int i = 0; i < 900; ++i)
        line += "<b>" + QByteArray::number(i % 10) + "</b>";
    TextEditor *ed = open("<div>\r\n" + line + "\r\nend\r\n", "crlf page.html");
    ASSERT_NE(ed, nullptr);
    ASSERT_GT(ed->document()->blockCount(), 5) << "held in pieces";
    // At the end of the long line, several pieces after its start.
    ed->setSelStart(ed->charFromLine(2) - 1);
    enter(ed);
    QTest::keyClicks(ed, "x");
    choose("mnusave");
    EXPECT_EQ(fileBytes(activeDocument()->caption()), "<div>\r\n" + line + "\r\n\t  x\r\nend\r\n");
}

TEST_F(KeepIndentTest, PreferencesTurnItOffAndItStaysOffAfterARestart)
{
    choose("mnupref");
    QWidget *d = topLevel("Prefbox");
    ASSERT_NE(d, nullptr);
    auto *box = d->findChild<QAbstractButton *>("keepindent");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked()) << "on by default";
    box->click();
    d->findChild<QAbstractButton *>("Command2")->click();
    settle();
    EXPECT_EQ(setting("Window Options", "Keep Indent"), "No");
    restart();
    TextEditor *ed = open("  <p>a\n");
    ed->setSelStart(6);
    enter(ed);
    EXPECT_EQ(ed->text(), "  <p>a\n\n") << "a plain line break, as without the choice";
}

} // namespace
} // namespace tavro::test
