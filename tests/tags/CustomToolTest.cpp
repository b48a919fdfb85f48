/*
 * Drives the Custom Tool dialog and the quick insert through the fixture's menu commands in a
 * running application, and checks the editor text, the message boxes shown and the exact bytes
 * left in Custom.dat. The fixture finds the dialog as the top-level window named "custom" and
 * reaches its controls by object name. Typing and pasting go through QTest key events, so the
 * dialog's own edit handling runs. Each test opens a small document, acts on the dialog, calls
 * settle() and then reads back the text and the file.
 */
#include "support/AppFixture.h"
#include "support/SpecialFiles.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tags/CustomToolDialog.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;

class CustomToolTest : public RunningAppFixture
{
protected:
    QString customFile() const { return home() + "/Custom.dat"; }
    QWidget *dialog() { return topLevel("custom"); }
    // Looks the child up in the open dialog; when it is missing, the check fails naming it, and
    // null comes back.
    template <typename T = QAbstractButton> T *child(const char *name)
    {
        T *c = dialog() ? dialog()->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The texts of the list's rows, in order; empty when the list is missing.
    QStringList lines(const char *list)
    {
        QStringList out;
        auto *l = child<QListWidget>(list);
        for (int i = 0; l && i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    void typeInto(const char *box, const QString &text)
    {
        auto *edit = child<QLineEdit>(box);
        // Selecting first makes the typed text replace what the box held rather than add to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    /// Pastes over the box's text, for what cannot be typed into it (a tab) or is long.
    void pasteInto(const char *box, const QString &text)
    {
        auto *edit = child<QLineEdit>(box);
        QGuiApplication::clipboard()->setText(text);
        // Focus and a full selection make the paste shortcut replace the box's whole text.
        edit->setFocus();
        edit->selectAll();
        QTest::keySequence(edit, QKeySequence::Paste);
    }
};

TEST_F(CustomToolTest, FirstUseBuildsAnItemAndQuickInsertUsesIt)
{
    // The result below shows that the selection covers "Hi", which the item wraps.
    TextEditor *ed = openDocument("Hi there", 0, 2);
    choose("mnuqi"); // no Custom.dat yet: the dialog opens
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Custom Tool");
    EXPECT_FALSE(child<QLineEdit>("Text1")->isEnabled());
    EXPECT_FALSE(child("Command3D3")->isEnabled());

    child("Command3D2")->click(); // Add
    EXPECT_TRUE(child<QLineEdit>("Text1")->isEnabled());
    typeInto("Text1", "<FONT FACE=\"Arial\">");
    typeInto("Text2", "</FONT>");
    EXPECT_EQ(lines("List1"), QStringList{"<FONT FACE=\"Arial\">"});
    EXPECT_EQ(lines("List2"), QStringList{"</FONT>"});
    child("Command2")->click(); // Insert
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "<FONT FACE=\"Arial\">Hi</FONT> there");
    EXPECT_EQ(activeDocument()->savedState(), "NO");
    // index holds the current item's row; the file holds only what was added, one item at row 0.
    EXPECT_EQ(fileBytes(customFile()), "[Custom]\nindex= 0\n0 open =<FONT FACE=\"Arial\">\n0 close =</FONT>\n");

    // Selects the last five characters, "there", so the second quick insert wraps that word with
    // the same saved item.
    ed->select(ed->textLength() - 5, 5);
    choose("mnuqi");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "<FONT FACE=\"Arial\">Hi</FONT> <FONT FACE=\"Arial\">there</FONT>");
}

TEST_F(CustomToolTest, ItemsComeBackExactlyWhenTheDialogIsReopened)
{
    struct Case
    {
        QString open, close;
        bool paste = false;
    };
    const Case cases[] = {
        {"<!-- ", " -->"},
        {"  <B>", "</B>  "},
        {" ", ""},
        {"\"<Q>\"", "'</Q>'"},
        {"\"", "'"},
        {"unknown", "unknown"},
        {";<I>", "[x]"},
        {"<A HREF=\"a=b\">", "</A>"},
        {"\t<TD>", "</TD>\t", true},
        {QString::fromUtf8("\xC2\xA0<SPAN>"), QString::fromUtf8("</SPAN>\xC2\xA0"), true},
        {"<P TITLE=\"" + QString(300, u'a') + "\"> ", "</P>", true},
        {QStringLiteral("<A\0B>"), QStringLiteral("</A>\0"), true}, // a NUL is kept like any character
    };
    for (const Case &c : cases) {
        // The case's texts, cut to 40 characters, label each failure.
        const std::string name = (c.open + "|" + c.close).left(40).toStdString();
        // Each case starts without a Custom.dat, so its item is the only one and sits at row 0.
        QFile::remove(customFile());
        TextEditor *ed = openDocument("x", 0, 1);
        choose("mnuce");
        child("Command3D2")->click(); // Add
        // Pasting covers what key clicks cannot produce, such as a tab, and also the long and NUL
        // cases.
        if (c.paste) {
            pasteInto("Text1", c.open);
            pasteInto("Text2", c.close);
        } else {
            typeInto("Text1", c.open);
            typeInto("Text2", c.close);
        }
        child("Command1")->click(); // Close
        settle();

        choose("mnuce");
        ASSERT_NE(dialog(), nullptr) << name;
        EXPECT_EQ(child<QListWidget>("List1")->currentRow(), 0) << name << ": the only item is still the current one";
        EXPECT_EQ(lines("List1"), QStringList{c.open}) << name;
        EXPECT_EQ(lines("List2"), QStringList{c.close}) << name;
        EXPECT_EQ(child<QLineEdit>("Text1")->text(), c.open) << name;
        EXPECT_EQ(child<QLineEdit>("Text2")->text(), c.close) << name;
        child("Command2")->click(); // Insert
        settle();
        EXPECT_EQ(ed->text(), c.open + "x" + c.close) << name;

        // Selects the original "x", which sits right after the opening text: for "<!-- " it is
        // index 5 in "<!-- x -->".
        ed->select(static_cast<int>(c.open.size()), 1);
        choose("mnuqi");
        EXPECT_EQ(dialog(), nullptr) << name << ": F12 inserts with the current item";
        EXPECT_EQ(ed->text(), c.open + c.open + "x" + c.close + c.close) << name;
    }
    // The file stays an INI file a person can read; only the texts the rules would change are quoted.
    QFile::remove(customFile());
    CustomList list;
    list.items = {{"<!-- ", " -->"}, {"<B>", "</B>"}};
    list.current = 0;
    ASSERT_TRUE(WriteCustomList(app->settings(), list));
    // "<!-- " and " -->" have blanks at their ends and come back quoted, while "<B>" and "</B>"
    // are written bare.
    EXPECT_EQ(fileBytes(customFile()),
              "[Custom]\nindex= 0\n0 open =\"<!-- \"\n0 close =\" -->\"\n1 open =<B>\n1 close =</B>\n");
}

TEST_F(CustomToolTest, EditsDeletionsAndTheCurrentItemSurviveTheFile)
{
    // index= 2 makes "<Q>" the current item, which both lists and the opening box must show when
    // the dialog opens.
    writeFile("Custom.dat", "[Custom]\nindex= 2\n0 open =<B>\n0 close =</B>\n1 open =<BR>\n1 close =\n"
                            "2 open =<Q>\n2 close =</Q>\n");
    TextEditor *ed = openDocument("x", 0, 1);
    choose("mnuce");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(lines("List1"), (QStringList{"<B>", "<BR>", "<Q>"}));
    EXPECT_EQ(child<QListWidget>("List1")->currentRow(), 2);
    EXPECT_EQ(child<QListWidget>("List2")->currentRow(), 2);
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "<Q>");

    // Choosing a line in the closing list chooses the same line in the other.
    child<QListWidget>("List2")->setCurrentRow(0);
    EXPECT_EQ(child<QListWidget>("List1")->currentRow(), 0);
    typeInto("Text1", "<STRONG>");
    typeInto("Text2", "</STRONG>");

    // Row 1 is "<BR>", so the delete below leaves the renamed first item and "<Q>".
    child<QListWidget>("List1")->setCurrentRow(1);
    // Ok confirms the delete question the button asks.
    messages->expect(Answer::Ok);
    child("Command3D3")->click();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Delete Selected ?");
    EXPECT_EQ(messages->shown[0].buttons, MessageBoxes::Buttons::OkCancel);
    EXPECT_EQ(messages->shown[0].icon, MessageBoxes::Icon::Question);
    EXPECT_EQ(lines("List1"), (QStringList{"<STRONG>", "<Q>"}));
    EXPECT_FALSE(child("Command3D3")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("Text1")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "");
    child("Command1")->click(); // Close
    settle();

    // With the current item deleted nothing is current, and the file records that as index=-1.
    EXPECT_EQ(fileBytes(customFile()),
              "[Custom]\nindex=-1\n0 open =<STRONG>\n0 close =</STRONG>\n1 open =<Q>\n1 close =</Q>\n");
    EXPECT_NE(setting("Forms", "cu top "), "unknown");
    choose("mnuqi"); // no current item: the dialog again
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(child<QListWidget>("List1")->currentRow(), -1);
    // Escape leaves without inserting, which the unchanged "x" below confirms.
    QTest::keyClick(dialog(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(ed->text(), "x");
}

TEST_F(CustomToolTest, EmptyClosingLongTextsAndKeyboardInsert)
{
    // Item 1 has no close line at all, and its 300-character opening tests that reading keeps long
    // values whole.
    writeFile("Custom.dat", "[Custom]\nindex= 0\n0 open =<BR>\n0 close =\n1 open =" + QByteArray(300, 'a') + "\n");
    TextEditor *ed = openDocument("x", 0, 1);
    // index= 0 makes "<BR>" current, so the quick insert uses it without opening the dialog.
    choose("mnuqi");
    EXPECT_EQ(ed->text(), "<BR>x") << "an empty closing text adds nothing";

    choose("mnuce");
    EXPECT_EQ(lines("List1").value(1), QString(300, u'a')) << "items are read whole, never cut";
    EXPECT_EQ(lines("List2").value(1), "");
    auto *list = child<QListWidget>("List1");
    list->setCurrentRow(0);
    // An empty selection at the start: the item's texts go in at the caret, giving "<BR><BR>x".
    ed->select(0, 0);
    // Space on the list inserts like the Insert button does and closes the dialog.
    QTest::keyClick(list, Qt::Key_Space);
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "<BR><BR>x");
}

TEST_F(CustomToolTest, DamagedOrMissingFileGivesAnEmptyList)
{
    openDocument("x", 0, 1);
    const char damaged[] = "\xFF\xFE[Cus\0tom\nindex= 7\n0 open\n=\n[Custom\n";
    // sizeof minus one keeps the embedded NUL and every byte after it, which a plain C string
    // would cut off.
    writeFile("Custom.dat", QByteArray(damaged, sizeof damaged - 1));
    choose("mnuqi");
    ASSERT_NE(dialog(), nullptr) << "no usable item: the dialog opens";
    EXPECT_TRUE(lines("List1").isEmpty());
    dialog()->close();
    settle();
    // Closing the dialog rewrites the file with the empty list and no current item.
    EXPECT_EQ(fileBytes(customFile()), "[Custom]\nindex=-1\n");
}

// Custom.dat written by hand or by another program may hold a NUL in an item: opening and closing
// the dialog gives back every byte.
TEST_F(CustomToolTest, ANulInTheFileSurvivesTheDialog)
{
    const char written[] = "[Custom]\nindex= 1\n0 open =<B>\n0 close =</B>\n1 open =<x\0y>\n1 close =\"\0 \"\n";
    // Built from a pointer and a length, so the bytes after each NUL are kept.
    const QByteArray bytes(written, sizeof written - 1);
    // Guards the literal: both NULs must reach the file.
    ASSERT_EQ(bytes.count('\0'), 2);
    writeFile("Custom.dat", bytes);
    openDocument("x", 0, 1);
    choose("mnuce");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(lines("List1"), (QStringList{"<B>", QStringLiteral("<x\0y>")}));
    EXPECT_EQ(lines("List2"), (QStringList{"</B>", QStringLiteral("\0 ")}));
    child("Command1")->click(); // Close
    settle();
    EXPECT_EQ(dialog(), nullptr);
    // Each NUL becomes a visible marker, so a mismatch prints where the NULs sit.
    EXPECT_EQ(fileBytes(customFile()).replace('\0', "<NUL>").toStdString(), QByteArray(bytes).replace('\0', "<NUL>").toStdString());
}

TEST_F(CustomToolTest, AFileThatCannotBeReadGivesAnEmptyListAndIsLeftAlone)
{
    for (const SpecialFile kind : {SpecialFile::Pipe, SpecialFile::LinkToDevZero, SpecialFile::Huge}) {
        SCOPED_TRACE(name(kind));
        // The fixture is restarted for each kind, so every kind begins from a new setup.
        TearDown();
        SetUp();
        TextEditor *ed = openDocument("x", 0, 1);
        ASSERT_TRUE(makeSpecialFile(kind, customFile()));
        // Answers the warning about the unusable file.
        messages->expect(Answer::Ok);
        // Set up before F11, so that if the dialog blocked on the pipe, the watch frees it and
        // finish() reports it.
        StuckReaderWatch watch(customFile());
        choose("mnuce"); // F11
        settle();
        EXPECT_FALSE(watch.finish()) << "F11 waited on the pipe";
        ASSERT_NE(dialog(), nullptr);
        EXPECT_TRUE(lines("List1").isEmpty());
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text,
                  customFile()
                      + (kind == SpecialFile::Huge ? " is larger than a settings file can be (at most 64 MB)."
                                                   : " is not a regular file (a device, pipe or socket).")
                      + "\nThe settings it holds are not used, and nothing is written to it.");
        child("Command3D2")->click(); // an item made meanwhile cannot be kept, and is not written over it
        typeInto("Text1", "<Q>");
        child("Command2")->click();   // Insert
        settle();
        EXPECT_EQ(ed->text(), "<Q>x");
        // The file is neither read through nor replaced: it is still the pipe, link or sparse file
        // made above.
        EXPECT_TRUE(isStillSpecial(kind, customFile()));
    }
}

TEST_F(CustomToolTest, LineBreaksInAnItemAreRefusedWithAMessage)
{
    openDocument("x", 0, 1);
    choose("mnuce");
    child("Command3D2")->click();
    // A line break cannot be typed into a line edit, so the text arrives by paste.
    QGuiApplication::clipboard()->setText("<P>\nnext");
    auto *open = child<QLineEdit>("Text1");
    open->setFocus();
    open->selectAll();
    // Answers the message the dialog shows when it turns the break into a blank.
    messages->expect(Answer::Ok);
    QTest::keySequence(open, QKeySequence::Paste);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "A custom tag is kept on one line: its line breaks have become blanks.");
    EXPECT_EQ(open->text(), "<P> next");
    EXPECT_FALSE(lines("List1").value(0).contains(u'\n'));
    dialog()->close();
    settle();
    // Closing writes the item with the blank in place of the break.
    const QByteArray file = fileBytes(customFile());
    EXPECT_TRUE(file.contains("0 open =<P> next\n")) << file.toStdString();
}

} // namespace
} // namespace tavro::test
