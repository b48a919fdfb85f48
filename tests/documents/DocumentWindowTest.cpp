/*
 * Drives document windows in a running application through the fixture's scripted message boxes
 * and file dialogs. Each `expect` queues one answer, and the prompts use those answers in the
 * order they appear. The `shown` and `asked` lists record what was put to the user. The tests
 * check window creation and slots, the saved-state flag, close prompts, line-break keys, status
 * counters, word wrap, font following, document switching, reopening a path and the right-button
 * menu.
 */
#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Kind = ScriptedCommonDialogs::Kind;

class DocumentWindowTest : public RunningAppFixture
{
protected:
    // The status panel's line counter for the caret, read as text. A selection that spans lines
    // leaves it empty.
    QString rwz() { return main().statusPanel()->lineLabel()->text(); }
    QString bytes() { return main().statusPanel()->byteLabel()->text(); }
};

// Before any document exists these menus are hidden. After the first window has opened they stay
// visible even once it is closed.
TEST_F(DocumentWindowTest, NewWindowShowsItsMenusForGood)
{
    for (const char *name : {"mnutag", "mnutools", "mnufx"})
        EXPECT_FALSE(action(name)->isVisible()) << name;
    DocumentWindow *doc = main().NewDocumentWindow();
    EXPECT_EQ(doc->objectName(), "page");
    EXPECT_EQ(doc->caption(), "Untitled");
    EXPECT_EQ(doc->savedState(), "Label1");
    EXPECT_TRUE(doc->isMaximized());
    EXPECT_EQ(activeDocument(), doc);
    EXPECT_EQ(doc->editor()->objectName(), "text1");
    EXPECT_EQ(doc->editor()->font().family(), main().fontHolder()->font().family());
    doc->close();
    EXPECT_TRUE(doc->isClosed());
    EXPECT_TRUE(messages->shown.empty()) << "an untouched window closes without a prompt";
    for (const char *name : {"mnutag", "mnutools", "mnufx", "mnuview", "mnuedit"})
        EXPECT_TRUE(action(name)->isVisible()) << name;
}

// Closing `a` leaves slot 0 null rather than freeing it, so the third window takes slot 2. That
// gives three slots but two open documents. `settle()` lets the deferred close finish before the
// next window is made.
TEST_F(DocumentWindowTest, SlotsAreNeverReused)
{
    DocumentWindow *a = main().NewDocumentWindow();
    main().NewDocumentWindow();
    a->close();
    settle();
    main().NewDocumentWindow();
    EXPECT_EQ(app->DocumentCount(), 3);
    EXPECT_TRUE(app->Documents[0].isNull());
    EXPECT_EQ(main().openDocuments().size(), 2);
}

TEST_F(DocumentWindowTest, SavedStateFollowsChangesAndSaves)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    // Any typed change turns the flag from its untouched value to "NO". A save turns it to "YES".
    type(doc->editor(), "x");
    EXPECT_EQ(doc->savedState(), "NO");

    const QString path = QDir(home()).filePath("page.html");
    // The scripted Save dialog returns this path. The request it was given is recorded in `asked`,
    // and the following lines check it.
    dialogs->expect(Kind::Save, path);
    ASSERT_TRUE(SaveDocumentAs(*app, main(), *doc));
    EXPECT_EQ(dialogs->asked.back().request.title, "Save TAVRO Document");
    EXPECT_EQ(dialogs->asked.back().request.fileName, "Untitled");
    EXPECT_EQ(dialogs->asked.back().request.defaultSuffix, "html");
    EXPECT_EQ(doc->savedState(), "YES");
    EXPECT_EQ(doc->caption(), path);
    EXPECT_EQ(fileBytes(path), "x");
    EXPECT_EQ(RecentFile(main(), 0), path);

    // Only text edits clear "YES". Moving the caret does not.
    doc->editor()->setSelStart(0);
    EXPECT_EQ(doc->savedState(), "YES") << "moving the caret changes nothing";
    type(doc->editor(), "y");
    EXPECT_EQ(doc->savedState(), "NO");
}

TEST_F(DocumentWindowTest, ClosePromptAnswers)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "keep me");

    // Cancel keeps the window and its text and counts one cancelled close. A later completed close
    // sets the counter back to 0, as the end of this test checks.
    messages->expect(Answer::Cancel);
    doc->close();
    ASSERT_EQ(messages->shown.size(), 1u);
    const auto &prompt = messages->shown[0];
    EXPECT_EQ(prompt.text, "Save Untitled before closing?");
    EXPECT_EQ(prompt.title, "TAVRO");
    EXPECT_EQ(prompt.buttons, MessageBoxes::Buttons::YesNoCancel);
    EXPECT_EQ(prompt.icon, MessageBoxes::Icon::Question);
    EXPECT_FALSE(doc->isClosed());
    EXPECT_EQ(app->CloseCancelled, 1);
    EXPECT_EQ(doc->editor()->text(), "keep me");

    // Yes on an untitled document asks for a name; cancelling that keeps the window and its text.
    messages->expect(Answer::Yes);
    // A Save dialog expected with no path acts as cancelled. The window stays open and unsaved.
    dialogs->expect(Kind::Save);
    doc->close();
    EXPECT_FALSE(doc->isClosed());
    EXPECT_EQ(doc->savedState(), "NO");

    const QString path = QDir(home()).filePath("kept.html");
    messages->expect(Answer::Yes);
    dialogs->expect(Kind::Save, path);
    doc->close();
    EXPECT_TRUE(doc->isClosed());
    EXPECT_EQ(fileBytes(path), "keep me");
    EXPECT_EQ(app->CloseCancelled, 0);
}

TEST_F(DocumentWindowTest, YesSavesToTheCaptionAndAFailedSaveKeepsTheWindow)
{
    const QString path = QDir(home()).filePath("doc.html");
    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "v1");
    // A caption that is a path lets Yes save straight to it, with no dialog.
    doc->setCaption(path);
    messages->expect(Answer::Yes);
    doc->close();
    EXPECT_TRUE(doc->isClosed());
    EXPECT_EQ(fileBytes(path), "v1");

    DocumentWindow *other = main().NewDocumentWindow();
    type(other->editor(), "unsaved work");
    other->setCaption(QDir(home()).filePath("no/such/folder/doc.html"));
    messages->expect(Answer::Yes);
    messages->expect(Answer::Ok); // the save failure
    other->close();
    // Three messages have been shown: the first window's prompt, this window's prompt, and the
    // save error.
    ASSERT_EQ(messages->shown.size(), 3u);
    EXPECT_FALSE(messages->shown[2].text.isEmpty());
    EXPECT_FALSE(other->isClosed()) << "the changes are not thrown away";
    EXPECT_EQ(other->savedState(), "NO");

    messages->expect(Answer::No);
    other->close();
    EXPECT_TRUE(other->isClosed());
}

TEST_F(DocumentWindowTest, ShiftEnterWritesALineBreakTag)
{
    // `TagCase` 1 gives a lowercase tag and 0 an uppercase one.
    for (int tagCase : {0, 1}) {
        app->TagCase = tagCase;
        DocumentWindow *doc = main().NewDocumentWindow();
        TextEditor *ed = doc->editor();
        type(ed, "ab");
        ed->setSelStart(1);
        QTest::keyClick(ed, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(ed->text(), tagCase ? "a<br>b" : "a<BR>b");
        // The caret lands after the inserted tag: 1 + 4 = 5.
        EXPECT_EQ(ed->selStart(), 5);
        // Shift with keypad Enter also writes the tag. Ctrl+Shift+Return and plain Return each
        // give a bare line break, as the expected text shows.
        QTest::keyClick(ed, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
        QTest::keyClick(ed, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(ed, Qt::Key_Return);
        EXPECT_EQ(ed->text(), tagCase ? "a<br><br>\n\nb" : "a<BR><BR>\n\nb");
        EXPECT_EQ(doc->savedState(), "NO");
        ed->undo();
        ed->undo();
        ed->undo();
        EXPECT_EQ(ed->text(), tagCase ? "a<br>b" : "a<BR>b") << "each is one undo step";
    }
}

TEST_F(DocumentWindowTest, LineAndByteCounters)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    TextEditor *ed = doc->editor();
    type(ed, "one");
    QTest::keyClick(ed, Qt::Key_Return);
    type(ed, "two");
    QTest::keyClick(ed, Qt::Key_Return);
    type(ed, "x");
    // The text is "one\ntwo\nx", which spans three lines and holds 3 + 1 + 3 + 1 + 1 = 9 bytes.
    EXPECT_EQ(rwz(), "3");
    EXPECT_EQ(bytes(), "9");

    ed->setSelStart(0);
    EXPECT_EQ(rwz(), "1");
    ed->setSelStart(3); // end of the first line, before its break
    EXPECT_EQ(rwz(), "1");
    ed->setSelStart(4);
    EXPECT_EQ(rwz(), "2");
    // With a selection running from the first line into the second, the line counter is blank.
    ed->select(2, 4);
    EXPECT_EQ(rwz(), "");

    TextFormat crlf;
    crlf.lineBreak = "\r\n";
    // With the two line breaks saved as CR LF, the count is 9 + 2 = 11.
    doc->setFormat(crlf);
    EXPECT_EQ(bytes(), "11") << "a CR LF file holds one more byte per line break";
    EXPECT_EQ(doc->diskLength(), 11);
}

TEST_F(DocumentWindowTest, WordWrapNeedsTheTickAndAWideEnoughWindow)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    doc->showNormal();
    doc->resize(400, 300);
    doc->ApplyWrapMargin();
    EXPECT_EQ(doc->editor()->rightMargin(), TextEditor::kNoWrap) << "no tick, no wrap";

    action("mnuwwr")->trigger();
    ASSERT_TRUE(action("mnuwwr")->isChecked());
    // When the menu item is ticked, the margin comes from the MDI area's width times 15, minus
    // 200. A resize instead uses the window's own width times 15, minus 300.
    EXPECT_EQ(doc->editor()->rightMargin(), main().mdiArea()->width() * 15 - 200) << "the menu uses the frame's width";
    EXPECT_EQ(doc->editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    doc->resize(401, 300);
    EXPECT_EQ(doc->editor()->rightMargin(), doc->widget()->width() * 15 - 300) << "a resize uses the window's own";

    doc->resize(150, 300); // 2500 twips or less inside: no wrapping until it is widened
    EXPECT_LE(doc->widget()->width() * 15, 2500);
    EXPECT_EQ(doc->editor()->rightMargin(), TextEditor::kNoWrap);
    EXPECT_EQ(doc->editor()->lineWrapMode(), QPlainTextEdit::NoWrap);

    // Unticking leaves no wrapping, whatever the width.
    action("mnuwwr")->trigger();
    EXPECT_FALSE(action("mnuwwr")->isChecked());
    EXPECT_EQ(doc->editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(DocumentWindowTest, WindowFontFollowsTheHolderOnActivation)
{
    DocumentWindow *first = main().NewDocumentWindow();
    DocumentWindow *second = main().NewDocumentWindow();
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(14);
    font.setItalic(true);
    main().fontHolder()->setFont(font);
    main().mdiArea()->setActiveSubWindow(first);
    // Called directly so the font is taken from the holder exactly as on activation. The second
    // window keeps its old font until it is activated itself.
    first->onActivate(); // what activation runs
    EXPECT_EQ(first->editor()->font().family(), "DejaVu Serif");
    EXPECT_DOUBLE_EQ(first->editor()->font().pointSizeF(), 14);
    EXPECT_TRUE(first->editor()->font().italic());
    EXPECT_NE(second->editor()->font().family(), "DejaVu Serif") << "others follow when they are activated";
}

TEST_F(DocumentWindowTest, SwitchingDocumentsBringsItsCountersFontAndMenus)
{
    // Each line is 12 bytes with its CR LF, so 24 bytes. Typing "x" makes 25, and switching back
    // must restore that count.
    const QString path = writeFile("first.html", "<P>one</P>\r\n<P>two</P>\r\n");
    DocumentWindow *first = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(first, nullptr);
    first->editor()->setSelStart(0);
    type(first->editor(), "x"); // a named, changed document: Revert is offered
    EXPECT_EQ(bytes(), "25");
    DocumentWindow *second = main().NewDocumentWindow();
    type(second->editor(), "ab");
    ASSERT_EQ(activeDocument(), second);
    EXPECT_EQ(bytes(), "2");

    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(13);
    main().fontHolder()->setFont(font);

    // The Window menu's list, as a user picks from it.
    emit main().menu("mnuview")->aboutToShow();
    EXPECT_FALSE(action("mnurevert")->isEnabled()) << "an untitled document has nothing to revert to";
    QAction *item = nullptr;
    for (QAction *a : main().menu("mnuview")->actions())
        if (a->text() == "&1 " + path + "*") // unsaved: marked
            item = a;
    ASSERT_NE(item, nullptr) << "the first document is listed";
    item->trigger();
    ASSERT_EQ(activeDocument(), first);
    EXPECT_EQ(bytes(), "25");
    EXPECT_TRUE(action("mnurevert")->isEnabled());
    EXPECT_EQ(first->editor()->font().family(), "DejaVu Serif");
    EXPECT_NE(second->editor()->font().family(), "DejaVu Serif") << "the other follows when it is activated";

    // Cycling to the next subwindow must bring back the second document's count, its Revert state
    // and, now, the holder's font.
    main().mdiArea()->activateNextSubWindow();
    ASSERT_EQ(activeDocument(), second);
    EXPECT_EQ(bytes(), "2");
    EXPECT_FALSE(action("mnurevert")->isEnabled());
    EXPECT_EQ(second->editor()->font().family(), "DejaVu Serif");

    // The last window closed: the menus follow with no document at all.
    second->discard();
    settle();
    ASSERT_EQ(activeDocument(), first);
    EXPECT_EQ(bytes(), "25");
    first->discard();
    settle();
    // With no document left, Save and Close are disabled.
    EXPECT_FALSE(action("mnusave")->isEnabled());
    EXPECT_FALSE(action("mnuclos")->isEnabled());
}

TEST_F(DocumentWindowTest, OpeningTheSamePathFocusesItsWindow)
{
    const QString path = writeFile("a.html", "<P>");
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    main().NewDocumentWindow();
    // Opening a path that is already open returns that window and activates it. No new slot is
    // made, so the count stays 2.
    EXPECT_EQ(OpenDocumentFile(*app, main(), path), doc);
    EXPECT_EQ(activeDocument(), doc);
    EXPECT_EQ(app->DocumentCount(), 2);
}

TEST_F(DocumentWindowTest, RightButtonShowsHelpOnlyForATag)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    TextEditor *ed = doc->editor();
    type(ed, "  <B> word");
    // The first five characters, "  <B>", hold a whole tag, so the pop-up menu offers Help for it.
    ed->select(0, 5);
    emit ed->rightButtonPressed(QPoint(10, 10));
    EXPECT_TRUE(action("pmhelp")->isVisible());
    EXPECT_TRUE(action("pmln1")->isVisible());
    // The pop-up is closed between presses so the next press builds it afresh.
    main().menu("pumnu")->close();
    // A selection that is not a tag hides the Help item.
    ed->select(6, 4);
    emit ed->rightButtonPressed(QPoint(10, 10));
    EXPECT_FALSE(action("pmhelp")->isVisible());
    main().menu("pumnu")->close();
}

} // namespace
} // namespace tavro::test
