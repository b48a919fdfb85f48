/*
 * Drives the running application the way a user does and checks where activation, focus and text
 * end up. It covers menu keys sent to the document's editor, dialogs opened from menus and closed
 * with Esc, tool box clicks, log-out requests and tiling. becomesActive polls because activation
 * arrives as an event. The fixture adds activateMain and expectKeysWithDocument, and tests that
 * check focus call activateMain after opening a document. The last test runs without the fixture
 * and checks the title of a message box that has none of its own.
 */
#include "support/AppFixture.h"

#include "workspace/DialogFrame.h"
#include "app/MenuTable.h"
#include "documents/DocumentWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/TextEditor.h"
#include "tags/ToolSurfaces.h"
#include "tools/SearchReplace.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;

/// Window activation comes back from the window system as an event: wait for it.
bool becomesActive(QWidget *window)
{
    // Polls every 10 ms for at most 200 rounds, so a window has about two seconds to become active
    // before the caller's check fails.
    for (int i = 0; i < 200 && QApplication::activeWindow() != window; ++i)
        QTest::qWait(10);
    return QApplication::activeWindow() == window;
}

class DesktopTest : public RunningAppFixture
{
protected:
    /// The main window as the user has it: shown and active.
    void activateMain()
    {
        main().show();
        main().activateWindow();
        // In a void helper ASSERT_TRUE only returns from the helper, and the calling test carries
        // on.
        ASSERT_TRUE(becomesActive(&main()));
    }

    /// The keys are with the document: its window is active and its text has the focus.
    void expectKeysWithDocument(const std::string &after)
    {
        // The three checks together mean a typed key reaches the document: the main window is
        // active, the active editor holds the focus, and the main window is not disabled. "after"
        // labels each failure with the step that came before it.
        EXPECT_EQ(QApplication::activeWindow(), &main()) << after;
        EXPECT_EQ(QApplication::focusWidget(), activeEditor()) << after;
        EXPECT_TRUE(main().isEnabled()) << after;
    }
};

TEST_F(DesktopTest, EveryMenuKeyRunsItsOwnItemWithADocumentOpen)
{
    openDocument("some text", 0, 4);
    activateMain();
    QStringList ran;
    // First pass: every Item row with a shortcut gets a handler that records its own name, so a
    // key press shows exactly which item it reached. name is captured by value, so each handler
    // keeps its own row's name.
    for (int i = 0; i < kMenuTableSize; ++i) {
        const QString name = QString::fromLatin1(kMenuTable[i].name);
        if (kMenuTable[i].kind == MenuRow::Item && kMenuTable[i].shortcut)
            main().setMenuHandler(name, [&ran, name] { ran << name; });
    }
    int keys = 0;
    for (int i = 0; i < kMenuTableSize; ++i) {
        const MenuRow &row = kMenuTable[i];
        if (row.kind != MenuRow::Item || !row.shortcut)
            continue;
        // A row may list several keys separated by '|'. Each key is tried alone, with ran cleared
        // and the editor refocused first, so an earlier key cannot leave the focus elsewhere.
        for (const QString &key : QString::fromLatin1(row.shortcut).split(u'|')) {
            ran.clear();
            activeEditor()->setFocus();
            QTest::keySequence(activeEditor(), QKeySequence(key));
            // Exactly one entry is expected: the key ran its own item, and no other item claimed
            // it as well.
            EXPECT_EQ(ran, QStringList{QString::fromLatin1(row.name)}) << key.toStdString();
            ++keys;
        }
    }
    // Keeps the loops from passing trivially when few rows with shortcuts remain in kMenuTable.
    EXPECT_GT(keys, 20) << "the menu table lost its keys";
}

// One dialog to check. name is its object name as topLevel finds it, and caption is its expected
// title verbatim, leading blanks included. sizable says whether its minimum and maximum sizes may
// differ, and blocksMain whether it is window-modal.
struct FrameCase
{
    const char *name;
    const char *caption;
    bool sizable;
    bool blocksMain;
};

TEST_F(DesktopTest, DialogsShareOneFrame)
{
    const FrameCase cases[] = {{"newdoc", "  New HTML Document", false, true},
                               {"tmplat", "Select a Template", true, true},
                               {"changeform", "Search / Replace", false, false}};
    openDocument("text");
    // The tool box is shown so the test can see each dialog cover it while up and uncover it once
    // closed.
    main().toolViews().ShowToolBoxView();
    activateMain();
    for (const FrameCase &c : cases) {
        const std::string name = c.name;
        // Each opens the way the user opens it.
        if (name == "tmplat") {
            choose("mnunew");
            ASSERT_NE(topLevel("newdoc"), nullptr);
            qobject_cast<QAbstractButton *>(topLevel("newdoc")->findChild<QWidget *>("Command3D8"))->click();
        } else {
            choose(name == "newdoc" ? "mnunew" : "mnufc");
        }
        auto *dialog = qobject_cast<DialogFrame *>(topLevel(c.name));
        ASSERT_NE(dialog, nullptr) << name;
        EXPECT_EQ(dialog->windowTitle(), c.caption) << name;
        EXPECT_EQ(dialog->parentWidget(), &main()) << name;
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << name;
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << name;
        // A dialog that is not sizable must have equal minimum and maximum sizes. newdoc must be
        // fixed this way, while tmplat's sizes must differ.
        EXPECT_EQ(dialog->minimumSize() == dialog->maximumSize(), !c.sizable) << name;
        EXPECT_EQ(dialog->windowModality() == Qt::WindowModal, c.blocksMain) << name;
        EXPECT_TRUE(main().toolViews().toolBoxWindow()->isCovered()) << name;
        ASSERT_TRUE(becomesActive(dialog)) << name;
        ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()))
            << name;

        // A QPointer turns null once its object is destroyed, so the check after Esc proves the
        // dialog was deleted and not just hidden.
        QPointer<DialogFrame> gone = dialog;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // settle lets deferred deletion and reactivation run before the checks.
        settle();
        EXPECT_TRUE(gone.isNull()) << name << ": Esc closes";
        EXPECT_FALSE(main().toolViews().toolBoxWindow()->isCovered()) << name;
        EXPECT_TRUE(becomesActive(&main())) << name;
        expectKeysWithDocument(name + " closed by Esc");
    }
    // After all three rounds: Esc on each dialog left the document's text untouched.
    EXPECT_EQ(activeEditor()->text(), "text") << "cancelled dialogs change nothing";
}

TEST_F(DesktopTest, OpeningADialogThatIsUpBringsItForward)
{
    openDocument("text");
    main().toolViews().ShowToolBoxView();
    activateMain();
    choose("mnufc");
    QPointer<QWidget> first = topLevel("changeform");
    ASSERT_FALSE(first.isNull());
    activateMain(); // the user goes back to the text; the dialog stays up
    choose("mnufc");
    settle();
    // A second mnufc while the dialog is up reuses it: exactly one SearchReplaceDialog remains
    // under the main window.
    EXPECT_EQ(main().findChildren<SearchReplaceDialog *>().size(), 1);
    EXPECT_TRUE(becomesActive(first.data())) << "the dialog that is up comes forward";

    // Closing the one dialog is enough to uncover the tool box.
    first->close();
    settle();
    EXPECT_FALSE(main().toolViews().toolBoxWindow()->isCovered());
}

TEST_F(DesktopTest, HelpButtonAndF1OpenTheDialogsKeyword)
{
    openDocument();
    choose("mnunew");
    qobject_cast<QAbstractButton *>(topLevel("newdoc")->findChild<QWidget *>("Command3D8"))->click();
    QWidget *dialog = topLevel("tmplat");
    ASSERT_NE(dialog, nullptr);
    qobject_cast<QAbstractButton *>(dialog->findChild<QWidget *>("Command3D6"))->click();
    QTest::keyClick(dialog, Qt::Key_F1);
    // The Command3D6 click and the F1 key each ask for the same help keyword, so two identical
    // entries are expected in that order.
    EXPECT_EQ(help->asked, (QStringList{"keyword Templates", "keyword Templates"}));
    dialog->close();
}

TEST_F(DesktopTest, TemplateListOpensWithNothingChosen)
{
    // Two templates are stored, each as a name and a file written to disk, so the list has lines
    // to choose from.
    writeSettings({{"template", "name 0", "Alpha"}, {"template", "file 0", writeFile("a.ttm", "<P>A")},
                   {"template", "name 1", "Beta"}, {"template", "file 1", writeFile("b.ttm", "<P>B")}});
    openDocument();
    activateMain();
    choose("mnunew");
    qobject_cast<QAbstractButton *>(topLevel("newdoc")->findChild<QWidget *>("Command3D8"))->click();
    QWidget *dialog = topLevel("tmplat");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(becomesActive(dialog));
    // The list has the focus, but until the user picks a line nothing is chosen.
    EXPECT_FALSE(dialog->findChild<QWidget *>("Command3D3")->isEnabled());
    EXPECT_EQ(dialog->findChild<QLabel *>("Label1")->text(), "");
    // Return with no line chosen must not open a template, so the count stays at the one document
    // opened above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(main().openDocuments().size(), 1) << "Enter opens only a chosen template";
    // Down picks a line, which enables Command3D3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(dialog->findChild<QWidget *>("Command3D3")->isEnabled());
    dialog->close();
}

TEST_F(DesktopTest, AfterAToolBoxButtonTheKeysGoToTheDocument)
{
    TextEditor *ed = openDocument("word", 0, 4);
    activateMain();
    main().toolViews().ShowToolBoxView();
    ToolBoxWindow *box = main().toolViews().toolBoxWindow();
    box->activateWindow();
    ASSERT_TRUE(becomesActive(box));

    // Per the expected text, the click wraps the selected "word" in <B> tags. Activation and focus
    // must then return to the document, so the typed "x" lands after the closing tag.
    QTest::mouseClick(box->findChild<QWidget *>("Command3D4"), Qt::LeftButton);
    EXPECT_TRUE(becomesActive(&main()));
    expectKeysWithDocument("bold from the tool box");
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(ed->text(), "<B>word</B>x");
}

TEST_F(DesktopTest, TheWaitCursorGivesBackTheTextPointer)
{
    const QString page = "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><B>bold</B></BODY></HTML>";
    TextEditor *ed = openDocument(page, 0, 0);
    ASSERT_EQ(ed->viewport()->cursor().shape(), Qt::IBeamCursor);
    // mnuctp ends with a message box; scripting Ok lets the command run to its end.
    messages->expect(Answer::Ok);
    choose("mnuctp");
    ASSERT_EQ(messages->shown.back().text, "Finished Checking Document");
    EXPECT_EQ(ed->viewport()->cursor().shape(), Qt::IBeamCursor) << "after Check tag pairs";
    ed->select(0, ed->textLength());
    choose("mnurt");
    // Removing the tags of the whole page keeps only the text between them: "t" from the title and
    // "bold", giving "tbold".
    EXPECT_EQ(ed->text(), "tbold");
    EXPECT_EQ(ed->viewport()->cursor().shape(), Qt::IBeamCursor) << "after Remove tags";
}

TEST_F(DesktopTest, LogOutAsksAsExitDoesAndNeverDropsTextUnasked)
{
    openDocument("kept");
    TextEditor *ed = openDocument("typed");
    type(ed, "!");
    ASSERT_EQ(activeDocument()->savedState(), "NO");

    // The desktop does not let us ask: the log-out is refused and nothing is closed.
    int asked = 0;
    // endSession gets a callback that asks leave to talk to the user. It refuses here, so
    // endSession returns false after asking once, shows no question and closes nothing.
    EXPECT_FALSE(main().endSession([&asked] { return ++asked, false; }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(main().openDocuments().size(), 2);

    // The user cancels the save question: the session goes on with everything open.
    messages->expect(Answer::Cancel);
    // With leave granted, the one unsaved document is asked about. Cancel keeps the session going,
    // and nothing ends.
    EXPECT_FALSE(main().endSession([] { return true; }));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Save Untitled before closing?");
    EXPECT_EQ(messages->shown[0].buttons, MessageBoxes::Buttons::YesNoCancel);
    EXPECT_EQ(main().openDocuments().size(), 2);
    EXPECT_EQ(endCalls, 0);

    // Declining to save ends the program as Exit does, settings written.
    messages->expect(Answer::No);
    EXPECT_TRUE(main().endSession([] { return true; }));
    EXPECT_EQ(endCalls, 1);
    EXPECT_NE(setting("Window Options", "Tools"), "unknown");
}

TEST_F(DesktopTest, LogOutWithNothingUnsavedNeedsNoQuestion)
{
    openDocument("saved");
    // Every document is saved, so endSession must succeed without calling the callback, which
    // fails the test if it is reached.
    EXPECT_TRUE(main().endSession([] {
        ADD_FAILURE() << "asked for leave to talk to the user without need";
        return false;
    }));
    EXPECT_EQ(endCalls, 1);
}

TEST_F(DesktopTest, TileStacksTheDocumentsAcrossTheWholeWidth)
{
    main().show();
    for (int i = 0; i < 3; ++i)
        openDocument(QString::number(i));
    choose("mnutileh");
    const QRect area = main().mdiArea()->viewport()->rect();
    int top = 0;
    for (DocumentWindow *doc : main().openDocuments()) {
        const QRect g = doc->geometry();
        EXPECT_EQ(g.left(), 0);
        EXPECT_EQ(g.width(), area.width());
        EXPECT_EQ(g.top(), top);
        // Each tile must start right below the one before, so the three tiles run from 0 to the
        // viewport height with no gap or overlap.
        top = g.bottom() + 1;
    }
    EXPECT_EQ(top, area.height());
}

TEST(MessageBoxTitle, ABoxWithoutATitleOfItsOwnSaysTavro)
{
    QtMessageBoxes boxes;
    QString title;
    // The zero-delay timer fires inside ask's modal loop, records the box's title and clicks Ok so
    // ask returns. If no modal box is found, title stays empty and the title check fails.
    QTimer::singleShot(0, [&title] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(boxes.ask("Hello", MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None), Answer::Ok);
    EXPECT_EQ(title, "TAVRO");
}

} // namespace
} // namespace tavro::test
