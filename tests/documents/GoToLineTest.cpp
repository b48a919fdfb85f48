/*
 * Tests ParseLineJump on its own, then the Go to Line dialog in a running app. Each parser call
 * gets the typed text, the line count and a callback for each line's length, and returns a
 * zero-based line and column or an error sentence. The fixture opens a CR LF file whose middle
 * line is long enough to be held in several editor blocks. The dialog tests open it with
 * Ctrl+Shift+L from the editor, type into field Text1 and press Return, then check the caret, the
 * focus and whether the dialog still exists.
 */
#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "documents/GoToLineDialog.h"
#include "platform/TextEditor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tavro::test {
namespace {

TEST(ParseLineJump, LinesColumnsAndWhatIsWrong)
{
    // Lines of 3, 0 and 10 characters.
    const auto length = [](int line) { return std::array{3, 0, 10}[static_cast<std::size_t>(line)]; };
    struct Case
    {
        QString typed;
        int line, column;
        QString error;
    };
    // Input is one-based and results are zero-based. A column may be one past the last character:
    // "3:11" gives column 10 on a 10-character line, and "2:1" is allowed on an empty line. Blanks
    // around the numbers and the colon are accepted; signs, fractions, numbers too large and a
    // second colon are refused.
    const Case cases[] = {
        {"1", 0, 0, ""},
        {" 3 ", 2, 0, ""},
        {"3:11", 2, 10, ""}, // just past the last character: the line's end
        {"3 : 4", 2, 3, ""},
        {"2:1", 1, 0, ""},
        {"", 0, 0, "Type a line number, or line:column."},
        {"  ", 0, 0, "Type a line number, or line:column."},
        {"abc", 0, 0, "\"abc\" is not a line number."},
        {"1.5", 0, 0, "\"1.5\" is not a line number."},
        {"-2", 0, 0, "\"-2\" is not a line number."},
        {"+2", 0, 0, "\"+2\" is not a line number."},
        {"99999999999", 0, 0, "\"99999999999\" is not a line number."},
        {"0", 0, 0, "There is no line 0: the document has 3 lines."},
        {"4", 0, 0, "There is no line 4: the document has 3 lines."},
        {"1:", 0, 0, "\"\" is not a column number."},
        {"1:x", 0, 0, "\"x\" is not a column number."},
        {"1:2:3", 0, 0, "\"2:3\" is not a column number."},
        {"1:0", 0, 0, "Line 1 has no column 0: it is 3 characters long."},
        {"1:5", 0, 0, "Line 1 has no column 5: it is 3 characters long."},
        {"2:2", 0, 0, "Line 2 has no column 2: it is 0 characters long."},
    };
    for (const Case &c : cases) {
        const LineJump jump = ParseLineJump(c.typed, 3, length);
        EXPECT_EQ(jump.error, c.error) << c.typed.toStdString();
        if (c.error.isEmpty()) {
            EXPECT_EQ(jump.line, c.line) << c.typed.toStdString();
            EXPECT_EQ(jump.column, c.column) << c.typed.toStdString();
        }
    }
    // With a count of 1 the messages use the singular "line" and "character".
    EXPECT_EQ(ParseLineJump(u"2", 1, length).error, "There is no line 2: the document has 1 line.");
    EXPECT_EQ(ParseLineJump(u"1:3", 3, [](int) { return 1; }).error, "Line 1 has no column 3: it is 1 character long.");
}

class GoToLineTest : public RunningAppFixture
{
protected:
    /// A CR LF file with a short line, a line long enough to be held in pieces, and a last line.
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        // 600 copies of the 8-character "<i>d</i>" make a 4800-character line.
        for (int i = 0; i < 600; ++i)
            longLine += QStringLiteral("<i>%1</i>").arg(i % 10);
        text = "<html>\n" + longLine + "\n\tend";
        QByteArray bytes = text.toUtf8();
        bytes.replace("\n", "\r\n");
        DocumentWindow *doc = OpenDocumentFile(*app, main(), writeFile("two words.html", bytes));
        ASSERT_NE(doc, nullptr);
        ed = doc->editor();
        // Three lines held in more than four blocks show that the long line is split into pieces.
        ASSERT_GT(ed->document()->blockCount(), 4) << "the long line is held in pieces";
    }
    DialogFrame *dialog() { return qobject_cast<DialogFrame *>(topLevel("gotoline")); }
    QLineEdit *typed() { return dialog()->findChild<QLineEdit *>("Text1"); }
    QLabel *error() { return dialog()->findChild<QLabel *>("error"); }
    /// Opens the dialog with its key in the document, as a user does.
    void openByKey()
    {
        // The shortcut only fires in the active window, so the test sets it by hand.
        QApplication::setActiveWindow(&main()); // as the window manager would
        ed->setFocus();
        QTest::keyClick(ed, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_NE(dialog(), nullptr);
        // The dialog is made active so that the keys typed next reach it.
        QApplication::setActiveWindow(dialog());
    }
    void enter(const QString &what)
    {
        // Selecting everything first makes the typing replace the offered line number.
        typed()->selectAll();
        QTest::keyClicks(typed(), what);
        QTest::keyClick(typed(), Qt::Key_Return);
    }
    QString longLine, text;
    TextEditor *ed = nullptr;
};

TEST_F(GoToLineTest, TheKeyIsNoOtherCommandsAndTheItemIsInTheEditMenu)
{
    EXPECT_EQ(action("mnugotoline")->text(), "Go to &Line...");
    EXPECT_EQ(action("mnugotoline")->shortcut(), QKeySequence("Ctrl+Shift+L"));
    for (const QAction *a : main().findChildren<QAction *>())
        if (a->objectName() != u"mnugotoline")
            EXPECT_FALSE(a->shortcuts().contains(QKeySequence("Ctrl+Shift+L"))) << a->objectName().toStdString();
}

TEST_F(GoToLineTest, GoesToTheLineOfTheFileAndTheColumnInIt)
{
    const int second = 7;                         // "<html>\n"
    // third = 7 + 4800 + 1 = 4808, the start of "\tend".
    const int third = second + longLine.size() + 1;
    struct Case
    {
        QString typed;
        int position;
    };
    // "2:4801" is one past the long line's last character, so it lands at third - 1 = 4807. "1:7"
    // is the end of "<html>", at 6.
    const Case cases[] = {
        {"3", third},
        {"2", second},
        {"2:4000", second + 3999}, // far into the long line, pieces behind it
        {"2:" + QString::number(longLine.size() + 1), third - 1},
        {"3:2", third + 1},        // after the tab, one character
        {"1:7", second - 1},
        {"1", 0},
    };
    for (const Case &c : cases) {
        openByKey();
        EXPECT_EQ(dialog()->windowTitle(), "Go to Line");
        // The field has focus with all its text selected, so typing replaces the offered number.
        EXPECT_EQ(QApplication::focusWidget(), typed()) << "the line number is ready to be typed over";
        EXPECT_EQ(typed()->selectedText(), typed()->text());
        enter(c.typed);
        settle();
        // The dialog closes on a valid place and gives focus back to the editor with nothing
        // selected.
        EXPECT_EQ(dialog(), nullptr) << c.typed.toStdString();
        EXPECT_EQ(ed->selStart(), c.position) << c.typed.toStdString();
        EXPECT_EQ(ed->selLength(), 0);
        EXPECT_EQ(QApplication::focusWidget(), ed) << "the keys go to the document again";
    }
    EXPECT_EQ(ed->text(), text) << "going somewhere changes nothing";
    EXPECT_FALSE(activeDocument()->isMarkedChanged());

    // The last case left the caret at 0, so the dialog offers "1". The label shows the range 1 -
    // 3.
    openByKey();
    EXPECT_EQ(typed()->text(), "1") << "the dialog offers the caret's line";
    EXPECT_EQ(dialog()->findChild<QLabel *>("Label1")->text(), "&Line (1 - 3), or line:column:");
    dialog()->reject();
    ed->setSelStart(third + 2);
    openByKey();
    EXPECT_EQ(typed()->text(), "3");
    dialog()->reject();
}

TEST_F(GoToLineTest, MistakesAreSaidInTheDialogWhichStays)
{
    // With the caret at 3, every error below keeps the dialog open and leaves the caret alone.
    ed->setSelStart(3);
    openByKey();
    QPointer<DialogFrame> d = dialog();
    EXPECT_TRUE(error()->isHidden());
    enter("7");
    ASSERT_FALSE(d.isNull());
    EXPECT_TRUE(error()->isVisible());
    EXPECT_EQ(error()->text(), "There is no line 7: the document has 3 lines.");
    EXPECT_EQ(typed()->selectedText(), "7") << "ready to be typed over";
    enter("x7");
    EXPECT_EQ(error()->text(), "\"x7\" is not a line number.");
    enter("3:9");
    EXPECT_EQ(error()->text(), "Line 3 has no column 9: it is 4 characters long.");
    // Typing a key hides the error label again.
    QTest::keyClicks(typed(), "2");
    EXPECT_TRUE(error()->isHidden()) << "typing again takes the old error away";
    EXPECT_EQ(ed->selStart(), 3) << "the caret stays until a place is found";
    EXPECT_TRUE(messages->shown.empty()) << "said in the dialog, not in a message box";

    // Esc leaves it all as it was.
    QTest::keyClick(typed(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(ed->selStart(), 3);
    EXPECT_EQ(QApplication::focusWidget(), ed);
}

TEST_F(GoToLineTest, TabOrderAndButtons)
{
    openByKey();
    auto *ok = dialog()->findChild<QPushButton *>("Command1");
    auto *cancel = dialog()->findChild<QPushButton *>("Command2");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_EQ(cancel->text(), "&Cancel");
    EXPECT_TRUE(ok->isDefault());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), typed());
    typed()->setText("2:3");
    QTest::mouseClick(ok, Qt::LeftButton);
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->selStart(), 9);
}

TEST_F(GoToLineTest, NoDocumentNoDialog)
{
    // Once the only document is closed, the item shows as disabled after the menu's aboutToShow,
    // and running the command directly opens no dialog.
    activeDocument()->close();
    settle();
    emit main().menu("mnuedit")->aboutToShow();
    EXPECT_FALSE(action("mnugotoline")->isEnabled());
    main().runCommand("mnugotoline");
    EXPECT_EQ(dialog(), nullptr);
}

} // namespace
} // namespace tavro::test
