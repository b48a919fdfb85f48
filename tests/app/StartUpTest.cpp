/*
 * Drives the application's start-up through AppFixture and checks what it leaves behind: window
 * placement, tool views, status bar, font, tag case, working folder, recent-file slots, the splash
 * and the hints dialog. Each test first writes or stores settings, then calls start(), sometimes
 * with files on the command line, and inspects the main window, the settings read back and the
 * message boxes the fixture recorded. Tests that try several inputs call TearDown() and SetUp()
 * before each case so that each start() runs anew. Expected message boxes are announced with
 * messages->expect ahead of the call that raises them.
 */
#include "support/AppFixture.h"
#include "support/ShowCounter.h"
#include "support/SpecialFiles.h"

#include <sys/stat.h>

#include "app/SplashWindow.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>

namespace tavro::test {
namespace {

// Adds lookups for the splash, for the checked state of an action and for the set of checked
// tool-view actions, plus a counter of how often the hints widget is shown.
class StartUpTest : public AppFixture
{
protected:
    // qobject_cast gives null for a missing widget or one of another type, which is how the tests
    // assert that no splash is up.
    SplashWindow *splash() { return qobject_cast<SplashWindow *>(topLevel("raknid")); }
    bool ticked(const char *name) { return action(name)->isChecked(); }
    // Lists which of the four tool-view actions are checked, in this fixed order; the tests
    // compare it with a list of one name or with an empty list.
    QStringList tickedToolViews()
    {
        QStringList names;
        for (const char *n : {"mnufmtbar", "mnuxttb", "mnutbx", "mnutolnun"})
            if (ticked(n))
                names << n;
        return names;
    }
    // A fixture member, so it is built before SetUp runs and lives on across the TearDown and
    // SetUp restarts that some tests make inside one test.
    ShowCounter hintsShown{QStringLiteral("tips")}; // the Helpful Hints dialog
};

// With the disclaimer accepted and no stored window options, start-up takes the default placement,
// writes the default font back to the settings and ends with the splash at full progress over a
// disabled main window.
TEST_F(StartUpTest, FirstRunTakesTheDefaultPlacementAndShowsTheSplashAtItsEnd)
{
    acceptDisclaimer();
    writeSettings({{"Startup", "Showscreen", "nope"}}); // the default path ignores it
    start();

    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(main().isEnabled()) << "disabled while the splash is up";
    EXPECT_EQ(main().pos(), QPoint(0, 0));
    EXPECT_EQ(main().size(), QSize(644, 413));
    EXPECT_EQ(tickedToolViews(), QStringList{"mnufmtbar"});
    EXPECT_FALSE(main().statusPanel()->isHidden());
    EXPECT_TRUE(ticked("mnustt"));
    // The default path writes the font settings back; the next test uses this written name as the
    // sign that defaults were taken.
    EXPECT_EQ(setting("Window Font", "Name"), "Arial");
    EXPECT_EQ(setting("Window Font", "Size"), "9.75");
    EXPECT_EQ(setting("Window Font", "Bold"), "False");
    EXPECT_EQ(setting("Window Font", "Italic"), "False");
    ASSERT_NE(splash(), nullptr);
    EXPECT_TRUE(splash()->isVisible());
    // Progress 100 and the label text show that the splash has run to its end, not that it was
    // closed.
    EXPECT_EQ(splash()->progress(), 100);
    EXPECT_EQ(splash()->findChild<QLabel *>("Label1(0)")->text(), "complete");
    EXPECT_EQ(splash()->findChild<QLabel *>("Label1(1)")->text(), "version 2.53");
    EXPECT_EQ(hintsShown.count(), 1) << "Showscreen \"nope\" and no Showhints: the hints come at the end of start-up";
    EXPECT_EQ(app->DocumentCount(), 0);
}

// An empty state, a height below 100 or a height that is no number makes start-up fall back to the
// default placement; a height of exactly 100 keeps the stored position.
TEST_F(StartUpTest, PlacementRulesForStateAndHeight)
{
    struct Case
    {
        const char *name;
        QString state, height;
        bool defaultPlacement;
    };
    const Case cases[] = {
        {"empty state", "", " 6000", true},
        {"height 99", "Normal", "99", true},
        {"height 100", "Normal", "100", false},
        {"unknown height", "Normal", "unknown", true},
    };
    for (const Case &c : cases) {
        // Restarts the fixture so that each case's start() runs from only the settings written
        // just below.
        TearDown();
        SetUp();
        acceptDisclaimer();
        writeSettings({{"Window Options", "Windowstate", c.state},
                       {"Window Options", "Window Top", " 1500"},
                       {"Window Options", "Window Left", " 1500"},
                       {"Window Options", "Window Height", c.height},
                       {"Startup", "Showscreen", "nope"}});
        start();
        EXPECT_EQ(setting("Window Font", "Name") == "Arial", c.defaultPlacement) << c.name;
        // When they are used, the stored Top and Left of " 1500" place the window at (100, 100);
        // the default places it at the origin.
        EXPECT_EQ(main().pos(), c.defaultPlacement ? QPoint(0, 0) : QPoint(100, 100)) << c.name;
    }
}

// Stored choices for tool view, wrap, status bar, current folder, font and tag case each take
// effect, and the window comes back at its stored position and size, enabled, with no splash.
TEST_F(StartUpTest, StoredChoicesComeBack)
{
    // The folder must exist: the next test shows that a missing Current folder leaves the working
    // directory unchanged.
    const QString dir = QDir(home()).filePath("site");
    ASSERT_TRUE(QDir().mkpath(dir));
    storePlacement({{"Window Options", "Tools", "EXTENDED"},
                    {"Window Options", "Textwrap", "True"},
                    {"Window Options", "Status Bar", "Visible"},
                    {"Directory", "Current", dir},
                    {"Window Font", "Name", "DejaVu Sans Mono"},
                    {"Window Font", "Size", "12"},
                    {"Window Font", "Bold", "True"},
                    {"Window Font", "Italic", "False"},
                    {"Tags", "Case", "Lower"}});
    start();

    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(main().isEnabled());
    EXPECT_EQ(main().pos(), QPoint(200, 100));
    EXPECT_EQ(main().size(), QSize(600, 400));
    EXPECT_EQ(splash(), nullptr) << "Showscreen \"nope\" switches the splash off";
    EXPECT_EQ(tickedToolViews(), QStringList{"mnuxttb"});
    EXPECT_TRUE(ticked("mnuwwr"));
    EXPECT_TRUE(ticked("mnustt"));
    EXPECT_FALSE(main().statusPanel()->isHidden());
    // Compared as a canonical path so that a home reached through a symbolic link still matches
    // the folder the process reports.
    EXPECT_EQ(QDir::currentPath(), QDir(dir).canonicalPath());
    const QFont font = main().fontHolder()->font();
    EXPECT_EQ(font.family(), "DejaVu Sans Mono");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    // The exact word Lower gives 1; the next test shows that lower-case "lower" leaves it at 0.
    EXPECT_EQ(app->TagCase, 1);
    EXPECT_EQ(setting("Window Font", "Name"), "DejaVu Sans Mono") << "the stored path writes no defaults";
    EXPECT_EQ(hintsShown.count(), 0) << "Showhints 1 asks for no hints";
}

// Stored values match only when written exactly: lower-case or unknown words leave their option at
// its default, a missing folder leaves the working directory alone, and a font name is kept
// whatever it is.
TEST_F(StartUpTest, ExactValuesOnlyAndUnsetValuesLeaveDefaults)
{
    storePlacement({{"Window Options", "Textwrap", "true"},
                    {"Window Options", "Status Bar", "visible"},
                    {"Window Options", "Tools", "unknown"},
                    {"Directory", "Current", "/no/such/folder"},
                    {"Tags", "Case", "lower"},
                    {"Window Font", "Name", "No Such Font 123"},
                    {"Window Font", "Size", "unknown"},
                    {"Window Font", "Bold", "true"}});
    // Taken before start() so that any change of folder made during start-up would show.
    const QString cwd = QDir::currentPath();
    start();
    EXPECT_FALSE(ticked("mnuwwr"));
    EXPECT_FALSE(ticked("mnustt"));
    EXPECT_TRUE(main().statusPanel()->isHidden());
    EXPECT_TRUE(tickedToolViews().isEmpty());
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_EQ(app->TagCase, 0);
    const QFont font = main().fontHolder()->font();
    EXPECT_EQ(font.family(), "No Such Font 123") << "kept as the user's choice; Qt shows a substitute";
    // Size "unknown" falls back to the default 9.75, and "true" in lower case does not set bold.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
    EXPECT_FALSE(font.bold());
}

TEST_F(StartUpTest, MaximizedStateComesBackMaximized)
{
    storePlacement({{"Window Options", "Windowstate", "Maximized"}});
    start();
    EXPECT_TRUE(main().isMaximized());
}

// The check asks only for an overlap with the screen's available area, not for the whole window to
// be visible.
TEST_F(StartUpTest, PlacementOffEveryScreenIsBroughtBack)
{
    storePlacement({{"Window Options", "Window Left", " 900000"}, {"Window Options", "Window Top", " 900000"}});
    start();
    EXPECT_TRUE(main().screen()->availableGeometry().intersects(main().geometry()));
}

// Slots holding an empty value, False or unknown stay hidden; a real path shows under its number
// plus one as a mnemonic, with its ampersand doubled so that Qt shows it literally.
TEST_F(StartUpTest, RecentFileSlots)
{
    storePlacement({{"LAST OPENED FILES", "file0", ""},
                    {"LAST OPENED FILES", "file1", "False"},
                    {"LAST OPENED FILES", "file2", "/home/me/a&b.html"},
                    {"LAST OPENED FILES", "file3", "unknown"}});
    start();
    for (int i : {0, 1, 3})
        EXPECT_FALSE(action(QString("mnuoldfile(%1)").arg(i))->isVisible()) << i;
    QAction *third = action("mnuoldfile(2)");
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->text(), "&3 /home/me/a&&b.html");
    // RecentFile gives the stored path back without the doubling.
    EXPECT_EQ(RecentFile(main(), 2), "/home/me/a&b.html");
    EXPECT_TRUE(action("ml")->isVisible());
}

// With no splash, start-up ticks the tool box view itself; with Showscreen Yes the tick waits
// until the splash ends, and closing the splash also enables the main window.
TEST_F(StartUpTest, ToolBoxViewWaitsForTheSplashUnlessThereIsNone)
{
    storePlacement({{"Window Options", "Tools", "TOOL BOX"}});
    start();
    EXPECT_EQ(tickedToolViews(), QStringList{"mnutbx"}) << "no splash: start-up shows it";

    TearDown();
    SetUp();
    storePlacement({{"Window Options", "Tools", "TOOL BOX"}, {"Startup", "Showscreen", "Yes"}});
    start();
    ASSERT_NE(splash(), nullptr);
    EXPECT_TRUE(tickedToolViews().isEmpty()) << "the splash's end shows it";
    splash()->close();
    EXPECT_EQ(tickedToolViews(), QStringList{"mnutbx"});
    EXPECT_TRUE(main().isEnabled());
}

// A file named on the command line, bare or in double quotes, opens as a saved document with CRLF
// turned into LF, takes the first recent-file slot and keeps the splash away; the hints appear
// only when Showscreen is left at "nope".
TEST_F(StartUpTest, CommandLineFile)
{
    QString path;
    // Rebuilt after each SetUp; the space in the name checks that a one-argument path with a space
    // is taken whole.
    const auto makeFile = [&] {
        path = QDir(home()).filePath("my page.html");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<HTML>\r\n</HTML>\r\n");
    };
    for (bool quoted : {false, true}) {
        TearDown();
        SetUp();
        makeFile();
        // The second pass wraps the path in double quotes, and the caption must still be the bare
        // path.
        const QString arg = quoted ? '"' + path + '"' : path;
        storePlacement({{"Startup", "Showscreen", "Yes"}, {"Help", "Showhints", "0"}});
        start(arg);
        EXPECT_EQ(splash(), nullptr) << "no splash with a command-line file";
        ASSERT_NE(activeDocument(), nullptr) << arg.toStdString();
        EXPECT_EQ(activeDocument()->caption(), path);
        EXPECT_EQ(activeDocument()->savedState(), "YES");
        EXPECT_EQ(activeEditor()->text(), "<HTML>\n</HTML>\n");
        EXPECT_EQ(RecentFile(main(), 0), path);
        EXPECT_EQ(hintsShown.count(), 0) << "hints come only when Showscreen is \"nope\"";
    }

    TearDown();
    SetUp();
    makeFile();
    // Without a Showscreen entry the value "nope" applies, so this start shows the hints.
    storePlacement({{"Help", "Showhints", "0"}});
    start(path);
    EXPECT_EQ(hintsShown.count(), 1) << "Showscreen \"nope\" and Showhints 0 show the hints";
}

// Of the further files, the missing one is skipped without a message, the pipe draws one message
// naming it, and the two regular files open in order.
TEST_F(StartUpTest, SeveralFilesOpenAsSeveralDocumentsAndAPipeIsRefused)
{
    const QString a = writeFile("a.html", "<P>a</P>");
    const QString b = writeFile("b.html", "<P>b</P>");
    const QString pipe = QDir(home()).filePath("pipe.html");
    // mkfifo returns 0 once the named pipe exists at this path.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    storePlacement({{"Help", "Showhints", "1"}});
    // The single expected message box is given its Ok answer before start() raises it.
    messages->expect(MessageBoxes::Answer::Ok);
    start(a, {QDir(home()).filePath("gone.html"), pipe, b}); // a pipe would block its reader for ever: it is refused without being opened
    QStringList captions;
    for (DocumentWindow *doc : main().openDocuments())
        captions << doc->caption();
    EXPECT_EQ(captions, (QStringList{a, b}));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Cannot Open File\n" + pipe + ": " + pipe
                                           + " is not a regular file (a device, pipe or socket).");
}

// A missing command-line file gives no document, no message and, unlike an existing file with the
// same settings, no hints.
TEST_F(StartUpTest, MissingCommandLineFileStartsEmptyWithoutHints)
{
    storePlacement({{"Help", "Showhints", "0"}});
    start(QDir(home()).filePath("gone.html"));
    EXPECT_EQ(app->DocumentCount(), 0);
    EXPECT_EQ(hintsShown.count(), 0);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(StartUpTest, HintsWithoutSplash)
{
    storePlacement({{"Help", "Showhints", "0"}});
    start();
    EXPECT_EQ(hintsShown.count(), 1);
}

// Each of four damaged settings contents still lets start-up show the main window and record the
// accepted agreement.
TEST_F(StartUpTest, DamagedSettingsFilesStillStart)
{
    const QByteArray files[] = {
        QByteArray("\x00\xFF\xFE[Window Options]\x00Windowstate=Normal", 37),
        "[Window Options]\nWindowstate=Normal\nWindow Height=" + QByteArray(100000, '9'),
        "[Window Options]\nWindowstate=Normal\n[Window Options]\nWindowstate=Maximized\nWindow Height=5000\n",
        "[Agreement",
    };
    for (const QByteArray &bytes : files) {
        TearDown();
        SetUp();
        {
            // The block closes the file before start() reads it.
            QFile f(settingsFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        acceptDisclaimer();
        start();
        EXPECT_TRUE(main().isVisible());
        EXPECT_EQ(setting("Agreement", "accepted"), "version 2.53");
    }
}

// A settings file that is a pipe, a link to a device or too large is reported once, its contents
// are ignored so the agreement is asked again, start-up must not block reading it, and exit must
// leave it as it was.
TEST_F(StartUpTest, SettingsFileThatIsAPipeOrADeviceIsNamedAndLeftAlone)
{
    for (const SpecialFile kind : {SpecialFile::Pipe, SpecialFile::LinkToDevZero, SpecialFile::Huge}) {
        SCOPED_TRACE(name(kind));
        TearDown();
        SetUp();
        // Reset after SetUp so that it counts only this case's exit.
        endCalls = 0;
        ASSERT_TRUE(makeSpecialFile(kind, settingsFile()));
        messages->expect(MessageBoxes::Answer::Ok);
        // finish() returning true means a reader stayed blocked on the file.
        StuckReaderWatch watch(settingsFile());
        start();
        QWidget *agreement = topLevel("agreement"); // what it says cannot be known: asked again
        ASSERT_NE(agreement, nullptr);
        // Answers the agreement through its button Command3D3 so that start-up goes on to the main
        // window.
        agreement->findChild<QAbstractButton *>("Command3D3")->click();
        settle();
        EXPECT_FALSE(watch.finish()) << "start-up waited on the pipe";
        EXPECT_TRUE(main().isVisible());
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text,
                  settingsFile()
                      + (kind == SpecialFile::Huge
                             ? " is larger than a settings file can be (at most 64 MB)."
                             : " is not a regular file (a device, pipe or socket).")
                      + "\nThe settings it holds are not used, and nothing is written to it.");
        main().close(); // the settings written at exit go nowhere
        // One call shows that exit ran once, even with the settings file unusable.
        EXPECT_EQ(endCalls, 1);
        // The file is checked after exit because exit writes settings; it must still be the same
        // kind of special file.
        EXPECT_TRUE(isStillSpecial(kind, settingsFile()));
    }
}

// A folder in the settings file's place is reported once, the program still starts and exits, and
// writes report failure.
TEST_F(StartUpTest, UnwritableSettingsFileKeepsTheProgramRunning)
{
    ASSERT_TRUE(QDir().mkpath(settingsFile())); // a folder in its place: no write can succeed
    messages->expect(MessageBoxes::Answer::Ok);
    start();
    settle();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, settingsFile() + " is a folder.\nThe settings it holds are not used, and "
                                                        "nothing is written to it.");
    QWidget *agreement = topLevel("agreement");
    ASSERT_NE(agreement, nullptr);
    agreement->findChild<QAbstractButton *>("Command3D3")->click();
    EXPECT_TRUE(main().isVisible());
    // WriteSetting answers "0" because no write can reach a folder.
    EXPECT_EQ(app->settings().WriteSetting("A", "k", "v"), "0");
    main().close();
    EXPECT_EQ(endCalls, 1);
}

} // namespace
} // namespace tavro::test
