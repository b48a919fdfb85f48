/*
 * Tests the HTML preview command and the preferences dialog of a running editor, using fixtures
 * that fake the browser program, message boxes, file dialogs, help and the desktop's URL opener.
 * Each preview test writes preview settings, opens and edits a page, triggers a menu action by its
 * object name, and then checks what reached the fake browser, which files exist with which bytes,
 * and which messages were shown. The failure cases also wait briefly before checking that nothing
 * was started, so a late launch would still be caught. A second fixture puts a fake xdg-settings
 * and a desktop entry on PATH and XDG_DATA_HOME so the launch buttons can show the default
 * browser's icon. A third fixture drives the preferences dialog's widgets by object name and reads
 * the settings back.
 */
#include "support/AppFixture.h"
#include "support/FakeBrowser.h"
#include "support/UrlRecorder.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/ProgramIcons.h"
#include "platform/TextEditor.h"
#include "preview/PreferencesDialog.h"
#include "preview/Preview.h"
#include "tags/ToolSurfaces.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Buttons = MessageBoxes::Buttons;
using Icon = MessageBoxes::Icon;
using Shown = ScriptedMessageBoxes::Shown;
using Kind = ScriptedCommonDialogs::Kind;

// Renders an icon at 16×16 and converts it to ARGB32, so two icons from different sources compare
// by their pixels; a red QImage built in ARGB32 can then be compared with a launch button's icon
// directly.
QImage picture(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Runs the application with a fake browser program. Every preview here is triggered through the
// menu action "mnuprevvv", and the fake is inspected afterwards.
class PreviewTest : public RunningAppFixture
{
protected:
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        // Every preview test points Browser1 at this file, so a missing fake would make each
        // launch fail for an unrelated reason.
        ASSERT_TRUE(QFile::exists(browser));
    }

    /// What the browser was started with (its argument count, then each argument), once it ran.
    QStringList browserArguments() { return m_browser.arguments(); }
    // The negative tests pair this with a qWait, so a launch that arrives a little late still
    // shows up as started.
    bool browserStarted() const { return m_browser.started(); }
    bool anythingRan() const { return m_browser.shellRan(); }

    // Writes the three preview keys together. The option string keeps the leading blank used in
    // the settings file. In the tests below, " 0", " 1" and " 2" select Browser1, Browser2 and
    // Browser3, " 4" is the save-only "Save / Reload" item, and " 5" hands the page to the
    // desktop's default browser.
    void usePreview(const QString &mode, const QString &option = " 0")
    {
        writeSettings({{"PREVIEW PREFS", "Browser1", browser},
                       {"PREVIEW PREFS", "Preview option", option},
                       {"PREVIEW PREFS", "Preview", mode}});
    }

    /// A document opened from a file in its own folder, then edited.
    DocumentWindow *editedDocument(const QString &folder, const QByteArray &bytes = "<P>saved</P>\n")
    {
        // Non-fatal EXPECTs are used here because gtest's ASSERT macros can only return from void
        // functions; a failure is recorded and the test carries on.
        EXPECT_TRUE(QDir().mkpath(folder));
        // The name matters: the temporary preview goes to ~temp.htm in this same folder, and
        // several tests list the folder to check that only these two names are in it.
        const QString path = folder + "/page.html";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Each call writes the file again before opening it, so a loop that saved "new ..." in an
        // earlier round starts again from the given bytes.
        DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
        EXPECT_NE(doc, nullptr);
        doc->editor()->setSelStart(0);
        // Typing "new " at the very start makes the buffer differ from the disk, so the expected
        // preview bytes in these tests are "new " followed by the file's bytes.
        doc->editor()->replaceSelection("new ");
        // Confirms that the edit marked the document unsaved, so a test can tell whether preview
        // saved it.
        EXPECT_EQ(doc->savedState(), "NO");
        return doc;
    }

    // Declared before browser so it is constructed first: browser is initialized from its path,
    // and members are initialized in declaration order.
    FakeBrowser m_browser;
    const QString browser = m_browser.path();
};

TEST_F(PreviewTest, TemporaryFileBesideANamedDocumentGoesToTheBrowserAsOneArgument)
{
    usePreview("Temp");
    const QString folder = home() + "/site";
    DocumentWindow *doc = editedDocument(folder);
    // Temp mode copies the buffer, not the file on disk, to ~temp.htm beside the document; the
    // path reaches the browser intact as the single argument after the count "1".
    choose("mnuprevvv");
    EXPECT_EQ(browserArguments(), (QStringList{"1", folder + "/~temp.htm"}));
    EXPECT_EQ(fileBytes(folder + "/~temp.htm"), "new <P>saved</P>\n");
    EXPECT_EQ(fileBytes(folder + "/page.html"), "<P>saved</P>\n") << "the document's own file is not touched";
    EXPECT_EQ(doc->savedState(), "NO");
    EXPECT_FALSE(anythingRan());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(PreviewTest, SaveModeSavesTheDocumentAndPreviewsItsOwnFile)
{
    usePreview("File");
    const QString folder = home() + "/site";
    // CRLF line ends must survive the save byte for byte; the expected file is "new " followed by
    // the original two CRLF lines.
    DocumentWindow *doc = editedDocument(folder, "one\r\ntwo\r\n");
    choose("mnuprevvv");
    EXPECT_EQ(browserArguments(), (QStringList{"1", folder + "/page.html"}));
    EXPECT_EQ(fileBytes(folder + "/page.html"), "new one\r\ntwo\r\n");
    // Saving through preview clears the unsaved state, unlike temp mode.
    EXPECT_EQ(doc->savedState(), "YES");
    EXPECT_FALSE(QFile::exists(folder + "/~temp.htm"));
}

TEST_F(PreviewTest, UntitledDocumentInTemporaryMode)
{
    usePreview("Temp");
    QTemporaryDir cwd;
    // An untitled document has no folder of its own, so the question names the current directory;
    // making that a fresh empty folder lets the test check that nothing was written there.
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    openDocument("draft");
    const Shown question{"File has not been saved.\nOk to use " + cwd.path() + " as tempfile path?",
                         Buttons::YesNoCancel, Icon::Exclamation, ""};

    // Cancel, and No followed by a cancelled Save As: nothing written, no browser.
    messages->expect(Answer::Cancel);
    choose("mnuprevvv");
    // No goes on to a Save As dialog. The scripted dialog is expected with no file, which cancels
    // it, so preview stops without writing anything.
    messages->expect(Answer::No);
    dialogs->expect(Kind::Save);
    choose("mnuprevvv");
    EXPECT_EQ(messages->shown, (std::vector<Shown>{question, question}));
    EXPECT_TRUE(QDir(cwd.path()).isEmpty());
    // Gives a launch that should not have happened time to show up before started() is read.
    QTest::qWait(200);
    EXPECT_FALSE(browserStarted());

    // Yes accepts the current directory: the buffer "draft" is written there, and the document
    // keeps its Untitled caption because only a temporary copy was made.
    messages->expect(Answer::Yes);
    choose("mnuprevvv");
    EXPECT_EQ(browserArguments(), (QStringList{"1", cwd.path() + "/~temp.htm"}));
    EXPECT_EQ(fileBytes(cwd.path() + "/~temp.htm"), "draft");
    EXPECT_EQ(activeDocument()->caption(), "Untitled");
}

TEST_F(PreviewTest, SaveOnlyOptionWritesButStartsNoBrowser)
{
    const QString folder = home() + "/site";
    for (const QString mode : {"File", "Temp"}) {
        // Option " 4" saves without launching, in both modes. Each round clears the info line
        // first, so "FILE SAVED" must come from that round.
        usePreview(mode, " 4");
        main().setInfo({});
        DocumentWindow *doc = editedDocument(folder);
        choose("mnuprevvv");
        EXPECT_EQ(main().info(), "FILE SAVED") << mode.toStdString();
        // In File mode the document itself is saved. In Temp mode only ~temp.htm gets the edit,
        // and the document stays unsaved.
        if (mode == u"File") {
            EXPECT_EQ(fileBytes(folder + "/page.html"), "new <P>saved</P>\n");
            EXPECT_EQ(doc->savedState(), "YES");
        } else {
            EXPECT_EQ(fileBytes(folder + "/~temp.htm"), "new <P>saved</P>\n");
            EXPECT_EQ(fileBytes(folder + "/page.html"), "<P>saved</P>\n");
            EXPECT_EQ(doc->savedState(), "NO");
        }
        // Discarding the document lets the next round open page.html again as a new window.
        doc->discard();
        settle();
    }
    QTest::qWait(200);
    EXPECT_FALSE(browserStarted());
}

TEST_F(PreviewTest, FailuresSayWhatHappenedAndStartNothing)
{
    // A browser setting that names no file opens the preferences. (Browser 2 not set at all
    // would mean no browser chosen: the desktop's default one.)
    usePreview("Temp", " 1");
    // Option " 1" selects Browser2, which here names a file in a folder that does not exist.
    writeSettings({{"PREVIEW PREFS", "Browser2", home() + "/gone/browser"}});
    DocumentWindow *doc = editedDocument(home() + "/site");
    messages->expect(Answer::Ok);
    choose("mnuprevvv");
    // The message list is not cleared between steps, so each later step checks the next index (1,
    // then 2).
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], (Shown{"Browser not found at specified path", Buttons::Ok, Icon::None, ""}));
    // The not-found case also opens the preferences dialog so a path can be entered; the dialog is
    // closed before the next step.
    ASSERT_NE(topLevel("Prefbox"), nullptr);
    topLevel("Prefbox")->close();
    settle();

    // A browser file that is no program.
    const QString text = writeFile("notes.txt", "just text");
    // Switching to option " 0" makes Browser1, now a plain text file, the browser that is
    // launched.
    writeSettings({{"PREVIEW PREFS", "Browser1", text}, {"PREVIEW PREFS", "Preview option", " 0"}});
    messages->expect(Answer::Ok);
    choose("mnuprevvv");
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1], (Shown{"Cannot start the browser " + text + ": the file is not a program that can be run",
                                         Buttons::Ok, Icon::Exclamation, ""}));

    // A temporary file that cannot be written: its folder is gone.
    usePreview("Temp");
    // Removing the folder while the document is still open leaves preview nowhere to write; only
    // the start of the message is checked, not the text after the path.
    ASSERT_TRUE(QDir(home() + "/site").removeRecursively());
    messages->expect(Answer::Ok);
    choose("mnuprevvv");
    ASSERT_EQ(messages->shown.size(), 3u);
    EXPECT_TRUE(messages->shown[2].text.startsWith("Cannot write the preview file " + home() + "/site/~temp.htm: "))
        << messages->shown[2].text.toStdString();
    QTest::qWait(200);
    EXPECT_FALSE(browserStarted());
    // A failed write leaves the document's unsaved state as it was.
    EXPECT_EQ(doc->savedState(), "NO");
}

// In a folder others may write to, another account can put anything where the preview file goes,
// such as a link to the user's own start-up script. Nothing there is written into or through:
// the preview says so, names the file and leaves it.
TEST_F(PreviewTest, ThePreviewFileNeverGoesThroughWhatOthersPutInItsPlace)
{
    usePreview("Temp");
    const QString outside = writeFile("bashrc", "export PATH=/usr/bin\n");
    const QString folder = home() + "/shared site";
    editedDocument(folder);
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777))); // rwx for all
    // Mode 01777 makes the folder writable by everyone with the sticky bit set, like a shared
    // temporary folder: others may create entries in it but may not remove the user's.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString temp = folder + "/~temp.htm";
    const QByteArray native = QFile::encodeName(temp);
    // Every refusal message ends with this suffix after its reason.
    const QString leftAlone = ".\nIt is left as it is; remove it to preview here.";

    // Each case plants one kind of entry at the preview path and names the reason the message must
    // give for it.
    const struct
    {
        const char *what;
        std::function<void()> plant;
        QString reason;
    } cases[] = {
        {"a link to a file of the user's", [&] { ASSERT_TRUE(QFile::link(outside, temp)); }, "it is a symbolic link"},
        {"a link to no file yet", [&] { ASSERT_TRUE(QFile::link(home() + "/made-by-preview", temp)); },
         "it is a symbolic link"},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(temp)); }, "it is not an ordinary file"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(native.constData(), 0666), 0); }, "it is not an ordinary file"},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE labels any failure with the case it came from.
        SCOPED_TRACE(c.what);
        c.plant();
        // Cleared for each case so that index 0 is this case's message.
        messages->shown.clear();
        messages->expect(Answer::Ok);
        choose("mnuprevvv");
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0],
                  (Shown{"Cannot write the preview file " + temp + ": " + c.reason + leftAlone, Buttons::Ok, Icon::None, ""}));
        EXPECT_EQ(fileBytes(outside), "export PATH=/usr/bin\n");
        // The dangling link points at made-by-preview; if that file does not exist, nothing was
        // created by writing through the link.
        EXPECT_FALSE(QFile::exists(home() + "/made-by-preview"));
        // Hidden and System are included so the pipe and the dangling link are listed too. Exactly
        // these two names means the planted entry remains and preview left no extra file behind.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{"page.html", "~temp.htm"}))
            << "what was planted is still there, and no fresh file is left behind";
        QTest::qWait(200);
        EXPECT_FALSE(browserStarted());
        // Links and the pipe are removed by QFile::remove; the folder fails that and falls through
        // to rmdir, so the next case starts with the path free.
        ASSERT_TRUE(QFile::remove(temp) || QDir().rmdir(temp));
    }
    // After all cases, the user's own file is still an ordinary file.
    EXPECT_TRUE(QFileInfo(outside).isFile());

    // A file of another user's in its place: only root can make one here.
    if (::geteuid() == 0) {
        QFile planted(temp);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("theirs");
        planted.close();
        ASSERT_EQ(::chown(native.constData(), 4321, 4321), 0);
        messages->shown.clear();
        messages->expect(Answer::Ok);
        choose("mnuprevvv");
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text,
                  "Cannot write the preview file " + temp + ": it belongs to another user" + leftAlone);
        // The other user's content is left exactly as it was.
        EXPECT_EQ(fileBytes(temp), "theirs");
        ASSERT_TRUE(QFile::remove(temp));
    }
}

// A preview file of the user's own from an earlier preview is replaced by a new one: a hard link
// someone made to the old one keeps the old text, and the new file is for the user alone.
TEST_F(PreviewTest, AnEarlierPreviewFileIsReplacedByANewOne)
{
    usePreview("Temp");
    // Blanks in two folder names check that the path still reaches the browser as a single
    // argument.
    const QString folder = home() + "/my site/with blanks";
    editedDocument(folder);
    const QString temp = folder + "/~temp.htm";
    QFile old(temp);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<P>the earlier preview</P>");
    old.close();
    const QString other = home() + "/other-link.htm";
    // Creates a second name for the same file. If preview wrote into the old file, both names
    // would show the new text.
    ASSERT_EQ(::link(QFile::encodeName(temp).constData(), QFile::encodeName(other).constData()), 0);

    choose("mnuprevvv");
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(browserArguments(), (QStringList{"1", temp}));
    EXPECT_EQ(fileBytes(temp), "new <P>saved</P>\n");
    EXPECT_EQ(fileBytes(other), "<P>the earlier preview</P>") << "replaced, not written into";
    // Only the permission bits are compared: 0600 gives the owner read and write, and group and
    // others nothing.
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(temp).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the user's own browser reads it, nobody else";
    // Besides the document and the new preview, no other file is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"page.html", "~temp.htm"}));
}

TEST_F(PreviewTest, ABrowserGivenByNameIsLookedUpOnThePath)
{
    // The browser's folder is put on the PATH for this test only.
    const QByteArray oldPath = qgetenv("PATH");
    // The guard restores PATH when the test returns, including an early return from a failed
    // ASSERT, so later tests see the original search path.
    const auto restore = qScopeGuard([&oldPath] { qputenv("PATH", oldPath); });
    // Prepending puts the fake browser's folder first in the search.
    qputenv("PATH", QFile::encodeName(QFileInfo(browser).absolutePath()) + ":" + oldPath);

    // The bare name (blanks and shell characters in it) finds the program, and the file, in a
    // folder with a blank, reaches it as one argument.
    usePreview("Temp");
    // Only the file name is stored, so launching it depends on the PATH lookup.
    writeSettings({{"PREVIEW PREFS", "Browser1", QFileInfo(browser).fileName()}});
    const QString folder = home() + "/my site";
    editedDocument(folder);
    choose("mnuprevvv");
    EXPECT_EQ(browserArguments(), (QStringList{"1", folder + "/~temp.htm"}));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_FALSE(anythingRan());

    // A name that is on no PATH folder is not found.
    m_browser.forget();
    writeSettings({{"PREVIEW PREFS", "Browser1", "no-such-browser"}});
    messages->expect(Answer::Ok);
    choose("mnuprevvv");
    ASSERT_EQ(messages->shown.size(), 1u);
    // A bare name that is not found on PATH gets the same message, and the same preferences
    // dialog, as a missing full path.
    EXPECT_EQ(messages->shown[0], (Shown{"Browser not found at specified path", Buttons::Ok, Icon::None, ""}));
    EXPECT_NE(topLevel("Prefbox"), nullptr);
    QTest::qWait(200);
    EXPECT_FALSE(browserStarted());
}

TEST_F(PreviewTest, BrowserMenuAndLaunchButtons)
{
    // The browser's desktop entry names its icon.
    QTemporaryDir data;
    // The entry sits in a subfolder of applications, so the lookup has to search below the top
    // folder.
    ASSERT_TRUE(QDir().mkpath(data.path() + "/applications/sub"));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(data.path() + "/browser.png"));
    QFile entry(data.path() + "/applications/sub/look.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Exec quotes the fake browser's path and adds %u. The entry also has an action group whose
    // Exec names another program; the lookup is still expected to return the main group's Icon.
    entry.write("[Desktop Entry]\nType=Application\nName=Look\nExec=\"" + browser.toUtf8() + "\" %u\nIcon="
                + data.path().toUtf8() + "/browser.png\n[Desktop Action x]\nExec=other\n");
    entry.close();
    // Makes the temporary folder the user's data folder, where applications/ is searched.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    EXPECT_EQ(ProgramIcons::desktopEntryIcon(browser, ProgramIcons::applicationFolders()), data.path() + "/browser.png");

    // Starting from option " 4" shows that choosing ppref(0) both ticks that item and writes
    // option " 0".
    writeSettings({{"PREVIEW PREFS", "Browser1", browser}, {"PREVIEW PREFS", "Preview option", " 4"}});
    main().toolViews().ShowToolBoxView();
    choose("ppref(0)"); // opening the menus refreshes the browser items first
    // Unset only after the menus have refreshed and read the icon; the checks below rely on what
    // was loaded then.
    qunsetenv("XDG_DATA_HOME");
    const QStringList names = {"ppref(0)", "ppref(1)", "ppref(2)", "ppref(3)", "ppref(4)"};
    QStringList shown;
    for (const QString &n : names)
        shown << (action(n)->isVisible() ? action(n)->text() : "-");
    // Hidden items show as "-". Only Browser1 is set, so items 1 to 3 are hidden. The first item's
    // text doubles every &, because Qt menus read a single & as a shortcut mark.
    EXPECT_EQ(shown, (QStringList{QString(browser).replace("&", "&&"), "-", "-", "-", "Save / Reload"}));
    EXPECT_TRUE(action("ppref(0)")->isChecked());
    EXPECT_FALSE(action("ppref(4)")->isChecked());
    EXPECT_TRUE(settingsBytes().contains("Preview option= 0\n")) << settingsBytes().toStdString();
    // Command3D16(0) is the first tool bar's launch button; with Browser1 chosen it is expected to
    // show the desktop entry's red icon.
    auto *launch = main().toolViews().toolBar(0)->findChild<QAbstractButton *>("Command3D16(0)");
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(picture(launch->icon()), red);
    auto *boxLaunch = main().toolViews().toolBoxWindow()->findChild<QAbstractButton *>("Command3D16");
    ASSERT_NE(boxLaunch, nullptr);
    EXPECT_EQ(picture(boxLaunch->icon()), red) << "the tool box is shown, so its button follows";
    EXPECT_FALSE(action("ppref(5)")->isVisible());

    // Switching to save-only replaces the browser picture with the default launch icon on both
    // tool bars.
    choose("ppref(4)");
    EXPECT_TRUE(settingsBytes().contains("Preview option= 4\n")) << settingsBytes().toStdString();
    EXPECT_EQ(picture(launch->icon()), picture(MainWindow::defaultLaunchIcon()));
    EXPECT_EQ(picture(main().toolViews().toolBar(1)->findChild<QAbstractButton *>("Command3D16(1)")->icon()),
              picture(MainWindow::defaultLaunchIcon()));
}

TEST_F(PreviewTest, WithNoBrowserChosenTheDesktopsDefaultBrowserShowsThePage)
{
    const QString folder = home() + "/site";
    // Nothing set, an empty browser row, an option whose browser was never set, and the choice
    // "Default browser" itself (which wins over a browser that is set).
    const std::vector<std::vector<Setting>> cases = {
        {},
        {{"PREVIEW PREFS", "Browser1", ""}, {"PREVIEW PREFS", "Preview option", " 0"}},
        {{"PREVIEW PREFS", "Browser1", browser}, {"PREVIEW PREFS", "Preview option", " 2"}},
        {{"PREVIEW PREFS", "Browser1", browser}, {"PREVIEW PREFS", "Preview option", " 5"}},
    };
    // Each round removes both keys first, so a value from an earlier round cannot linger before
    // the case's own settings are written.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (const char *key : {"Browser1", "Preview option"})
            app->settings().RemoveSetting("PREVIEW PREFS", key);
        writeSettings(cases[i]);
        writeSettings({{"PREVIEW PREFS", "Preview", "Temp"}});
        DocumentWindow *doc = editedDocument(folder);
        // The recorder's opened list must hold exactly the temp file's URL for every case,
        // including " 5", where Browser1 is set but not used.
        UrlRecorder desktop({"file"});
        choose("mnuprevvv");
        EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(folder + "/~temp.htm")}) << i;
        EXPECT_EQ(fileBytes(folder + "/~temp.htm"), "new <P>saved</P>\n") << i;
        EXPECT_TRUE(messages->shown.empty()) << i;
        doc->discard();
        settle();
    }
    // None of the four cases may start the configured fake browser.
    QTest::qWait(200);
    EXPECT_FALSE(browserStarted());

    // The desktop has no opener for the file: said in a message.
    editedDocument(folder);
    messages->expect(Answer::Ok);
    choose("mnuprevvv");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0],
              (Shown{"Cannot start the default browser: the desktop has no program to open " + folder + "/~temp.htm",
                     Buttons::Ok, Icon::Exclamation, ""}));
}

/// The desktop's default browser is "look.desktop", whose icon is red.
class DefaultBrowserTest : public AppFixture
{
protected:
    // Builds a small desktop in a temporary folder, which the tests then use when they start the
    // application.
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_desktop.isValid());
        const QString bin = m_desktop.path() + "/bin";
        // The entry goes in applications/web, so under the desktop entry naming rule its ID is
        // web-look.desktop (subfolder and file name joined with a dash); the fake query answers
        // with that ID.
        ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(m_desktop.path() + "/data/applications/web"));
        QFile query(bin + "/xdg-settings");
        ASSERT_TRUE(query.open(QIODevice::WriteOnly));
        // The script prints the ID only for the exact arguments "get default-web-browser"; for any
        // other call it prints nothing.
        query.write("#!/bin/sh\n[ \"$1 $2\" = 'get default-web-browser' ] && echo web-look.desktop\n");
        query.close();
        // Without the owner's execute bit, the script could not be run from PATH.
        query.setPermissions(query.permissions() | QFile::ExeOwner);
        // A QImage constructed with only a size and a format has unset pixels, so it is filled
        // before it is saved and compared.
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(m_desktop.path() + "/look.png"));
        QFile entry(m_desktop.path() + "/data/applications/web/look.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Look\nExec=look %u\nIcon=" + m_desktop.path().toUtf8()
                    + "/look.png\n");
        entry.close();
        m_oldPath = qgetenv("PATH");
        // The bin folder goes first on PATH so its xdg-settings is found before any other.
        qputenv("PATH", QFile::encodeName(bin) + ":" + m_oldPath);
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_desktop.path() + "/data"));
    }
    void TearDown() override
    {
        // PATH and XDG_DATA_HOME are restored only after the base fixture's teardown has run.
        AppFixture::TearDown();
        qputenv("PATH", m_oldPath);
        qunsetenv("XDG_DATA_HOME");
    }

    QImage launchPicture()
    {
        auto *launch = main().toolViews().toolBar(0)->findChild<QAbstractButton *>("Command3D16(0)");
        // A null image is returned when the button is missing; it compares unequal to red, so
        // launchShows keeps polling.
        return launch ? picture(launch->icon()) : QImage();
    }
    bool launchShows(const QImage &wanted)
    {
        // Polls for up to five seconds, because the picture may change only after the desktop's
        // answer arrives, some time after start.
        return QTest::qWaitFor([&] { return launchPicture() == wanted; }, 5000);
    }

    QImage red{16, 16, QImage::Format_ARGB32};

private:
    QTemporaryDir m_desktop;
    QByteArray m_oldPath;
};

TEST_F(DefaultBrowserTest, LaunchButtonsShowTheDesktopsBrowserUntilAnotherIsChosen)
{
    // No browser chosen: from the start, once the desktop answered.
    storePlacement();
    // The application starts only now, after SetUp has built the fake desktop, with no browser
    // settings stored.
    start();
    EXPECT_TRUE(launchShows(red));
    choose("pprefdefault"); // opening the menus ticks the item of the browser in use first
    EXPECT_TRUE(action("pprefdefault")->isChecked());
    // Choosing the default browser is written as option " 5".
    EXPECT_TRUE(settingsBytes().contains("Preview option= 5\n")) << settingsBytes().toStdString();
    EXPECT_EQ(launchPicture(), red);

    // Save-only shows the default launch icon and unticks the default-browser item.
    choose("ppref(4)");
    EXPECT_EQ(launchPicture(), picture(MainWindow::defaultLaunchIcon()));
    EXPECT_FALSE(action("pprefdefault")->isChecked());
    choose("pprefdefault");
    EXPECT_EQ(launchPicture(), red) << "known since the start";
}

TEST_F(DefaultBrowserTest, AChosenBrowserKeepsTheProgramsPictureAtStart)
{
    // A script with no desktop entry, so it has no icon of its own.
    const QString program = writeFile("browser", "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    storePlacement({{"PREVIEW PREFS", "Browser1", program}, {"PREVIEW PREFS", "Preview option", " 0"}});
    start();
    // A fixed wait rather than polling, since the check is that the picture does not turn red
    // after start.
    QTest::qWait(500);
    EXPECT_EQ(launchPicture(), picture(MainWindow::defaultLaunchIcon()));
    // Choosing "Default browser" in the preferences shows the desktop's one.
    choose("mnupref");
    QWidget *prefs = topLevel("Prefbox");
    ASSERT_NE(prefs, nullptr);
    // Option3d4(5) is the "Default browser" choice, and Command2 is the dialog's Ok button.
    prefs->findChild<QAbstractButton *>("Option3d4(5)")->click();
    prefs->findChild<QAbstractButton *>("Command2")->click();
    settle();
    EXPECT_TRUE(settingsBytes().contains("Preview option= 5\n")) << settingsBytes().toStdString();
    EXPECT_TRUE(launchShows(red));
}

// Drives the preferences window, found as the top-level Prefbox, through the object names of its
// widgets.
class PreferencesTest : public RunningAppFixture
{
protected:
    QWidget *dialog() { return topLevel("Prefbox"); }
    template <typename T = QAbstractButton> T *child(const QString &name)
    {
        // A missing dialog or child is reported with its name, and null is returned.
        T *c = dialog() ? dialog()->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    bool ticked(const QString &name) { return child(name)->isChecked(); }
};

TEST_F(PreferencesTest, LoadsEverySettingAndOkWritesThemAll)
{
    const QString program = writeFile("browser", "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    writeSettings({{"Tags", "P", "Closed"},
                   {"Tags", "Bold", "Strong"},
                   {"Tags", "Italics", "Em"},
                   {"Tags", "Center", "P"},
                   {"Tags", "imageautosize", "no"},
                   {"Window Options", "Tag Marks", "Hidden"},
                   {"PREVIEW PREFS", "Browser1", program},
                   {"PREVIEW PREFS", "Browser3", "/opt/other"},
                   {"PREVIEW PREFS", "Preview option", " 2"},
                   {"PREVIEW PREFS", "Preview", "Temp"},
                   {"User info", "E-mail", "me@example.org"},
                   {"GENERAL", "Template File", "/t/base.ttm"},
                   {"GENERAL", "Use Template", "Yes"},
                   {"Startup", "Showscreen", "nope"}});
    // A TagCase of 1 is expected to tick Option3d2(1); Ok after clicking Option3d2(0) sets it to 0
    // and writes Case as Normal.
    app->TagCase = 1;
    choose("mnupref");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Tavro-32  Preferences");
    // Browser1 is set, so the first-use panel is not expected.
    EXPECT_FALSE(qobject_cast<PreferencesDialog *>(dialog())->firstUsePanelShown());
    // Each stored tag style ticks its box: Closed ticks P, Strong and Em tick the second bold and
    // italic choices, and Center "P" ticks Check3d2.
    EXPECT_TRUE(ticked("P") && ticked("xbold(1)") && ticked("xital(1)") && ticked("Option3d2(1)") && ticked("Check3d2"));
    EXPECT_FALSE(ticked("asi"));
    EXPECT_FALSE(ticked("tagmarks"));
    EXPECT_EQ(child<QLineEdit>("Text3(0)")->text(), program);
    // Browser2 is not set, so its line is empty.
    EXPECT_EQ(child<QLineEdit>("Text3(1)")->text(), "");
    EXPECT_EQ(child<QLineEdit>("Text3(2)")->text(), "/opt/other");
    EXPECT_TRUE(ticked("Option3d4(2)"));
    EXPECT_TRUE(ticked("Option3d1(1)"));
    EXPECT_EQ(child<QLineEdit>("Text1(0)")->text(), "me@example.org");
    EXPECT_EQ(child<QLineEdit>("Text1(2)")->text(), "/t/base.ttm");
    EXPECT_TRUE(ticked("Check3d1"));
    // Showscreen "nope" leaves Check3d3 unticked.
    EXPECT_FALSE(ticked("Check3d3"));

    // Cancel writes nothing.
    const QByteArray before = settingsBytes();
    child("Command1")->click();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    // An identical settings file and an unchanged TagCase show that Cancel wrote nothing.
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(app->TagCase, 1);

    choose("mnupref");
    ASSERT_NE(dialog(), nullptr);
    // Every setting is changed, so each value that Ok writes differs from what was loaded.
    child("P")->click();
    child("xbold(0)")->click();
    child("xital(0)")->click();
    child("Option3d2(0)")->click();
    child("Check3d2")->click();
    child("asi")->click();
    child("tagmarks")->click();
    // Clearing Browser3's line writes it as an empty value; Browser2 and Browser4, never set, are
    // also written empty.
    child<QLineEdit>("Text3(2)")->clear();
    child("Option3d4(0)")->click();
    child("Option3d1(0)")->click();
    child<QLineEdit>("Text1(0)")->setText("you@example.org");
    child("Check3d1")->click();
    child("Check3d3")->click();
    child("Command2")->click();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    // Keys are "section/name"; the loop splits each one at its first slash.
    const std::vector<std::pair<QString, QString>> written = {
        {"Tags/P", "Conditional"},          {"Tags/Bold", "B"},
        {"Tags/Italics", "I"},              {"Tags/Center", "Center"},
        {"Tags/Case", "Normal"},            {"Tags/imageautosize", "yes"},
        {"Window Options/Tag Marks", "Visible"},
        {"PREVIEW PREFS/Browser1", program}, {"PREVIEW PREFS/Browser2", ""},
        {"PREVIEW PREFS/Browser3", ""},     {"PREVIEW PREFS/Browser4", ""},
        {"PREVIEW PREFS/Preview option", "0"},  {"PREVIEW PREFS/Preview", "File"},
        {"User info/E-mail", "you@example.org"}, {"GENERAL/Template File", "/t/base.ttm"},
        {"GENERAL/Use Template", "0"},      {"Startup/Showscreen", "Yes"}};
    for (const auto &[key, value] : written) {
        const auto slash = key.indexOf(u'/');
        EXPECT_EQ(setting(key.left(slash), key.mid(slash + 1)), value) << key.toStdString();
    }
    EXPECT_EQ(app->TagCase, 0);
    EXPECT_TRUE(settingsBytes().contains("Preview option= 0\n")) << "written with a blank in the sign place";
}

TEST_F(PreferencesTest, ShowsThePreviewModeInEffect)
{
    // Preview saves the document's own file only for "File"; every other value, and none, means
    // the temporary file.
    const struct
    {
        const char *value; // nullptr: no key
        bool saveFile;
    } cases[] = {{nullptr, false}, {"File", true}, {"Temp", false}, {"file", false}};
    for (const auto &c : cases) {
        const char *shown = c.value ? c.value : "(none)";
        if (c.value)
            writeSettings({{"PREVIEW PREFS", "Preview", c.value}});
        else
            app->settings().RemoveSetting("PREVIEW PREFS", "Preview");
        // setting() returns "unknown" for a missing key.
        ASSERT_EQ(setting("PREVIEW PREFS", "Preview"), c.value ? c.value : "unknown");
        choose("mnupref");
        ASSERT_NE(dialog(), nullptr) << shown;
        EXPECT_EQ(ticked("Option3d1(0)"), c.saveFile) << shown;
        EXPECT_EQ(ticked("Option3d1(1)"), !c.saveFile) << shown;
        // Ok writes the key as exactly File or Temp, whatever was stored before.
        child("Command2")->click();
        settle();
        EXPECT_EQ(setting("PREVIEW PREFS", "Preview"), c.saveFile ? "File" : "Temp") << shown;
    }
}

TEST_F(PreferencesTest, FirstUsePanelAsksForTheBrowser)
{
    // No browser settings are stored, so the first-use panel covers the first tab.
    choose("mnupref");
    ASSERT_NE(dialog(), nullptr);
    auto *prefs = qobject_cast<PreferencesDialog *>(dialog());
    ASSERT_TRUE(prefs->firstUsePanelShown());
    EXPECT_EQ(child<QTabWidget>("SSTab1")->currentIndex(), 0);
    QStringList said;
    for (const QLabel *label : child<QWidget>("SSPanel1(1)")->findChildren<QLabel *>())
        said << label->text();
    EXPECT_EQ(said, (QStringList{"Please enter the Web Browser program you preview your web pages with, such as firefox or "
                                 "/usr/bin/chromium.  Press the ... button to find the program file.",
                                 "The icon above will change to the icon of your browser if you have chosen correctly.",
                                 "Click to Continue"}));

    // A chosen file that is no program is refused.
    const QString text = writeFile("readme", "text");
    dialogs->expect(Kind::Open, text);
    messages->expect(Answer::Ok);
    auto *panel = child<QWidget>("SSPanel1(1)");
    // Clicking the panel hides it and opens the browser file dialog, titled "Select Web Browser"
    // and starting in /usr/bin; the scripted dialog returns the text file.
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_FALSE(prefs->firstUsePanelShown());
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].request.title, "Select Web Browser");
    EXPECT_EQ(dialogs->asked[0].request.directory, "/usr/bin");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], (Shown{text + "\nis not a program that can be run.", Buttons::Ok, Icon::Exclamation, ""}));
    // The refused file is not put into Browser1's line.
    EXPECT_EQ(child<QLineEdit>("Text3(0)")->text(), "");

    const QString program = writeFile("browser", "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    dialogs->expect(Kind::Open, program);
    // Command3D1(0) opens the same file dialog for the first browser line; a runnable program
    // fills the line and selects its option.
    child("Command3D1(0)")->click();
    EXPECT_EQ(child<QLineEdit>("Text3(0)")->text(), program);
    EXPECT_TRUE(ticked("Option3d4(0)"));
}

TEST_F(PreferencesTest, PuttingThePanelAwayChoosesNoBrowser)
{
    // Save-only is stored, and dismissing the panel either way must keep it.
    writeSettings({{"PREVIEW PREFS", "Preview option", " 4"}});
    for (const bool onPanel : {false, true}) {
        choose("mnupref");
        ASSERT_NE(dialog(), nullptr);
        auto *prefs = qobject_cast<PreferencesDialog *>(dialog());
        ASSERT_TRUE(prefs->firstUsePanelShown());
        // Focus changes only reach an active window.
        for (int i = 0; i < 200 && QApplication::activeWindow() != dialog(); ++i)
            QTest::qWait(10);
        ASSERT_EQ(QApplication::activeWindow(), dialog());
        if (onPanel) {
            dialogs->expect(Kind::Open); // the browser choice is cancelled
            QTest::mouseClick(child<QWidget>("SSPanel1(1)"), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(3, 3)); // the bare form
        }
        EXPECT_FALSE(prefs->firstUsePanelShown());
        // Only a click on the panel itself opens the file dialog; a click on the bare form just
        // hides the panel.
        EXPECT_EQ(dialogs->asked.size(), onPanel ? 1u : 0u);
        EXPECT_TRUE(ticked("Option3d4(4)")) << onPanel;
        child("Command2")->click();
        settle();
        EXPECT_TRUE(settingsBytes().contains("Preview option= 4\n")) << onPanel;
    }
}

TEST_F(PreferencesTest, EditingAPathShowsOrHidesItsBrowserItemAtOnce)
{
    writeSettings({{"PREVIEW PREFS", "Browser1", "/a"}, {"PREVIEW PREFS", "Browser2", "/b"}});
    choose("mnupref");
    ASSERT_NE(dialog(), nullptr);
    auto *second = child<QLineEdit>("Text3(1)");
    second->setFocus();
    second->selectAll();
    // Deleting the whole path hides ppref(1) before Ok is pressed, while that row's radio choice
    // stays ticked.
    QTest::keyClick(second, Qt::Key_Delete);
    EXPECT_FALSE(action("ppref(1)")->isVisible());
    EXPECT_TRUE(ticked("Option3d4(1)"));
    // Typing into the empty fourth line shows ppref(3) right away.
    QTest::keyClicks(child<QLineEdit>("Text3(3)"), "/d");
    EXPECT_TRUE(action("ppref(3)")->isVisible());
    // Command3D3 asks help for the Preferences keyword.
    child("Command3D3")->click();
    EXPECT_EQ(help->asked, QStringList{"keyword Preferences"});
}

} // namespace
} // namespace tavro::test
