/*
 * Drives the running application to check its tool surfaces: two tool bars and a floating tool
 * box. They are switched through the view menu items, through direct calls on the main window's
 * tool views, and by mouse events and dialogs. The fixture reads back which of four view items are
 * ticked, whether a bar is visible, and the info text shown while the mouse rests on a named
 * button. Positions are checked in pixels on screen and in the settings, where the expected values
 * are the pixel values times 15.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "documents/NewDocument.h"
#include "platform/TextEditor.h"
#include "tags/ToolSurfaces.h"
#include "workspace/DialogFrame.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace tavro::test {
namespace {

class ToolSurfacesTest : public RunningAppFixture
{
protected:
    // Lists, in a fixed order, which of the four view items carry a tick, so one comparison shows
    // that exactly one view is chosen.
    QStringList ticked()
    {
        QStringList out;
        for (const char *n : {"mnufmtbar", "mnuxttb", "mnutbx", "mnutolnun"})
            if (action(n)->isChecked())
                out << n;
        return out;
    }
    // True when tool bar `bar` (0 or 1 in these tests) is not hidden.
    bool shown(int bar) { return !main().toolViews().toolBar(bar)->isHidden(); }
    ToolButton *button(const QString &name)
    {
        // Looks the button up by object name anywhere under the main window; a missing name fails
        // the test but still returns null.
        auto *b = main().findChild<ToolButton *>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    }
    // Returns the main window's info text after the mouse comes to rest over the named button.
    QString hover(const QString &name)
    {
        ToolButton *b = button(name);
        // Without this first move, a pointer already on the button would produce no new move
        // event.
        QTest::mouseMove(b->parentWidget(), QPoint(1, 1)); // off the button first: a move needs somewhere to go
        QTest::mouseMove(b);
        return main().info();
    }
};

// Each view item shows its own surface, hides the others and moves the tick, and the tool box
// keeps its position across a switch away and back.
TEST_F(ToolSurfacesTest, ViewsSwitchBarsBoxAndTicks)
{
    choose("mnufmtbar");
    EXPECT_EQ(ticked(), QStringList{"mnufmtbar"});
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(0));

    choose("mnutbx");
    EXPECT_EQ(ticked(), QStringList{"mnutbx"});
    ASSERT_NE(main().toolViews().toolBoxWindow(), nullptr);
    EXPECT_TRUE(main().toolViews().toolBoxWindow()->isVisible());
    EXPECT_FALSE(shown(0) || shown(1));

    // A QPointer becomes null once the tool box is deleted, so the check after settle() can tell
    // that switching views destroys it rather than only hiding it.
    QPointer<ToolBoxWindow> box = main().toolViews().toolBoxWindow();
    box->move(45, 30);
    choose("mnuxttb");
    EXPECT_EQ(ticked(), QStringList{"mnuxttb"});
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    settle();
    EXPECT_TRUE(box.isNull());
    // The window was moved to x 45, y 30; stored scaled by 15 that gives 675 for left and 450 for
    // top.
    EXPECT_EQ(setting("Window Options", "Toolboxleft"), "675") << "its position is kept";
    EXPECT_EQ(setting("Window Options", "Toolboxtop"), "450");

    choose("mnutbx");
    EXPECT_EQ(main().toolViews().toolBoxWindow()->pos(), QPoint(45, 30)) << "it comes back where it was";

    choose("mnutolnun");
    EXPECT_EQ(ticked(), QStringList{"mnutolnun"});
    EXPECT_FALSE(shown(0) || shown(1));
    settle();
    EXPECT_EQ(main().toolViews().toolBoxWindow(), nullptr);
}

// Closing the tool box window by itself must count as choosing no tool view.
TEST_F(ToolSurfacesTest, ClosingTheToolBoxLeavesNone)
{
    main().toolViews().ShowToolBoxView();
    main().toolViews().toolBoxWindow()->close();
    EXPECT_EQ(ticked(), QStringList{"mnutolnun"});
    EXPECT_FALSE(shown(0) || shown(1));
}

TEST_F(ToolSurfacesTest, FirstToolBoxOpensAtTheTopLeft)
{
    main().toolViews().ShowToolBoxView();
    EXPECT_EQ(main().toolViews().toolBoxWindow()->pos(), QPoint(0, 0));
    EXPECT_EQ(main().toolViews().toolBoxWindow()->width(), 47);
}

// Closing the main window stores the chosen view and the tool box position: the move to (30, 60)
// is written as top 60 × 15 = 900 and left 30 × 15 = 450.
TEST_F(ToolSurfacesTest, ExitWritesTheToolBoxPosition)
{
    main().toolViews().ShowToolBoxView();
    main().toolViews().toolBoxWindow()->move(30, 60);
    main().close();
    EXPECT_EQ(setting("Window Options", "Tools"), "TOOL BOX");
    EXPECT_EQ(setting("Window Options", "Toolboxtop"), "900");
    EXPECT_EQ(setting("Window Options", "Toolboxleft"), "450");
}

// While a modal dialog is up, the tool box reports itself covered, is disabled, and shows its
// child named Picture2; closing the dialog undoes the first two.
TEST_F(ToolSurfacesTest, DialogsCoverTheToolBox)
{
    main().toolViews().ShowToolBoxView();
    ToolBoxWindow *box = main().toolViews().toolBoxWindow();
    ShowNewDocumentDialog(*app, main());
    EXPECT_TRUE(box->isCovered());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->findChild<QWidget *>("Picture2")->isVisible());
    topLevel("newdoc")->close();
    EXPECT_FALSE(box->isCovered());
    EXPECT_TRUE(box->isEnabled());
}

// For each window in the table, the tool box must stay usable while that window is up, a builder
// opened from it must cover it only while the builder is open, and afterwards it must belong to
// the main window again.
TEST_F(ToolSurfacesTest, QuickConvertTheCustomToolAndTheSpecialCharactersLeaveTheToolBoxUsable)
{
    main().show();
    main().toolViews().ShowToolBoxView();
    ToolBoxWindow *box = main().toolViews().toolBoxWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    // Quick convert waits for a character when more than one is selected; the special characters
    // are modal when the tool bar's button opens them.
    const std::pair<const char *, const char *> windows[] = {
        {"mnuqc", "quikconv"}, {"mnuce", "custom"}, {"Command3D36", "schar"}, {"mnuspeci", "schar"}};
    for (const auto &[item, window] : windows) {
        SCOPED_TRACE(item);
        // A fresh document with "two" (characters 0 to 3) selected, so the Bold click below has a
        // known result.
        TextEditor *ed = openDocument("two words", 0, 3);
        // Items without a menu action are run by command name instead.
        if (main().action(item))
            choose(item);
        else
            main().runCommand(item); // the tool bar button, by the command it runs
        DialogFrame *d = DialogFrame::findOpen(main(), QString::fromLatin1(window));
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(box->isCovered());
        EXPECT_TRUE(box->isEnabled());
        EXPECT_FALSE(box->findChild<QWidget *>("Picture2")->isVisible());
        // A click on the tool box's Bold reaches the document while the window is up. The click
        // goes to the tool box's window as the window system's does, so that what blocks the
        // windows behind a modal one blocks it too.
        auto *bold = box->findChild<ToolButton *>("Command3D4");
        ASSERT_NE(bold, nullptr);
        ASSERT_NE(box->windowHandle(), nullptr);
        // The click point is the button's centre in tool box coordinates, sent to the box's native
        // window so that modal blocking applies as it would to a real click.
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, bold->mapTo(box, bold->rect().center()));
        settle();
        // Bold wraps the selected "two", proving the click reached the document behind the open
        // window.
        EXPECT_EQ(ed->text(), "<B>two</B> words");
        // A builder opened from the tool box covers it while it is up, and uncovers it again.
        if (std::string(window) != "schar") {
            auto *link = box->findChild<ToolButton *>("Command3D30");
            ASSERT_NE(link, nullptr);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, link->mapTo(box, link->rect().center()));
            settle();
            DialogFrame *builder = DialogFrame::findOpen(main(), QStringLiteral("linkage"));
            ASSERT_NE(builder, nullptr);
            EXPECT_TRUE(box->isCovered());
            builder->reject();
            settle();
            EXPECT_FALSE(box->isCovered()) << "only the builder covered it";
            EXPECT_TRUE(box->isEnabled());
            ASSERT_NE(DialogFrame::findOpen(main(), QString::fromLatin1(window)), nullptr);
        }
        // The special characters close when another window of the program takes the focus.
        if (DialogFrame::findOpen(main(), QString::fromLatin1(window)))
            d->reject();
        else
            EXPECT_STREQ(window, "schar") << "the window stays up";
        settle();
        EXPECT_FALSE(box->isCovered());
        EXPECT_TRUE(box->isEnabled());
        // Any window shown in between may have re-parented the tool box, so the transient parent
        // is checked last.
        EXPECT_EQ(box->windowHandle()->transientParent(), main().windowHandle()) << "the main window's again";
    }
}

// The hover text of an alignment button depends on whether a document is open, whether text is
// selected and which Center tag the settings choose. Expected strings are compared exactly, spaces
// and letter case included.
TEST_F(ToolSurfacesTest, HoverTexts)
{
    main().resize(1000, 500); // the last buttons lie beyond a narrower window
    main().toolViews().ShowExtendedToolbarView();
    action("mnustt")->trigger();
    settle();
    EXPECT_EQ(hover("Command3D17(3)"), "Size 4 header");
    EXPECT_EQ(hover("Command3D5(0)"), "Print code");
    EXPECT_EQ(hover("Command3D16(0)"), "Preview in browser   (SHIFT+CTRL+F1)");
    EXPECT_EQ(hover("Command3D11(0)"), "Align to left");
    EXPECT_EQ(hover("Command3D12(0)"), "Center");
    EXPECT_EQ(hover("Command3D13(0)"), "Align to right");
    EXPECT_EQ(button("Command3D5(0)")->spec().hover, std::string("Print code"));

    DocumentWindow *doc = main().NewDocumentWindow();
    // With a document open but nothing selected, the texts change to attribute forms.
    EXPECT_EQ(hover("Command3D11(0)"), " ALIGN=LEFT");
    EXPECT_EQ(hover("Command3D12(0)"), "ALIGN=CENTER -- No text is selected");
    EXPECT_EQ(hover("Command3D13(0)"), " ALIGN=RIGHT");
    type(doc->editor(), "x");
    doc->editor()->select(0, 1);
    // The "Center" setting picks between a CENTER element and a P element with ALIGN for the
    // selected-text hover.
    writeSettings({{"Tags", "Center", "Center"}});
    EXPECT_EQ(hover("Command3D12(0)"), "<CENTER> </CENTER> -- Text is selected");
    writeSettings({{"Tags", "Center", "P"}});
    EXPECT_EQ(hover("Command3D12(0)"), "<P ALIGN=CENTER></P> -- text is selected");
    EXPECT_EQ(hover("Command3D13(0)"), "<P ALIGN=RIGHT></P> - text is selected");
    // Changing the tag case setting must not alter the hover text.
    app->TagCase = 1;
    EXPECT_EQ(hover("Command3D13(0)"), "<P ALIGN=RIGHT></P> - text is selected") << "hover texts keep their case";

    // A point two pixels in from the bar's right edge is bar background, not a button, and the
    // info text there is two spaces.
    QTest::mouseMove(main().toolViews().toolBar(0), QPoint(main().toolViews().toolBar(0)->width() - 2, 2));
    EXPECT_EQ(main().info(), "  ");
}

// The views menu opens only for a right press on the bar's background; a press on a button leaves
// it closed.
TEST_F(ToolSurfacesTest, RightClickOnTheBarBackgroundOffersTheViews)
{
    main().toolViews().ShowBasicToolbarView();
    QMenu *views = main().menu("mnuutolsx");
    QTest::mousePress(button("Command3D4(1)"), Qt::RightButton);
    EXPECT_FALSE(views->isVisible()) << "not on a button";
    QTest::mousePress(main().toolViews().toolBar(1), Qt::RightButton, {}, QPoint(main().toolViews().toolBar(1)->width() - 3, 3));
    EXPECT_TRUE(views->isVisible());
    views->close();
}

// Button counts and placement come from the layout tables.
TEST_F(ToolSurfacesTest, ButtonLayoutFollowsTheTables)
{
    EXPECT_EQ(basicToolBarButtons().size(), 29u);
    EXPECT_EQ(extendedToolBarButtons().size(), 47u);
    EXPECT_EQ(toolBoxButtons().size(), 21u);
    ToolButton *bold = button("Command3D4(1)");
    EXPECT_EQ(bold->geometry(), QRect(256, 4, 25, 25));
    EXPECT_FALSE(bold->icon().isNull());
    // The fifth Command3D17 button's x is (9840 + 5 × 360) / 15 = 11640 / 15 = 776 pixels.
    EXPECT_EQ(button("Command3D17(5)")->geometry().topLeft(), QPoint((9840 + 5 * 360) / 15, 20));
}

} // namespace
} // namespace tavro::test
