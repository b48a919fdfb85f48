/*
 * Tests what closing the main window does: the window, view, font, directory and recent-file
 * choices are written back to the settings, each changed document is asked about, and a Cancel
 * stops the exit. Each test seeds the settings with storePlacement, starts the program, then
 * closes through main().close() or a menu action. It then checks endCalls, the prompts recorded by
 * messages and the written settings. Answers must be queued on messages before the close that asks
 * for them.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QDir>
#include <QStatusBar>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;

class ShutDownTest : public AppFixture
{
protected:
    // Typing into the new window's editor makes the document changed, so closing it prompts;
    // untouched windows close silently.
    DocumentWindow *newChangedDocument(const QString &text)
    {
        DocumentWindow *doc = main().NewDocumentWindow();
        type(doc->editor(), text);
        return doc;
    }
};

TEST_F(ShutDownTest, ExitWritesTheChoicesBack)
{
    const QString dir = QDir(home()).canonicalPath();
    // Bold, Tool Tips, file2 and file3 are not stored here, yet the exit is expected to write
    // them, so it writes a full set rather than only what it read.
    storePlacement({{"Window Options", "Tools", "NONE"},
                    {"Window Options", "Textwrap", "True"},
                    {"Window Options", "Status Bar", "Visible"},
                    {"Directory", "Current", dir},
                    {"Window Font", "Name", "DejaVu Serif"},
                    {"Window Font", "Size", "11.5"},
                    {"Window Font", "Italic", "True"},
                    {"LAST OPENED FILES", "file0", "/tmp/a.html"},
                    {"LAST OPENED FILES", "file1", "/tmp/b.html"}});
    start();
    main().close();

    EXPECT_EQ(endCalls, 1);
    // Each entry is looked up by section and key, so the order of this list is not checked.
    const std::vector<Setting> expected = {
        {"Window Options", "Windowstate", "Normal"},
        {"Window Options", "Window Top", "1500"},
        {"Window Options", "Window Left", "3000"},
        {"Window Options", "Window Height", "6000"},
        {"Window Options", "Window Width", "9000"},
        {"Window Options", "Tools", "NONE"},
        {"Window Options", "Textwrap", "True"},
        {"Directory", "Current", dir},
        {"Window Options", "Status Bar", "Visible"},
        {"Window Font", "Name", "DejaVu Serif"},
        {"Window Font", "Size", "11.5"},
        {"Window Font", "Bold", "False"},
        {"Window Font", "Italic", "True"},
        {"Help", "Tool Tips", "OFF"},
        {"LAST OPENED FILES", "file0", "/tmp/a.html"},
        {"LAST OPENED FILES", "file1", "/tmp/b.html"},
        {"LAST OPENED FILES", "file2", ""},
        {"LAST OPENED FILES", "file3", ""},
    };
    for (const auto &[section, key, value] : expected)
        EXPECT_EQ(setting(section, key), value) << key.toStdString();
    EXPECT_TRUE(settingsBytes().contains("Window Top= 1500")) << "numbers keep a blank in the sign place";
}

// Textwrap and Status Bar are not stored here, and they come back as "false" and "Hidden"; Tools
// is kept as stored.
TEST_F(ShutDownTest, ExitWritesLowercaseFalseAndHiddenAndTheTickedView)
{
    storePlacement({{"Window Options", "Tools", "EXTENDED"}});
    start();
    main().close();
    EXPECT_EQ(setting("Window Options", "Textwrap"), "false");
    EXPECT_EQ(setting("Window Options", "Status Bar"), "Hidden");
    EXPECT_EQ(setting("Window Options", "Tools"), "EXTENDED");

    // Each menu item runs in a freshly set-up fixture, so only that one trigger decides the Tools
    // value written on exit.
    for (const auto &[item, value] : std::vector<std::pair<QString, QString>>{
             {"mnutbx", "TOOL BOX"}, {"mnufmtbar", "BASIC"}, {"mnutolnun", "NONE"}}) {
        TearDown();
        SetUp();
        storePlacement();
        start();
        action(item)->trigger();
        main().close();
        EXPECT_EQ(setting("Window Options", "Tools"), value);
    }
}

TEST_F(ShutDownTest, MaximizedWindowKeepsItsRestoredRectangle)
{
    storePlacement({{"Window Options", "Windowstate", "Maximized"}});
    start();
    ASSERT_TRUE(main().isMaximized());
    main().close();
    EXPECT_EQ(setting("Window Options", "Windowstate"), "Maximized");
    // The saved Left and Width stay 3000 and 9000, as with a normal window, and do not take the
    // maximized size.
    EXPECT_EQ(setting("Window Options", "Window Left"), "3000");
    EXPECT_EQ(setting("Window Options", "Window Width"), "9000");
}

TEST_F(ShutDownTest, CancelStopsTheExitWithTheRemainingDocumentsOpen)
{
    storePlacement();
    start();
    DocumentWindow *first = newChangedDocument("one");
    DocumentWindow *second = newChangedDocument("two");
    DocumentWindow *third = newChangedDocument("three");

    // Answers are used in the order the prompts come: the newest document is asked first.
    messages->expect(Answer::No);     // the active (newest) document goes without saving
    messages->expect(Answer::Cancel); // the next one stops everything
    main().close();

    // The Cancel on the second prompt ends the loop before the first document is asked.
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "Save Untitled before closing?");
    EXPECT_TRUE(third->isClosed());
    EXPECT_FALSE(second->isClosed());
    EXPECT_FALSE(first->isClosed());
    EXPECT_EQ(second->editor()->text(), "two");
    // CloseCancelled counts the stopped exit, while endCalls stays 0.
    EXPECT_EQ(app->CloseCancelled, 1);
    EXPECT_EQ(endCalls, 0);
    EXPECT_EQ(setting("Window Options", "Tools"), "unknown") << "nothing is written on a cancelled exit";

    // A later exit starts afresh.
    messages->expect(Answer::No);
    messages->expect(Answer::No);
    // The second exit asks about both remaining documents again, so two No answers are queued.
    main().close();
    EXPECT_TRUE(second->isClosed());
    EXPECT_TRUE(first->isClosed());
    EXPECT_EQ(endCalls, 1);
    // Once the exit completes, the settings are written with Tools as "BASIC".
    EXPECT_EQ(setting("Window Options", "Tools"), "BASIC");
}

TEST_F(ShutDownTest, UntouchedDocumentsCloseWithoutPrompts)
{
    storePlacement();
    start();
    main().NewDocumentWindow();
    main().NewDocumentWindow();
    main().close();
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(main().openDocuments().isEmpty());
}

TEST_F(ShutDownTest, ExitMenuItemAndCloseAllRunTheSameLoop)
{
    storePlacement();
    start();
    newChangedDocument("a");
    newChangedDocument("b");
    messages->expect(Answer::Cancel);
    // Close all stops on the Cancel just like an exit, leaving both documents open without ending
    // the program.
    action("mnuca")->trigger();
    EXPECT_EQ(main().openDocuments().size(), 2);
    EXPECT_EQ(endCalls, 0);

    messages->expect(Answer::No);
    messages->expect(Answer::No);
    // The exit then prompts for both documents again, since the cancelled Close all closed none of
    // them.
    action("mnuexit")->trigger();
    EXPECT_EQ(endCalls, 1);
}

} // namespace
} // namespace tavro::test
