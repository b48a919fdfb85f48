/*
 * Tests the rule, list, table and image builders. Pure helpers are checked first: typedNumber
 * reads a clamped whole number, typedWidth reads a pixel or percent width, and RuleTag and
 * ListText build the markup. The dialog tests then use the running-app fixture. Each opens a
 * document, chooses a menu command, finds the dialog by name and sets its widgets. It clicks OK
 * and checks the inserted text, the messages shown and where focus lands. Each round discards its
 * document and settles, so the next round opens a fresh one.
 */
#include "support/AppFixture.h"

#include "workspace/DialogFrame.h"
#include "builders/ListBuilderDialog.h"
#include "builders/RuleDialog.h"
#include "builders/TypedNumber.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;

TEST(TypedNumberTest, WhatPeopleType)
{
    // Range 1 to 100. Spaces and a leading sign are accepted, and decimals are rounded, so 2.5
    // gives 3. Out-of-range values are clamped: -4 gives 1, while 1e9 and a 20-digit number give
    // 100. Trailing letters, nan and inf give no value.
    const struct
    {
        QString typed;
        std::optional<int> value;
    } cases[] = {{"", std::nullopt},  {"   ", std::nullopt}, {"abc", std::nullopt}, {"5x", std::nullopt},
                 {" 7 ", 7},          {"+3", 3},             {"-4", 1},             {"2.5", 3},
                 {"1e9", 100},        {"99999999999999999999", 100}, {"nan", std::nullopt}, {"inf", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(typedNumber(c.typed, 1, 100), c.value) << c.typed.toStdString();
}

TEST(TypedNumberTest, WidthsAreNumbersOrPercentages)
{
    // The width limit is 9999 and the list's default word is "Default". With numberIsPercent, a
    // bare 50 becomes 50%. Percentages stop at 100% and pixels at 9999, and 12.4 rounds to 12.
    // Spaces around % are dropped. Anything else is refused with an empty value, which an empty
    // box or the default word is not.
    const struct
    {
        QString typed;
        bool numberIsPercent;
        QString value;
        bool refused;
    } cases[] = {
        {"", true, "", false},         {"  ", false, "", false},       {"Default", true, "", false},
        {"50", true, "50%", false},    {"50", false, "50", false},     {"50%", true, "50%", false},
        {"50%", false, "50%", false},  {" 33 % ", false, "33%", false}, {"12.4", false, "12", false},
        {"250", true, "100%", false},  {"250%", false, "100%", false}, {"20000", false, "9999", false},
        {"wide", true, "", true},      {"50px", false, "", true},      {"%", false, "", true},
        {"50%%", false, "", true},     {"50\">", false, "", true},
        // The list's word, typed in any case, asks for no width.
        {"default", false, "", false}, {"DEFAULT", true, "", false},   {" default ", false, "", false},
        {"defaults", false, "", true},
    };
    for (const auto &c : cases) {
        const TypedWidth w = typedWidth(c.typed, "Default", c.numberIsPercent, 9999);
        EXPECT_EQ(w.value, c.value) << c.typed.toStdString();
        EXPECT_EQ(w.refused, c.refused) << c.typed.toStdString();
    }
}

// The choice lists align, size, width, a flag that makes a bare width a percentage, and noshade.
// RuleTag returns the tag without brackets and in upper case; the dialog adds the brackets and the
// case.
TEST(RuleTagTest, AttributesInTheirOrder)
{
    const struct
    {
        RuleChoice choice;
        QString tag;
    } cases[] = {
        {{}, "HR"},
        {{"CENTER", "5", "50", true, true}, "HR ALIGN=CENTER SIZE=5 WIDTH=50% NOSHADE"},
        {{"Default", "Default", "300", false, false}, "HR WIDTH=300"},
        {{"Default", "Default", "Default", true, false}, "HR"},
        {{"Default", "Default", "33", true, false}, "HR WIDTH=33%"},
        // Typed values that would break the tag are read as numbers or left out.
        {{"LEFT\">", "5>", "250", true, false}, "HR ALIGN=LEFT WIDTH=100%"},
        {{"  ", "0", "12.4", false, false}, "HR SIZE=1 WIDTH=12"},
        {{"Default", "Default", "50%", false, false}, "HR WIDTH=50%"},
        {{"Default", "Default", " 50% ", true, false}, "HR WIDTH=50%"},
        {{"default", " DEFAULT ", "default", true, false}, "HR"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RuleTag(c.choice), c.tag) << c.tag.toStdString();
}

// The choice lists the kind, bullet style, numbering style, start and item lines. Bullet styles 1
// to 3 give CIRCLE, disc and SQUARE, and numbering styles 2 to 4 give A, i and I. Numbering
// letters keep their case under lowercase tags, since A and i differ. Each item line gets an LI; a
// trailing newline stays before the closing tag, and empty items still get one LI. Unordered lists
// ignore the start, and a start that is not a number is dropped. Definition items are copied as
// typed.
TEST(ListTextTest, ItemsStylesAndLineBreaks)
{
    using K = ListChoice::Kind;
    const struct
    {
        ListChoice c;
        int tagCase;
        QString text;
    } cases[] = {
        {{K::Unordered, 0, 0, "", "one\ntwo"}, 0, "<UL>\n<LI>one\n<LI>two</UL>"},
        {{K::Unordered, 0, 0, "", "one\ntwo\n"}, 0, "<UL>\n<LI>one\n<LI>two\n</UL>"},
        {{K::Unordered, 0, 0, "", ""}, 0, "<UL>\n<LI></UL>"},
        {{K::Unordered, 0, 0, "", "a\n\nb"}, 0, "<UL>\n<LI>a\n<LI>\n<LI>b</UL>"},
        {{K::Unordered, 1, 0, "", "x"}, 0, "<UL TYPE=CIRCLE>\n<LI>x</UL>"},
        {{K::Unordered, 2, 0, "", "x"}, 1, "<ul type=disc>\n<li>x</ul>"},
        {{K::Unordered, 3, 0, "5", "x"}, 0, "<UL TYPE=SQUARE>\n<LI>x</UL>"},
        {{K::Ordered, 0, 3, "5", "x"}, 0, "<OL START=5 TYPE=i>\n<LI>x</OL>"},
        {{K::Ordered, 0, 3, "5", "x"}, 1, "<ol start=5 type=i>\n<li>x</ol>"},
        {{K::Ordered, 0, 2, "", "x\ny"}, 1, "<ol type=A>\n<li>x\n<li>y</ol>"},
        {{K::Ordered, 0, 0, " 7 ", "x"}, 0, "<OL START=7>\n<LI>x</OL>"},
        {{K::Ordered, 0, 4, "seven\">", "x"}, 0, "<OL TYPE=I>\n<LI>x</OL>"},
        {{K::Definition, 0, 0, "", "<DT>term\n<DD>meaning\n"}, 0, "<DL>\n<DT>term\n<DD>meaning\n</DL>"},
        {{K::Definition, 0, 0, "", "x"}, 1, "<dl>\nx</dl>"},
        {{K::Unordered, 0, 0, "", "ends in <LI>"}, 0, "<UL>\n<LI>ends in <LI></UL>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ListText(c.c, c.tagCase), c.text) << c.text.toStdString();
}

class BuilderDialogTest : public RunningAppFixture
{
protected:
    // The dialog is looked up by name on each call, so the result is null after it closes and the
    // missing widget is reported with the dialog's name.
    template <typename T = QAbstractButton> T *child(const char *dialogName, const char *name)
    {
        QWidget *d = topLevel(dialogName);
        T *c = d ? d->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << dialogName << " has no " << name;
        return c;
    }
};

TEST_F(BuilderDialogTest, RuleDialogReplacesTheSelection)
{
    // The rule is built once in each tag case, and the document is discarded after each round.
    for (int tagCase : {0, 1}) {
        app->TagCase = tagCase;
        // Start 1 and length 1 select the dash, which the rule replaces.
        TextEditor *ed = openDocument("a-b", 1, 1);
        choose("mnutline");
        QWidget *d = topLevel("linebox");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Horizontal Rule");
        for (const char *combo : {"Combo1", "Combo2", "Combo3"})
            EXPECT_EQ(child<QComboBox>("linebox", combo)->currentText(), "Default") << combo;
        child<QComboBox>("linebox", "Combo2")->setCurrentText("CENTER");
        child<QComboBox>("linebox", "Combo1")->setCurrentText("5");
        auto *width = child<QComboBox>("linebox", "Combo3");
        // After the text is selected and "5" is typed, the box must read 5 rather than being
        // completed to the list's 50.
        width->lineEdit()->selectAll();
        QTest::keyClicks(width->lineEdit(), "5");
        EXPECT_EQ(width->currentText(), "5") << "typing is not completed from the list";
        width->setCurrentText("50");
        // Choosing the solid option hides the shaded preview.
        child("linebox", "Option2(1)")->click();
        EXPECT_FALSE(child<QWidget>("linebox", "shaded")->isVisible()) << "Solid shows the solid line";
        child("linebox", "Command2")->click();
        settle();
        EXPECT_EQ(topLevel("linebox"), nullptr);
        EXPECT_EQ(ed->text(), tagCase ? "a<hr align=center size=5 width=50% noshade>b"
                                      : "a<HR ALIGN=CENTER SIZE=5 WIDTH=50% NOSHADE>b");
        activeDocument()->discard();
        settle();
    }
}

TEST_F(BuilderDialogTest, WidthsThatAreNeitherNumbersNorPercentagesAreRefused)
{
    // Each case names the menu command, dialog, width box and OK button. It also gives the box
    // label used in the message, a value that must be refused, and the text expected once 50% is
    // accepted.
    const struct
    {
        const char *command, *dialog, *box, *ok;
        QString boxName, refusedText, inserted;
    } cases[] = {
        {"mnutabxx", "tablex", "twidth", "Command2(1)", "Width", "50px", "<TABLE WIDTH=50%>"},
        {"mnutline", "linebox", "Combo3", "Command2", "Width", "wide", "<HR WIDTH=50%>"},
        {"mnutimage", "lodeimage", "iwidth", "Command2", "Width", "half", "width=\"50%\">"},
        {"mnutimage", "lodeimage", "iheight", "Command2", "Height", "tall", "height=\"50%\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        TextEditor *ed = openDocument("", 0, 0);
        choose(c.command);
        ASSERT_NE(topLevel(c.dialog), nullptr);
        auto *box = child<QComboBox>(c.dialog, c.box);
        if (auto *tabs = topLevel(c.dialog)->findChild<QTabWidget *>("SSTab1"))
            tabs->setCurrentIndex(tabs->count() - 1); // the OK must bring the box's page to the front
        box->setCurrentText(c.refusedText);
        // The scripted message box answers Ok to the one warning the refused width raises.
        messages->expect(Answer::Ok);
        child(c.dialog, c.ok)->click();
        settle();
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0],
                  (ScriptedMessageBoxes::Shown{c.boxName + " \"" + c.refusedText
                                                   + "\" is neither a number nor a percentage.\n"
                                                     "Type a number of pixels, such as 300, or a percentage, such as 50%.",
                                               MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation, ""}));
        ASSERT_NE(topLevel(c.dialog), nullptr) << "the dialog stays open";
        EXPECT_EQ(ed->text(), "");
        EXPECT_TRUE(box->isVisible()) << "its page is in front";
        // Focus goes back to the refused box, either to the combo itself or to its line edit.
        EXPECT_TRUE(box->hasFocus() || (box->lineEdit() && box->lineEdit()->hasFocus()));

        // The same box with a valid percentage must now close the dialog and insert the width.
        box->setCurrentText("50%");
        child(c.dialog, c.ok)->click();
        settle();
        EXPECT_EQ(topLevel(c.dialog), nullptr);
        EXPECT_TRUE(ed->text().contains(c.inserted)) << ed->text().toStdString();
        messages->shown.clear();
        activeDocument()->discard();
        settle();
    }
}

// The default word in any case and with surrounding spaces must close the dialog silently and
// insert an element with no width.
TEST_F(BuilderDialogTest, TheDefaultWordTypedInAnyCaseMeansNoWidth)
{
    const struct
    {
        const char *command, *dialog, *box, *ok, *typed;
    } cases[] = {
        {"mnutabxx", "tablex", "twidth", "Command2(1)", "default"},
        {"mnutline", "linebox", "Combo3", "Command2", "DEFAULT"},
        {"mnutimage", "lodeimage", "iwidth", "Command2", " default "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        TextEditor *ed = openDocument("", 0, 0);
        choose(c.command);
        ASSERT_NE(topLevel(c.dialog), nullptr);
        child<QComboBox>(c.dialog, c.box)->setCurrentText(c.typed);
        child(c.dialog, c.ok)->click();
        settle();
        EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().text.toStdString();
        EXPECT_EQ(topLevel(c.dialog), nullptr);
        EXPECT_FALSE(ed->text().isEmpty());
        EXPECT_FALSE(ed->text().contains("width", Qt::CaseInsensitive)) << ed->text().toStdString();
        messages->shown.clear();
        activeDocument()->discard();
        settle();
    }
}

TEST_F(BuilderDialogTest, ListBuilderTurnsTheSelectedLinesIntoAList)
{
    // Length 7 selects both lines, which arrive in the items box with their newline.
    TextEditor *ed = openDocument("one\ntwo", 0, 7);
    choose("mnuref");
    QWidget *d = topLevel("listboxx");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Create List");
    EXPECT_EQ(child<QPlainTextEdit>("listboxx", "Text1")->toPlainText(), "one\ntwo");
    // The two option frames swap when the kind changes: frame 1 is shown at first, and choosing
    // Option1(1) shows frame 3 instead.
    EXPECT_TRUE(child<QWidget>("listboxx", "Frame3D1(1)")->isVisible());
    EXPECT_FALSE(child<QWidget>("listboxx", "Frame3D1(3)")->isVisible());
    child("listboxx", "Option1(1)")->click();
    EXPECT_FALSE(child<QWidget>("listboxx", "Frame3D1(1)")->isVisible());
    EXPECT_TRUE(child<QWidget>("listboxx", "Frame3D1(3)")->isVisible());
    // The third numbering option and start 5 give START=5 TYPE=i, and focus returns to the editor
    // afterwards.
    child("listboxx", "Option3(3)")->click();
    child<QLineEdit>("listboxx", "Text2")->setText("5");
    child("listboxx", "Command2")->click();
    settle();
    EXPECT_EQ(topLevel("listboxx"), nullptr);
    EXPECT_EQ(ed->text(), "<OL START=5 TYPE=i>\n<LI>one\n<LI>two</OL>");
    EXPECT_EQ(QApplication::focusWidget(), ed);
}

TEST_F(BuilderDialogTest, ListBuilderDefinitionButtonsEditTheItems)
{
    TextEditor *ed = openDocument("", 0, 0);
    choose("mnuref");
    // The definition kind shows frame 0, which holds the dt and dd buttons.
    child("listboxx", "Option1(2)")->click();
    EXPECT_TRUE(child<QWidget>("listboxx", "Frame3D1(0)")->isVisible());
    auto *items = child<QPlainTextEdit>("listboxx", "Text1");
    items->setPlainText("term meaning");
    QTextCursor c = items->textCursor();
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    items->setTextCursor(c);
    // Each button inserts its tag before the selection and keeps the selected text. dd also starts
    // a new line, so "term meaning" becomes "<DT>term\n<DD> meaning".
    child("listboxx", "dt")->click();
    c = items->textCursor();
    c.setPosition(items->toPlainText().indexOf(" meaning"));
    c.setPosition(c.position() + 1, QTextCursor::KeepAnchor);
    items->setTextCursor(c);
    child("listboxx", "dd")->click();
    EXPECT_EQ(items->toPlainText(), "<DT>term\n<DD> meaning");
    child("listboxx", "Command2")->click();
    settle();
    EXPECT_EQ(ed->text(), "<DL>\n<DT>term\n<DD> meaning</DL>");
}

TEST_F(BuilderDialogTest, ListBuilderHelpAndCloseWhenLeft)
{
    TextEditor *ed = openDocument("x", 0, 1);
    main().show();
    choose("mnuref");
    QWidget *d = topLevel("listboxx");
    ASSERT_NE(d, nullptr);
    child("listboxx", "Command3D3")->click();
    // The help button asks for "context 6".
    EXPECT_EQ(help->asked, QStringList{"context 6"});
    // The minimum size must be at least 413 by 266 pixels (6200/15 and 4000/15 with whole-number
    // division).
    EXPECT_GE(d->minimumWidth(), 6200 / 15);
    EXPECT_GE(d->minimumHeight(), 4000 / 15);
    // Waits up to two seconds, in 10 ms steps, for the dialog to become the active window.
    for (int i = 0; i < 200 && QApplication::activeWindow() != d; ++i)
        QTest::qWait(10);
    // Another program taking over leaves it up (the user may be copying lines there) ...
    QApplication::setActiveWindow(nullptr);
    // Gives a close 300 ms to happen, then checks that it did not.
    for (int i = 0; i < 30; ++i)
        QTest::qWait(10);
    ASSERT_NE(topLevel("listboxx"), nullptr);
    d->close();
    settle();
    choose("mnuref");
    d = topLevel("listboxx");
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 200 && QApplication::activeWindow() != d; ++i)
        QTest::qWait(10);
    // ... the program's own main window taking over closes it.
    main().activateWindow();
    // Polls for up to two seconds until activating the main window has closed the dialog.
    for (int i = 0; i < 200 && topLevel("listboxx"); ++i)
        QTest::qWait(10);
    EXPECT_EQ(topLevel("listboxx"), nullptr);
    EXPECT_EQ(ed->text(), "x");
}

TEST_F(BuilderDialogTest, NoDocumentNoBuilder)
{
    // With no document open, neither menu command may create a dialog frame.
    for (const char *item : {"mnutline", "mnuref"}) {
        choose(item);
        settle();
        EXPECT_EQ(main().findChildren<DialogFrame *>().size(), 0) << item;
    }
}

} // namespace
} // namespace tavro::test
