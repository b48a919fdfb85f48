/*
 * Tests the skeleton-text builder, then the New Document and Template dialogs in a running app.
 * SetUp replaces the "mnudocclx" menu handler with a counter, so tests can see whether the colours
 * command runs after a document is made. Stored settings are written before a command runs,
 * dialogs are found by object name with topLevel, and their controls by child name.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "documents/NewDocument.h"
#include "documents/NewDocumentDialog.h"
#include "documents/TemplateDialog.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Kind = ScriptedCommonDialogs::Kind;

TEST(SkeletonTextTest, AllForms)
{
    struct Case
    {
        SkeletonKind kind;
        int tagCase;
        const char *comments;
        const char *expected;
    };
    // tagCase 0 gives upper-case tags and 1 lower-case. Non-empty comments go on one "<!-- ...
    // -->" line after the title, with "-->" inside the text left as typed. NoTags gives ""
    // whatever the comments.
    const Case cases[] = {
        {SkeletonKind::NoDtd, 0, "",
         "<HTML>\n<HEAD>\n<TITLE>My Page</TITLE>\n</HEAD>\n<BODY>\n\n\n</BODY>\n</HTML>"},
        {SkeletonKind::Dtd, 0, "",
         "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.0//EN\">\n<HTML>\n<HEAD>\n<TITLE>My Page</TITLE>\n</HEAD>\n"
         "<BODY>\n\n\n</BODY>\n</HTML>"},
        {SkeletonKind::Dtd, 1, "by me --> really",
         "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.0//EN\">\n<html>\n<head>\n<title>My Page</title>\n"
         "<!-- by me --> really -->\n</head>\n<body>\n\n\n</body>\n</html>"},
        {SkeletonKind::NoDtd, 1, "x", "<html>\n<head>\n<title>My Page</title>\n<!-- x -->\n</head>\n<body>\n\n\n</body>\n</html>"},
        {SkeletonKind::NoTags, 0, "ignored", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SkeletonText("My Page", c.comments, c.kind, c.tagCase, "\n"), c.expected) << c.expected;
    // The last argument is the line break. A Dtd skeleton has nine of them, so ten lines.
    EXPECT_EQ(SkeletonText("T", "", SkeletonKind::Dtd, 0, "\n").count('\n'), 9) << "ten lines";
}

class NewDocumentTest : public RunningAppFixture
{
protected:
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        // The colours command only counts here, so a test can read how often a new document
        // triggered it.
        main().setMenuHandler(QStringLiteral("mnudocclx"), [this] { ++colours; });
    }
    NewDocumentDialog *newdoc() { return qobject_cast<NewDocumentDialog *>(topLevel("newdoc")); }
    TemplateDialog *tmplat() { return qobject_cast<TemplateDialog *>(topLevel("tmplat")); }
    // Records a failed expectation when the child is missing and returns null, so a single lookup
    // reports its name.
    template <typename T = QAbstractButton> T *child(QWidget *w, const char *name)
    {
        T *c = w ? w->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    int colours = 0;
};

TEST_F(NewDocumentTest, DialogBuildsTheSkeletonThenOpensTheColours)
{
    choose("mnunew");
    NewDocumentDialog *dialog = newdoc();
    ASSERT_NE(dialog, nullptr);
    // The title starts with two blanks.
    EXPECT_EQ(dialog->windowTitle(), "  New HTML Document");
    EXPECT_TRUE(dialog->isModal() || dialog->windowModality() != Qt::NonModal) << "the main window takes no input";
    auto *title = child<QLineEdit>(dialog, "title");
    EXPECT_EQ(title->text(), "New Document");
    EXPECT_EQ(title->selectedText(), "New Document");
    title->setText("Home");
    // Option1(1) is expected to give the DTD form checked below.
    child(dialog, "Option1(1)")->click();
    QTest::keyClick(title, Qt::Key_Return); // Enter in the title acts as OK

    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_TRUE(activeEditor()->text().startsWith("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.0//EN\">\n<HTML>"));
    EXPECT_TRUE(activeEditor()->text().contains("<TITLE>Home</TITLE>"));
    // The colours command runs once after the document is made.
    EXPECT_EQ(colours, 1);
    settle();
    // The dialog is deleted later, so it is gone only after settle().
    EXPECT_EQ(newdoc(), nullptr);
}

TEST_F(NewDocumentTest, NoTagsGivesAnEmptyDocumentAndNoColours)
{
    ShowNewDocumentDialog(*app, main());
    NewDocumentDialog *dialog = newdoc();
    // The cover shows only while Option1(0), no tags, is chosen. Option1(2) hides it again.
    QWidget *cover = child<QWidget>(dialog, "cover");
    EXPECT_FALSE(cover->isVisible());
    child(dialog, "Option1(0)")->click();
    EXPECT_TRUE(cover->isVisible());
    child(dialog, "Option1(2)")->click();
    EXPECT_FALSE(cover->isVisible());
    child(dialog, "Option1(0)")->click();
    // Command2 makes the document. With no tags it is empty and the colours command does not run.
    child(dialog, "Command2")->click();
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeEditor()->text(), "");
    EXPECT_EQ(colours, 0);
}

TEST_F(NewDocumentTest, CommentButtonsAppendAndCancelMakesNothing)
{
    ShowNewDocumentDialog(*app, main());
    NewDocumentDialog *dialog = newdoc();
    auto *comments = child<QPlainTextEdit>(dialog, "comments");
    child(dialog, "Command3D7")->click();
    EXPECT_EQ(comments->toPlainText(), "  (C) Copyright " + QString::number(QDate::currentDate().year()));
    comments->clear();
    child(dialog, "Command3D2")->click();
    EXPECT_TRUE(comments->toPlainText().startsWith("  (Created "));
    EXPECT_TRUE(comments->toPlainText().endsWith(".)"));
    comments->clear();
    child(dialog, "Command3D6")->click();
    EXPECT_EQ(comments->toPlainText(), "  " + currentUserName());
    EXPECT_FALSE(currentUserName().isEmpty());
    // Command1 cancels, and no document is made.
    child(dialog, "Command1")->click();
    EXPECT_EQ(app->DocumentCount(), 0);
}

TEST_F(NewDocumentTest, DefaultTemplateRules)
{
    const QString tpl = writeFile("default.ttm", "<HTML>from template");
    // Lower-case "yes" is not taken as agreement, so the dialog opens.
    writeSettings({{"GENERAL", "Use Template", "yes"}, {"GENERAL", "Template File", tpl}});
    choose("mnunew");
    ASSERT_NE(newdoc(), nullptr) << "only \"Yes\" uses the template";
    newdoc()->reject();
    settle();

    // With "Yes" the template text opens as a new Untitled document without any dialog.
    writeSettings({{"GENERAL", "Use Template", "Yes"}});
    choose("mnunew");
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeEditor()->text(), "<HTML>from template");
    EXPECT_EQ(activeDocument()->caption(), "Untitled");

    // A missing template gives one message, resets Use Template to "NO" and clears the file
    // setting, then opens the dialog. The next New therefore shows no message.
    QFile::remove(tpl);
    messages->expect(Answer::Ok);
    choose("mnunew");
    EXPECT_EQ(messages->shown.back().text, "Default template not available at specified location.");
    EXPECT_EQ(setting("GENERAL", "Use Template"), "NO");
    EXPECT_EQ(setting("GENERAL", "Template File"), "");
    ASSERT_NE(newdoc(), nullptr);
    newdoc()->reject();
    settle();
    choose("mnunew"); // now straight to the dialog, no second message
    EXPECT_NE(newdoc(), nullptr);
    EXPECT_EQ(messages->shown.size(), 1u);
}

TEST_F(NewDocumentTest, TemplateListRoundTrip)
{
    const QString a = writeFile("a.ttm", "<P>A");
    const QString b = writeFile("b.ttm", "<P>B");
    const QString c = writeFile("c.ttm", "<P>C");
    // Top and Left keys carry a trailing blank and their values a leading one. The stored 1500 and
    // 3000 are expected to place the dialog at x 200, y 100, each value divided by 15.
    writeSettings({{"template", "name 0", "Alpha"}, {"template", "file 0", a},
                   {"template", "name 1", "Beta"},  {"template", "file 1", b},
                   {"template", "name 2", "Gamma"}, {"template", "file 2", c},
                   {"template", "Top ", " 1500"},  {"template", "Left ", " 3000"}});
    ShowNewDocumentDialog(*app, main());
    child(newdoc(), "Command3D8")->click();
    settle();
    TemplateDialog *dialog = tmplat();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Select a Template");
    EXPECT_EQ(dialog->pos(), QPoint(200, 100));
    EXPECT_EQ(dialog->descriptions(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(dialog->paths(), (QStringList{a, b, c}));

    auto *list = child<QListWidget>(dialog, "List1");
    // Choosing row 2 enables delete and shows that template's path in Label1.
    list->setCurrentRow(2);
    EXPECT_TRUE(child(dialog, "Command3D3")->isEnabled());
    EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(), c);
    messages->expect(Answer::Ok);
    // Delete asks with OK/Cancel, and Ok confirms it. Command1 then closes the dialog and stores
    // the list.
    child(dialog, "Command3D3")->click();
    EXPECT_EQ(messages->shown.back().text, "Delete Gamma?");
    EXPECT_EQ(messages->shown.back().buttons, MessageBoxes::Buttons::OkCancel);
    child(dialog, "Command1")->click();
    settle();

    // The deleted slot is stored as "unknown" in both keys rather than removed, and the list shown
    // next skips it.
    EXPECT_EQ(setting("template", "name 2"), "unknown");
    EXPECT_EQ(setting("template", "file 2"), "unknown");
    ShowTemplateDialog(*app, main());
    EXPECT_EQ(tmplat()->descriptions(), (QStringList{"Alpha", "Beta"}));

    // A single click only chooses, even where the desktop activates items on one click; a
    // double-click opens the template as a new document and closes the list.
    QPointer<TemplateDialog> again = tmplat();
    auto *names = child<QListWidget>(again, "List1");
    const QPoint second = names->visualItemRect(names->item(1)).center();
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, second);
    // itemActivated is emitted by hand to act like a desktop that activates on one click; nothing
    // may open.
    emit names->itemActivated(names->item(1));
    EXPECT_EQ(activeDocument(), nullptr);
    EXPECT_EQ(tmplat(), again.data());
    // A double-click opens B as an unsaved document and then deletes the dialog, which the
    // QPointer shows after settle().
    QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, second);
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeEditor()->text(), "<P>B");
    EXPECT_EQ(activeDocument()->savedState(), "NO");
    settle();
    EXPECT_TRUE(again.isNull());
}

TEST_F(NewDocumentTest, TemplateListRefusalsAndAdding)
{
    const QString gone = QDir(home()).filePath("gone.ttm");
    writeSettings({{"template", "name 0", "Gone"}, {"template", "file 0", gone}});
    ShowTemplateDialog(*app, main());
    TemplateDialog *dialog = tmplat();
    auto *names = child<QListWidget>(dialog, "List1");
    // The stored file is missing, so opening it shows "File not found" and the dialog stays.
    messages->expect(Answer::Ok);
    names->setCurrentRow(0);
    QTest::keyClick(names, Qt::Key_Return); // Enter opens the chosen one, as a double-click does
    EXPECT_EQ(messages->shown.back().text, "File not found");
    EXPECT_EQ(tmplat(), dialog) << "the dialog stays";

    // Command3D2 reveals the description and path fields used for adding.
    child(dialog, "Command3D2")->click();
    EXPECT_TRUE(child<QWidget>(dialog, "Text1")->isVisible());
    auto *desc = child<QLineEdit>(dialog, "Text1");
    auto *path = child<QLineEdit>(dialog, "Text2");

    path->setText(gone);
    desc->setText("x");
    messages->expect(Answer::Ok);
    // Command3D1 adds an entry. A path that does not exist is refused with a box that has no icon.
    child(dialog, "Command3D1")->click();
    EXPECT_EQ(messages->shown.back().text, "template not found");
    EXPECT_EQ(messages->shown.back().icon, MessageBoxes::Icon::None);

    const QString real = writeFile("real.ttm", "t");
    dialogs->expect(Kind::Open, real);
    // Command3D5 browses with the "Select Startup Template" dialog and puts the chosen file into
    // the path field.
    child(dialog, "Command3D5")->click();
    EXPECT_EQ(dialogs->asked.back().request.title, "Select Startup Template");
    EXPECT_EQ(path->text(), real);
    desc->clear();
    messages->expect(Answer::Ok);
    // An empty description is refused even when the path is real.
    child(dialog, "Command3D1")->click();
    EXPECT_EQ(messages->shown.back().text, "Path and description are both needed");

    desc->setText("Real one");
    // A valid add appends to the list, then clears and hides the fields; closing the dialog writes
    // the new entry to slot 1.
    child(dialog, "Command3D1")->click();
    EXPECT_EQ(dialog->descriptions(), (QStringList{"Gone", "Real one"}));
    EXPECT_TRUE(desc->text().isEmpty());
    EXPECT_FALSE(desc->isVisible());
    dialog->close();
    EXPECT_EQ(setting("template", "name 1"), "Real one");
    EXPECT_EQ(setting("template", "file 1"), real);
}

} // namespace
} // namespace tavro::test
