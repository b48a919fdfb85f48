/*
 * Checks the choice between document windows and tabs in the main window's MDI area: the default,
 * switching through the Window menu, and the stored setting read at start. It also checks how tabs
 * show names, change marks and paths, and how they follow moves, saves and closing.
 * DocumentTabsTest reads the tab bar through main().documentTabs(), and its list helpers check
 * that bar for null before use. DocumentViewStartTest uses the plain fixture, so each round can
 * store a setting before the program starts.
 */
#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;

class DocumentTabsTest : public RunningAppFixture
{
protected:
    QTabBar *tabs() { return main().documentTabs(); }
    QStringList tabTexts()
    {
        QStringList texts;
        // With no tab bar, the list comes back empty instead of dereferencing null.
        for (int i = 0; tabs() && i < tabs()->count(); ++i)
            texts << tabs()->tabText(i);
        return texts;
    }
    QStringList tabTips()
    {
        QStringList tips;
        for (int i = 0; tabs() && i < tabs()->count(); ++i)
            tips << tabs()->tabToolTip(i);
        return tips;
    }
    void clickClose(int tab)
    {
        // The close button may sit on the right or the left of the tab, so both sides are tried.
        QWidget *button = tabs()->tabButton(tab, QTabBar::RightSide);
        if (!button)
            button = tabs()->tabButton(tab, QTabBar::LeftSide);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(DocumentTabsTest, WindowsByDefaultTabsByTheWindowMenuRemembered)
{
    EXPECT_EQ(main().mdiArea()->viewMode(), QMdiArea::SubWindowView) << "a new install keeps windows";
    EXPECT_TRUE(action("mnuwindows")->isChecked());
    EXPECT_FALSE(action("mnutabs")->isChecked());
    EXPECT_EQ(action("mnutabs")->text(), "Documents in Ta&bs");

    const QString a = writeFile("first page.html", "a");
    const QString b = writeFile("second page.htm", "b");
    // Both files are opened before the switch, so tab order follows opening order, and b, opened
    // last, is current at index 1.
    DocumentWindow *first = OpenDocumentFile(*app, main(), a);
    DocumentWindow *second = OpenDocumentFile(*app, main(), b);
    choose("mnutabs");
    EXPECT_EQ(main().mdiArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_TRUE(action("mnutabs")->isChecked());
    EXPECT_FALSE(action("mnuwindows")->isChecked());
    EXPECT_EQ(setting("Window Options", "Documents"), "Tabs") << "written when chosen";
    ASSERT_NE(tabs(), nullptr);
    EXPECT_TRUE(tabs()->tabsClosable());
    EXPECT_TRUE(tabs()->isMovable());
    EXPECT_EQ(tabTexts(), (QStringList{"first page.html", "second page.htm"}));
    // Tab texts are file names; tooltips carry the full paths.
    EXPECT_EQ(tabTips(), (QStringList{a, b}));
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(activeDocument(), second);

    // Tabs are neither cascaded nor tiled.
    emit main().menu("mnuview")->aboutToShow();
    EXPECT_FALSE(action("mnucasca")->isEnabled());
    EXPECT_FALSE(action("mnutileh")->isEnabled());

    EXPECT_EQ(main().windowTitle(), " TAVRO-32   - [" + b + "]");
    choose("mnuwindows");
    EXPECT_EQ(main().mdiArea()->viewMode(), QMdiArea::SubWindowView);
    // Back in window mode the active document is maximized, so the main title still carries its
    // path.
    EXPECT_EQ(main().windowTitle(), " TAVRO-32   - [" + b + "]") << "as the maximized window puts it";
    EXPECT_EQ(setting("Window Options", "Documents"), "Windows");
    EXPECT_TRUE(second->isMaximized()) << "back to windows as they start";
    emit main().menu("mnuview")->aboutToShow();
    EXPECT_TRUE(action("mnucasca")->isEnabled());
    choose("mnucasca");
    EXPECT_FALSE(second->isMaximized());
    // Once cascaded, no document is maximized, and the main title drops the path.
    EXPECT_EQ(main().windowTitle(), " TAVRO-32  ") << "the windows show their own titles";
    choose("mnutabs");
    EXPECT_EQ(main().windowTitle(), " TAVRO-32   - [" + b + "]");
    second->close();
    first->close();
    settle();
    EXPECT_EQ(main().windowTitle(), " TAVRO-32  ");
}

class DocumentViewStartTest : public AppFixture
{
};

TEST_F(DocumentViewStartTest, TheSettingIsReadAtStart)
{
    // The exact text "Tabs" selects tabs; "Windows" and the unknown "tabs?" both give windows.
    for (const char *stored : {"Tabs", "Windows", "tabs?"}) {
        storePlacement({{"Window Options", "Documents", stored}});
        start();
        const bool tabs = QString::fromLatin1(stored) == u"Tabs";
        EXPECT_EQ(main().mdiArea()->viewMode(), tabs ? QMdiArea::TabbedView : QMdiArea::SubWindowView) << stored;
        EXPECT_EQ(action("mnutabs")->isChecked(), tabs) << stored;
        EXPECT_EQ(action("mnuwindows")->isChecked(), !tabs) << stored;
        main().NewDocumentWindow();
        if (tabs) {
            ASSERT_NE(main().documentTabs(), nullptr);
            EXPECT_EQ(main().documentTabs()->tabText(0), "Untitled");
        }
        // TearDown then SetUp gives the next round a fresh fixture, so each stored value is read
        // by its own start.
        TearDown();
        SetUp();
    }
}

TEST_F(DocumentTabsTest, TabsCarryTheMarkAndFollowMovesAndSaves)
{
    choose("mnutabs");
    const QString a = writeFile("a.html", "a");
    DocumentWindow *first = OpenDocumentFile(*app, main(), a);
    DocumentWindow *fresh = main().NewDocumentWindow();
    type(fresh->editor(), "new");
    // An unsaved change adds "*" to the tab text but not to the tooltip. An untitled document's
    // tooltip is "Untitled".
    EXPECT_EQ(tabTexts(), (QStringList{"a.html", "Untitled*"}));
    EXPECT_EQ(tabTips(), (QStringList{a, "Untitled"}));

    // After Untitled moves to the front, edits to both documents must mark their own tabs:
    // "Untitled*" first, "a.html*" second.
    tabs()->moveTab(1, 0);
    type(fresh->editor(), "!");
    main().activateDocument(first);
    type(first->editor(), "x");
    EXPECT_EQ(tabTexts(), (QStringList{"Untitled*", "a.html*"}));
    EXPECT_EQ(main().windowTitle(), " TAVRO-32   - [" + a + "*]") << "the main window's title follows the active tab";
    EXPECT_EQ(tabTips(), (QStringList{"Untitled", a}));
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(activeDocument(), fresh) << "a tab shows its own document after the move";

    const QString named = home() + "/saved & sound.html";
    // The scripted Save dialog answers with a path containing '&'. The tab text doubles it so a
    // literal ampersand shows, while the tooltip keeps the path as is.
    dialogs->expect(ScriptedCommonDialogs::Kind::Save, named);
    choose("mnusave");
    EXPECT_EQ(tabTexts(), (QStringList{"saved && sound.html", "a.html*"})) << "& is no mnemonic";
    EXPECT_EQ(tabTips(), (QStringList{named, a}));
}

TEST_F(DocumentTabsTest, ClosingATabAsksAsClosingTheWindow)
{
    choose("mnutabs");
    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "text");
    QPointer<DocumentWindow> other = main().NewDocumentWindow();

    // Cancel on the question about the changed tab keeps the document, its tab and its text.
    messages->expect(Answer::Cancel);
    clickClose(0);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown.back().text, "Save Untitled before closing?");
    EXPECT_EQ(messages->shown.back().title, "TAVRO");
    EXPECT_EQ(messages->shown.back().buttons, MessageBoxes::Buttons::YesNoCancel);
    EXPECT_FALSE(doc->isClosed()) << "Cancel keeps the document";
    EXPECT_EQ(tabs()->count(), 2);
    EXPECT_EQ(doc->editor()->text(), "text");

    // No closes the document without saving.
    messages->expect(Answer::No);
    clickClose(0);
    EXPECT_TRUE(doc->isClosed());
    settle();
    EXPECT_EQ(tabs()->count(), 1);
    clickClose(0);
    settle();
    EXPECT_TRUE(other.isNull()) << "an untouched document closes unasked";
    // Two questions in all, Cancel and No: closing the untouched document asked nothing.
    EXPECT_EQ(messages->shown.size(), 2u);
}

} // namespace
} // namespace tavro::test
