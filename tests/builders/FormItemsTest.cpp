/*
 * Checks the HTML that the form builder composes for each kind of form item and for the FORM
 * element around them. It first calls the free functions FormItemText and FormText directly, then
 * drives the "Formz" dialog in a running app and reads the editor's text. Each item case pairs one
 * choice with a tag case, 0 for upper and 1 for lower, so the expected strings also fix how case
 * is applied. The dialog tests find widgets by object name and click a kind option before filling
 * fields, because the kind decides which fields are shown.
 */
#include "support/AppFixture.h"

#include "builders/FormItemsDialog.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace tavro::test {
namespace {

// Builds a choice from its numeric kind; the table below shows 0 to 9 giving RADIO, CHECKBOX,
// HIDDEN, TEXT, PASSWORD, SELECT, IMAGE, TEXTAREA, SUBMIT and RESET, while kind 11 and a default
// choice compose nothing.
FormItemChoice kind(int k, const QString &name = "a", const QString &value = {})
{
    FormItemChoice c;
    c.kind = k;
    c.name = name;
    c.value = value;
    return c;
}

TEST(FormItemTextTest, EveryKindInBothCases)
{
    FormItemChoice radio = kind(0);
    radio.checked = true;
    FormItemChoice text = kind(3, "t", "v");
    text.size = "20";
    FormItemChoice select = kind(5, "s");
    select.items = "x\ny";
    // Items are split on line breaks, so a trailing break yields one empty line before the closing
    // tag, as the selectBreak case expects.
    FormItemChoice selectBreak = select;
    selectBreak.items = "x\ny\n";
    FormItemChoice image = kind(6, "i");
    image.imageSource = "go.gif";
    FormItemChoice imageWithBlank = kind(6, "go");
    imageWithBlank.imageSource = "my button.gif";
    imageWithBlank.align = "MIDDLE";
    FormItemChoice area = kind(7, "ta");
    FormItemChoice typed = kind(4, "p");
    // A size that is not a plain number is left out and a fractional maximum length is cut to its
    // whole part: 12.4 gives MAXLENGTH=12, and no SIZE is written at all.
    typed.size = "20\">";
    typed.maxLength = "12.4";
    const struct
    {
        FormItemChoice c;
        int tagCase;
        QString text;
    } cases[] = {
        {radio, 0, "<INPUT TYPE=\"RADIO\" NAME=\"a\" CHECKED>\n"},
        {radio, 1, "<input type=\"radio\" name=\"a\" checked>\n"},
        {kind(1, "c", "on"), 0, "<INPUT TYPE=\"CHECKBOX\" NAME=\"c\" VALUE=\"on\">\n"},
        {kind(2, "h", "1"), 1, "<input type=\"hidden\" name=\"h\" value=\"1\">\n"},
        {text, 0, "<INPUT TYPE=\"TEXT\" NAME=\"t\" SIZE=20 VALUE=\"v\">\n"},
        {typed, 0, "<INPUT TYPE=\"PASSWORD\" NAME=\"p\" MAXLENGTH=12>\n"},
        {select, 0, "<SELECT NAME=\"s\">\n<OPTION>x\n<OPTION>y\n</SELECT>\n"},
        {selectBreak, 1, "<select name=\"s\">\n<option>x\n<option>y\n\n</select>\n"},
        {image, 1, "<input type=\"image\" src=\"go.gif\" align=TOP name=\"i\">\n"},
        {imageWithBlank, 0, "<INPUT TYPE=\"IMAGE\" SRC=\"my button.gif\" ALIGN=MIDDLE NAME=\"go\">\n"},
        {area, 0, "<TEXTAREA NAME=\"ta\" ROWS=5 COLS=35>\n\n</TEXTAREA>\n"},
        {kind(8, "go", "Send"), 0, "<INPUT TYPE=\"SUBMIT\" NAME=\"go\" VALUE=\"Send\">\n"},
        {kind(9, "ignored"), 0, "<INPUT TYPE=\"RESET\">\n"},
    };
    // ASSERT ends the test at the first case that composes nothing, printing the expected text so
    // the failing row can be found.
    for (const auto &c : cases) {
        const auto text = FormItemText(c.c, c.tagCase);
        ASSERT_TRUE(text.has_value()) << c.text.toStdString();
        EXPECT_EQ(*text, c.text);
    }
    EXPECT_FALSE(FormItemText(kind(11), 0).has_value()) << "File composes nothing";
    EXPECT_FALSE(FormItemText(FormItemChoice{}, 0).has_value()) << "no kind composes nothing";
}

TEST(FormItemTextTest, FormElement)
{
    const QString url = "application/x-www-form-urlencoded";
    // An empty action leaves ACTION out and the url-encoded type leaves ENCTYPE out; with tagCase
    // 1 only the tag names are lowered, while METHOD stays upper case.
    EXPECT_EQ(FormText("", "GET", url, "abc", 0), "<FORM METHOD=GET>abc</FORM>");
    EXPECT_EQ(FormText("", "POST", url, "", 1), "<form METHOD=POST></form>");
    EXPECT_EQ(FormText("send.cgi", "POST", "multipart/form-data", "x", 0),
              "<FORM ACTION=\"send.cgi\" METHOD=POST ENCTYPE=multipart/form-data>x</FORM>");
}

class FormItemsTest : public RunningAppFixture
{
protected:
    QWidget *dialog() { return topLevel("Formz"); }
    template <typename T = QAbstractButton> T *child(const char *name)
    {
        // Returns null, with a failure that names the widget, when either the dialog or the child
        // is missing.
        T *c = dialog() ? dialog()->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

TEST_F(FormItemsTest, ItemAndFormThroughTheDialog)
{
    TextEditor *ed = openDocument("abc", 0, 3);
    main().runCommand("Formz");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "FORM ");
    // Kind 3 shows stuff(5) and keeps stuff(8) hidden, so the dialog reshapes itself as soon as
    // the option is clicked, before any field is filled.
    child("Option2(3)")->click();
    EXPECT_TRUE(child<QWidget>("stuff(5)")->isVisibleTo(dialog()));
    EXPECT_FALSE(child<QWidget>("stuff(8)")->isVisibleTo(dialog()));
    child<QLineEdit>("Text3")->setText("who");
    child<QComboBox>("Combo6")->setCurrentText("20");
    // Command2(1) inserts the item at the caret and closes the dialog; settle lets the close
    // finish before the dialog is looked up again.
    child("Command2(1)")->click();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "<INPUT TYPE=\"TEXT\" NAME=\"who\" SIZE=20>\n");

    // With the whole text selected, Command2(0) on the second tab wraps the selection in a FORM
    // element instead of inserting an item.
    ed->select(0, ed->textLength());
    main().runCommand("Formz");
    child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    child<QComboBox>("Combo3")->setCurrentText("POST");
    child("Command2(0)")->click();
    settle();
    EXPECT_EQ(ed->text(), "<FORM METHOD=POST><INPUT TYPE=\"TEXT\" NAME=\"who\" SIZE=20>\n</FORM>");
}

TEST_F(FormItemsTest, ImageButtonChosenWithBlanksInItsName)
{
    TextEditor *ed = openDocument("", 0, 0);
    main().runCommand("Formz");
    child("Option2(6)")->click();
    child<QLineEdit>("Text3")->setText("go");
    // The scripted open dialog returns a path with a blank in it; the field must show only the
    // bare file name, and the blank must reach SRC unchanged.
    dialogs->expect(ScriptedCommonDialogs::Kind::Open, home() + "/pics/my button.gif");
    child("Command3D6")->click();
    EXPECT_EQ(child<QLineEdit>("Text5")->text(), "my button.gif");
    child("Command2(1)")->click();
    settle();
    EXPECT_EQ(ed->text(), "<INPUT TYPE=\"IMAGE\" SRC=\"my button.gif\" ALIGN=TOP NAME=\"go\">\n");
}

TEST_F(FormItemsTest, FileOrNoKindLeavesTheDocumentAlone)
{
    TextEditor *ed = openDocument("abc", 1, 1);
    // Runs once with no kind chosen and once with kind 11; both close the dialog without editing,
    // so the document stays marked as saved.
    for (bool file : {false, true}) {
        main().runCommand("Formz");
        if (file)
            child("Option2(11)")->click();
        child("Command2(1)")->click();
        settle();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(ed->text(), "abc");
        EXPECT_EQ(activeDocument()->savedState(), "YES");
    }
}

} // namespace
} // namespace tavro::test
