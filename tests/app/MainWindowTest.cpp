/*
 * Checks the main window's menus, edit commands, popup, font choice, status bar, Window menu list
 * and file drops through the actions and widgets a user reaches. The fixture's openMenu emits a
 * menu's aboutToShow before enabled states are read, and enabled and action look items up by
 * object name. kDocumentItems lists the items that follow whether a document is open.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

namespace tavro::test {
namespace {

using Kind = ScriptedCommonDialogs::Kind;

class MainWindowTest : public RunningAppFixture
{
protected:
    void openMenu(const char *name) { emit main().menu(name)->aboutToShow(); }
    bool enabled(const char *name) { return action(name)->isEnabled(); }
    QClipboard *clipboard() { return QGuiApplication::clipboard(); }
};

// Items expected disabled with no document open and enabled once one is.
const char *const kDocumentItems[] = {"mnuprevvv", "mnusave", "mnuisf", "mnusaveas", "mnuclos", "mnuprint",
                                      "mnuundel", "mnuredo", "mnusa", "mnucut", "mnucopy", "mnupaste",
                                      "mnudelete", "mnucasca", "mnuca", "mnutileh"};

TEST_F(MainWindowTest, MenuOpenRulesFollowTheActiveDocument)
{
    for (const char *menu : {"mnufile", "mnuedit", "mnuview"})
        openMenu(menu);
    for (const char *name : kDocumentItems)
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_FALSE(enabled("mnurevert"));
    // Items that work with no document at all.
    for (const char *name : {"mnunew", "mnuopen", "mnubrw", "mnusetp", "mnuexit"})
        EXPECT_TRUE(enabled(name)) << name;

    DocumentWindow *doc = main().NewDocumentWindow();
    // The menus are opened again so their states follow the new document.
    for (const char *menu : {"mnufile", "mnuedit", "mnuview"})
        openMenu(menu);
    for (const char *name : kDocumentItems)
        EXPECT_TRUE(enabled(name)) << name;

    struct Case
    {
        QString caption, state;
        bool revert;
    };
    // Of the four cases, Revert is on just for the named file in state "NO". Untitled, "YES" and
    // the other state text "Label1" keep it off.
    for (const Case &c : {Case{"Untitled", "NO", false}, Case{"/tmp/x.html", "YES", false},
                          Case{"/tmp/x.html", "Label1", false}, Case{"/tmp/x.html", "NO", true}}) {
        doc->setCaption(c.caption);
        doc->setSavedState(c.state);
        openMenu("mnufile");
        EXPECT_EQ(enabled("mnurevert"), c.revert) << c.caption.toStdString() << " " << c.state.toStdString();
    }
}

TEST_F(MainWindowTest, MenuKeysStandInTheShortcutColumn)
{
    // A key is named either by the action's shortcut or after a tab in its caption (the editor
    // handles those keys itself), never both, and never by blanks padding the caption.
    const QList<QAction *> actions = main().findChildren<QAction *>();
    ASSERT_GT(actions.size(), 100);
    for (const QAction *a : actions) {
        const QString text = a->text();
        const std::string name = a->objectName().toStdString() + " \"" + text.toStdString() + "\"";
        EXPECT_FALSE(text.contains(QLatin1String("  "))) << name;
        EXPECT_EQ(text, text.trimmed()) << name;
        const qsizetype tab = text.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QString key = text.mid(tab + 1);
        // A key name that comes back unchanged after parsing and printing is one Qt reads as
        // written, e.g. "Ctrl+Z".
        EXPECT_EQ(QKeySequence(key).toString(), key) << name << ": a key name Qt knows";
        EXPECT_FALSE(key.isEmpty()) << name;
        EXPECT_TRUE(a->shortcuts().isEmpty()) << name << ": named, not bound";
    }
    const std::pair<const char *, const char *> edit[] = {
        {"mnuundel", "&Undo\tCtrl+Z"}, {"mnucut", "&Cut\tCtrl+X"},     {"mnucopy", "C&opy\tCtrl+C"},
        {"mnupaste", "&Paste\tCtrl+V"}, {"mnudelete", "&Delete\tDel"}, {"mnusa", "Select &All\tCtrl+A"}};
    for (const auto &[name, caption] : edit)
        EXPECT_EQ(action(name)->text(), caption) << name;
    // Redo has no tab in its caption because its key is bound as a shortcut, which Qt shows beside
    // the item.
    EXPECT_EQ(action("mnuredo")->text(), "&Redo") << "its bound key shows by itself";
    EXPECT_FALSE(action("mnuredo")->shortcuts().isEmpty());
}

TEST_F(MainWindowTest, ClipboardCommands)
{
    TextEditor *ed = main().NewDocumentWindow()->editor();
    type(ed, "hello world");

    clipboard()->setText("keep");
    // The caret is placed at 2 with nothing selected.
    ed->setSelStart(2);
    action("mnucopy")->trigger();
    EXPECT_EQ(clipboard()->text(), "keep") << "Copy with nothing selected leaves the clipboard alone";
    action("mnucut")->trigger();
    EXPECT_EQ(clipboard()->text(), "") << "Cut with nothing selected empties it";

    ed->select(0, 5);
    action("mnucopy")->trigger();
    EXPECT_EQ(clipboard()->text(), "hello");
    // select takes a start and a length: 6 and 5 pick "world" out of "hello world".
    ed->select(6, 5);
    action("mnucut")->trigger();
    EXPECT_EQ(clipboard()->text(), "world");
    EXPECT_EQ(ed->text(), "hello ");

    // The text mixes a CRLF and a lone CR; both become "\n".
    clipboard()->setText("a\r\nb\rc");
    action("mnupaste")->trigger();
    EXPECT_EQ(ed->text(), "hello a\nb\nc") << "pasted line breaks become the editor's";

    action("mnusa")->trigger();
    EXPECT_EQ(ed->selLength(), ed->textLength());
    action("mnudelete")->trigger();
    EXPECT_EQ(ed->text(), "");
    // Undo brings back all the deleted text, and redo deletes it again.
    action("mnuundel")->trigger();
    EXPECT_EQ(ed->text(), "hello a\nb\nc");
    action("mnuredo")->trigger();
    EXPECT_EQ(ed->text(), "");
    EXPECT_EQ(action("mnuredo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
}

TEST_F(MainWindowTest, PopupEnablesItsItemsForTheSelection)
{
    TextEditor *ed = main().NewDocumentWindow()->editor();
    type(ed, "<B>text");
    ed->setSelStart(0);
    // With only a caret, paste is the one enabled item of these four.
    openMenu("pumnu");
    EXPECT_FALSE(enabled("pucut"));
    EXPECT_FALSE(enabled("pucopy"));
    EXPECT_FALSE(enabled("pudelete"));
    EXPECT_TRUE(enabled("pupaste"));

    ed->select(0, 3);
    openMenu("pumnu");
    EXPECT_TRUE(enabled("pucut"));
    clipboard()->setText("old");
    action("pucut")->trigger();
    EXPECT_EQ(clipboard()->text(), "<B>");
    EXPECT_EQ(ed->text(), "text");
    openMenu("pumnu");
    action("puundo")->trigger();
    EXPECT_EQ(ed->text(), "<B>text");
    openMenu("pumnu");
    action("puredo")->trigger();
    EXPECT_EQ(ed->text(), "text");
}

TEST_F(MainWindowTest, WindowFontGoesToTheHolderAndTheActiveDocument)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "some text");
    QFont chosen("DejaVu Serif");
    chosen.setPointSizeF(13);
    chosen.setBold(true);
    dialogs->expect(Kind::Font, chosen);
    action("mnufnt")->trigger();
    // The font dialog opens with Arial. The chosen font then goes to both the font holder and the
    // active editor.
    EXPECT_EQ(dialogs->asked.back().initial.value<QFont>().family(), "Arial");
    EXPECT_EQ(main().fontHolder()->font().family(), "DejaVu Serif");
    EXPECT_TRUE(main().fontHolder()->font().bold());
    EXPECT_EQ(doc->editor()->font().family(), "DejaVu Serif");
    // 9 is the length of "some text".
    EXPECT_EQ(doc->editor()->selLength(), 9) << "the whole text is left selected";

    // expect without a font scripts a cancelled dialog, so the holder keeps the family chosen
    // before.
    dialogs->expect(Kind::Font); // Cancel
    action("mnufnt")->trigger();
    EXPECT_EQ(main().fontHolder()->font().family(), "DejaVu Serif");
}

TEST_F(MainWindowTest, WordWrapWithoutADocumentOnlyTicks)
{
    action("mnuwwr")->trigger();
    EXPECT_TRUE(action("mnuwwr")->isChecked());
}

TEST_F(MainWindowTest, InfoBarToggles)
{
    // The info bar starts hidden, and each trigger flips both its visibility and its check mark.
    EXPECT_TRUE(main().statusPanel()->isHidden());
    action("mnustt")->trigger();
    EXPECT_FALSE(main().statusPanel()->isHidden());
    EXPECT_TRUE(action("mnustt")->isChecked());
    action("mnustt")->trigger();
    EXPECT_TRUE(main().statusPanel()->isHidden());
    EXPECT_FALSE(action("mnustt")->isChecked());
}

TEST_F(MainWindowTest, StatusBarFitsTheWidthAndExplainsItself)
{
    action("mnustt")->trigger();
    struct Case
    {
        int twips;
        bool date, clock;
    };
    // Widths are given in twips at 15 per pixel. 8400 gives 560 pixels with neither label, 8600
    // gives 573 with the clock only, and 8700 gives 580 with both.
    for (const Case &c : {Case{8400, false, false}, Case{8600, false, true}, Case{8700, true, true}}) {
        main().resize(c.twips / 15, 400);
        EXPECT_EQ(main().statusPanel()->dateLabel()->isVisible(), c.date) << c.twips;
        EXPECT_EQ(main().statusPanel()->clockLabel()->isVisible(), c.clock) << c.twips;
    }
    // Hovering each panel puts its own text into info(); over the editor it becomes two blanks.
    QTest::mouseMove(main().statusPanel()->infoLabel());
    EXPECT_EQ(main().info(), "Information Box");
    QTest::mouseMove(main().statusPanel()->dateLabel());
    EXPECT_EQ(main().info(), "Current Date (click to add to document)");
    QTest::mouseMove(main().statusPanel()->clockLabel());
    EXPECT_EQ(main().info(), "Current Time  (click to add to document)");
    QTest::mouseMove(main().NewDocumentWindow()->editor()->viewport());
    EXPECT_EQ(main().info(), "  ");
}

TEST_F(MainWindowTest, DateAndTimeGoIntoTheDocument)
{
    // 900 pixels is wider than the 580 at which both labels showed.
    main().resize(900, 500);
    action("mnustt")->trigger();
    DocumentWindow *doc = main().NewDocumentWindow();
    main().statusPanel()->updateClock();
    const QString date = main().statusPanel()->dateLabel()->text();
    const QString time = main().statusPanel()->clockLabel()->text();
    // The date takes a double-click and the time a single click. The date lands first, the time
    // last, and the document is left unsaved.
    QTest::mouseDClick(main().statusPanel()->dateLabel(), Qt::LeftButton);
    QTest::mouseClick(main().statusPanel()->clockLabel(), Qt::LeftButton);
    EXPECT_TRUE(doc->editor()->text().startsWith(date)) << doc->editor()->text().toStdString();
    EXPECT_TRUE(doc->editor()->text().endsWith(time));
    EXPECT_EQ(doc->savedState(), "NO");
}

TEST_F(MainWindowTest, WindowMenuListsTheOpenDocuments)
{
    DocumentWindow *a = main().NewDocumentWindow();
    a->setCaption("/tmp/a&b.html");
    DocumentWindow *b = main().NewDocumentWindow();
    openMenu("mnuview");
    QStringList texts;
    QAction *first = nullptr;
    for (QAction *act : main().menu("mnuview")->actions()) {
        if (act->text().startsWith("&1"))
            first = act;
        // Only numbered entries count: '&' followed by a digit.
        if (act->text().startsWith('&') && act->text().size() > 2 && act->text()[1].isDigit())
            texts << act->text();
    }
    // The '&' in the caption is doubled so it shows as a character. Entries follow opening order.
    EXPECT_EQ(texts, (QStringList{"&1 /tmp/a&&b.html", "&2 Untitled"}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(activeDocument(), b);
    // Triggering the first entry makes a current, though b was active.
    first->trigger();
    EXPECT_EQ(main().mdiArea()->currentSubWindow(), a);
}

TEST_F(MainWindowTest, DroppedFilesOpen)
{
    const QString path = writeFile("dropped.html", "<P>dropped");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main(), &enter);
    // The drag-enter must be accepted for a local file URL before the drop is sent.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main(), &drop);
    ASSERT_NE(activeDocument(), nullptr);
    // The dropped file opens as the active document, captioned with its full path.
    EXPECT_EQ(activeDocument()->caption(), path);
}

} // namespace
} // namespace tavro::test
