/*
 * Tests the link builder in two layers. First come the plain helpers: LinkSample renders the
 * element, LinkFromSelection guesses an address, and LinkListAfter updates the saved address list.
 * Then the dialog is driven through the running-app fixture: a document is opened with a
 * selection, "mnulink" opens the dialog named "linkage", and its widgets are found by object name
 * and edited. "Command2" is clicked as OK, and the editor text and the "Links" settings are then
 * checked.
 */
#include "support/AppFixture.h"

#include "builders/LinkBuilderDialog.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace tavro::test {
namespace {

using Kind = ScriptedCommonDialogs::Kind;

TEST(LinkSampleTest, ElementInBothCases)
{
    EXPECT_EQ(LinkSample("", "index.htm", "_blank", "Home", 0), "<A HREF=\"index.htm\" TARGET=\"_blank\">Home</A>");
    EXPECT_EQ(LinkSample("", "", "(none)", "", 0), "<A HREF=\"\"></A>");
    EXPECT_EQ(LinkSample("http://", "Ex.com", "_top", "Go", 1), "<a href=\"http://Ex.com\" target=\"_top\">Go</a>");
    EXPECT_EQ(LinkSample("", "a", "(none)", "B\nC", 1), "<a href=\"a\">B\nC</a>");
    EXPECT_EQ(LinkSample("", "a", "", "b", 0), "<A HREF=\"a\">b</A>") << "an empty target box is no target";
}

TEST(LinkSampleTest, AddressGuessedFromTheSelection)
{
    // A bare address with a user and a dotted host becomes mailto:, and surrounding spaces are
    // trimmed. An address that already has a scheme is kept. Extra words, a missing user or a host
    // like localhost give an empty guess.
    const std::pair<QString, QString> cases[] = {
        {"joe@example.com", "mailto:joe@example.com"},
        {"  HTTP://Example.com/x  ", "HTTP://Example.com/x"},
        {"mailto:joe@example.com", "mailto:joe@example.com"},
        {"write to joe@example.com", ""},
        {"@example.com", ""},
        {"joe@localhost", ""},
        {"news:comp.lang", "news:comp.lang"},
        {"plain words", ""},
    };
    for (const auto &[selection, link] : cases)
        EXPECT_EQ(LinkFromSelection(selection), link) << selection.toStdString();
}

TEST(LinkSampleTest, MostRecentlyUsedList)
{
    QStringList seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen << QStringLiteral("u%1").arg(i);
    // The list holds 17 entries, so adding "new" to 17 keeps "new" plus the first 16 and drops
    // u16.
    QStringList expected = QStringList{"new"} + seventeen.mid(0, 16);
    EXPECT_EQ(LinkListAfter(seventeen, "new"), expected) << "the oldest drops out";

    // The list keeps its length: u5 moves to the front, followed by u0 to u4 and then u6 to u16.
    expected = QStringList{"u5"} + seventeen.mid(0, 5) + seventeen.mid(6);
    EXPECT_EQ(LinkListAfter(seventeen, "u5"), expected) << "a known address moves to the top";

    QStringList ends = {"a", "b"};
    for (int i = 0; i < 14; ++i)
        ends << QString();
    // A one-entry list comes back padded to 17, with empty strings after "b" and "a".
    EXPECT_EQ(LinkListAfter({"a"}, "b").mid(0, 2), (QStringList{"b", "a"}));
    EXPECT_EQ(LinkListAfter({"a"}, "b").size(), 17);
    EXPECT_EQ(LinkListAfter({"a"}, "b")[2], "") << "an empty value ends the list";
}

class LinkBuilderTest : public RunningAppFixture
{
protected:
    // Null once the dialog has closed, so the test can check that OK dismissed it.
    QWidget *dialog() { return topLevel("linkage"); }
    template <typename T = QAbstractButton> T *child(const char *name)
    {
        // When the dialog or widget is missing, the failure is recorded under the widget's name
        // and null is returned.
        T *c = dialog() ? dialog()->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString sample() { return child<QLabel>("samp")->text(); }
};

TEST_F(LinkBuilderTest, SelectionTargetAndSavedLinks)
{
    // The second saved link equals the trimmed selection, so accepting it must not list it twice.
    writeSettings({{"Links", "link 0", "old.htm"}, {"Links", "link 1", "HTTP://Example.com"}});
    // The text is 20 characters, so selecting 0 to 20 takes it all, including both spaces.
    TextEditor *ed = openDocument(" HTTP://Example.com ", 0, 20);
    choose("mnulink");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Link");
    auto *link = child<QComboBox>("linkk");
    // The address is the trimmed selection, while the caption keeps the spaces as selected.
    EXPECT_EQ(link->currentText(), "HTTP://Example.com");
    EXPECT_EQ(child<QPlainTextEdit>("capt")->toPlainText(), " HTTP://Example.com ");
    // With no E-mail setting, the first item is a mailto entry, followed by the saved links.
    ASSERT_EQ(link->count(), 3);
    EXPECT_EQ(link->itemText(0), "mailto:unregistered");
    EXPECT_EQ(link->itemText(1), "old.htm");
    EXPECT_EQ(child<QComboBox>("Combo3")->currentText(), "(none)");
    EXPECT_EQ(sample(), "<A HREF=\"HTTP://Example.com\"> HTTP://Example.com </A>");
    child<QComboBox>("Combo3")->setCurrentText("_top");
    EXPECT_EQ(sample(), "<A HREF=\"HTTP://Example.com\" TARGET=\"_top\"> HTTP://Example.com </A>");
    // Select all, Backspace, type: what is typed is the target.
    QLineEdit *target = child<QComboBox>("Combo3")->lineEdit();
    target->setFocus();
    target->selectAll();
    QTest::keyClick(target, Qt::Key_Backspace);
    EXPECT_EQ(target->text(), "");
    // An emptied target shows "(none)" only as a placeholder; its real text stays empty.
    EXPECT_EQ(target->placeholderText(), "(none)");
    EXPECT_EQ(sample(), "<A HREF=\"HTTP://Example.com\"> HTTP://Example.com </A>") << "an emptied target is none";
    QTest::keyClicks(target, "main");
    EXPECT_EQ(sample(), "<A HREF=\"HTTP://Example.com\" TARGET=\"main\"> HTTP://Example.com </A>");
    // The target is cleared again before OK, so the inserted element has no TARGET.
    target->selectAll();
    QTest::keyClick(target, Qt::Key_Delete);
    child("Command2")->click();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "<A HREF=\"HTTP://Example.com\"> HTTP://Example.com </A>");
    EXPECT_EQ(setting("Links", "link 0"), "HTTP://Example.com");
    EXPECT_EQ(setting("Links", "link 1"), "old.htm");
    // The chosen address moved from slot 1 to slot 0 and old.htm moved down, leaving slot 2 empty.
    EXPECT_EQ(setting("Links", "link 2"), "") << "moved to the top, not listed twice";
}

TEST_F(LinkBuilderTest, OwnAddressIsNotSavedAndClearAllEmptiesTheElement)
{
    writeSettings({{"User info", "E-mail", "me@example.com"}});
    // Lower case tags are set before the dialog opens, so its sample uses lowercase from the
    // start.
    app->TagCase = 1;
    TextEditor *ed = openDocument("x", 0, 1);
    choose("mnulink");
    // The user's own E-mail setting replaces the first list entry.
    EXPECT_EQ(child<QComboBox>("linkk")->itemText(0), "mailto:me@example.com");
    child("Command3d4")->click();
    EXPECT_EQ(sample(), "<a href=\"\"></a>");
    child<QComboBox>("linkk")->setCurrentIndex(0);
    child("Command2")->click();
    settle();
    EXPECT_EQ(ed->text(), "<a href=\"mailto:me@example.com\"></a>");
    // Accepting the user's own mailto entry does not store it as link 0.
    EXPECT_EQ(setting("Links", "link 0"), "unknown");
}

TEST_F(LinkBuilderTest, ChosenFileIsLinkedRelativeToTheDocument)
{
    QDir(home()).mkpath("site/sub");
    QDir(home()).mkpath("other");
    TextEditor *ed = openDocument("x", 0, 1);
    // The caption acts as the document's path, and chosen files are linked relative to its folder
    // "site".
    activeDocument()->setCaption(home() + "/site/index.html");
    choose("mnulink");
    const struct
    {
        QString chosen;
        QString link;
    } cases[] = {{home() + "/site/page.html", "page.html"},
                 {home() + "/site/sub/page.html", "sub/page.html"},
                 {home() + "/other/page.html", "../other/page.html"}};
    for (const auto &c : cases) {
        // The scripted Open dialog answers with this path when "Command3D3" asks for a file.
        dialogs->expect(Kind::Open, c.chosen);
        child("Command3D3")->click();
        EXPECT_EQ(child<QComboBox>("linkk")->currentText(), c.link);
    }
    EXPECT_EQ(dialogs->asked.back().request.title, "Select file to link");
    // An answer with no path is a cancel, which leaves the previous address in place.
    dialogs->expect(Kind::Open); // cancelled
    child("Command3D3")->click();
    EXPECT_EQ(child<QComboBox>("linkk")->currentText(), "../other/page.html");
    dialog()->close();
    settle();

    // "Untitled" gives the document no folder, so only the file name is used.
    activeDocument()->setCaption("Untitled");
    choose("mnulink");
    dialogs->expect(Kind::Open, home() + "/site/sub/page.html");
    child("Command3D3")->click();
    EXPECT_EQ(child<QComboBox>("linkk")->currentText(), "page.html") << "no folder yet: the bare name";
    dialog()->close();
    // Closing without OK leaves the document text as it was.
    EXPECT_EQ(ed->text(), "x");
}

} // namespace
} // namespace tavro::test
