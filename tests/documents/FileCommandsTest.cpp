/*
 * Drives the file commands of a running app through scripted file dialogs and message boxes, then
 * checks captions, saved state, bytes on disk and the four-slot recent-file list. Each test queues
 * answers with expect() before it triggers or chooses an action, and afterwards reads what was
 * asked from dialogs->asked and what was shown from messages->shown. RecentFilesTest uses a
 * fixture that is not yet running, so it can seed stored settings before start() and read them
 * again after restart(). The last test calls the pipe-filter conversion directly, with no app.
 */
#include "support/AppFixture.h"

#include "platform/CommonDialogs.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Kind = ScriptedCommonDialogs::Kind;

class FileCommandsTest : public RunningAppFixture
{
protected:
    // Reads slots 0 to 3 through RecentFile, so the list always has four entries and empty slots
    // come back as "", which lets tests compare whole lists.
    QStringList recent()
    {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << RecentFile(main(), i);
        return out;
    }
};

TEST_F(FileCommandsTest, OpenAsksWithItsTitleAndFilterAndIgnoresCancel)
{
    // The scripted Open dialog gets no file name here, and the test expects that to open no
    // document, as a cancel does.
    dialogs->expect(Kind::Open);
    action("mnuopen")->trigger();
    const FileDialogRequest &r = dialogs->asked.back().request;
    EXPECT_EQ(r.title, "Open TAVRO Document");
    EXPECT_EQ(r.filter, "HTML files (*.html *.htm *.shtml);;Tavro Template (*.ttm);;Text files (*.txt);;"
                        "CGI files (*.cgi *.pl *.c);;Map files (*.map);;All files (*)");
    EXPECT_EQ(app->DocumentCount(), 0);

    // A bare extension, a wildcard pattern and a path that does not exist are each expected to
    // open nothing and to show no message box.
    for (const QString &name : {QString(".htm"), QString("*.htm"), QDir(home()).filePath("missing.html")}) {
        dialogs->expect(Kind::Open, name);
        action("mnuopen")->trigger();
    }
    EXPECT_EQ(app->DocumentCount(), 0);
    EXPECT_TRUE(messages->shown.empty());

    const QString path = writeFile("page.html", "<P>hi");
    dialogs->expect(Kind::Open, path);
    action("mnuopen")->trigger();
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->caption(), path);
    // Saved state is a string, "YES" right after a load.
    EXPECT_EQ(activeDocument()->savedState(), "YES");
    EXPECT_EQ(recent().first(), path);
    // The opened path is also expected in the settings' IniPath field.
    EXPECT_EQ(app->settings().IniPath, path);
}

// Opening the same path again returns the window already open. A path that differs only in case
// opens a second window, yet the recent list still holds one entry, so the list matches paths
// regardless of case while window lookup does not.
TEST_F(FileCommandsTest, SamePathFocusesButAnotherCaseOpensASecondWindow)
{
    const QString lower = writeFile("page.html", "a");
    const QString upper = writeFile("PAGE.html", "b");
    DocumentWindow *first = OpenDocumentFile(*app, main(), lower);
    EXPECT_EQ(OpenDocumentFile(*app, main(), lower), first);
    DocumentWindow *second = OpenDocumentFile(*app, main(), upper);
    EXPECT_NE(second, first);
    EXPECT_EQ(recent(), (QStringList{lower, "", "", ""})) << "the same path in another case is not listed twice";
}

// The extension is upper case, yet the file still loads as a template: Untitled, unsaved, and
// absent from the recent list.
TEST_F(FileCommandsTest, TemplatesOpenAsNewUnsavedDocuments)
{
    const QString path = writeFile("letter.TTM", "<HTML>template");
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->caption(), "Untitled");
    EXPECT_EQ(doc->savedState(), "NO");
    EXPECT_EQ(doc->editor()->text(), "<HTML>template");
    EXPECT_EQ(recent(), (QStringList{"", "", "", ""}));
}

TEST_F(FileCommandsTest, RecentListRules)
{
    QStringList paths;
    for (const char *name : {"1.html", "2.html", "3.html", "4.html", "5.html"})
        paths << writeFile(name, "x");
    for (const QString &p : paths)
        AddRecentFile(main(), p);
    // Five adds into four slots: newest first gives 5, 4, 3, 2 and 1.html falls off the end.
    EXPECT_EQ(recent(), (QStringList{paths[4], paths[3], paths[2], paths[1]})) << "the oldest drops out";
    // The same path in upper case is treated as already listed, so it is not moved to the top.
    AddRecentFile(main(), paths[2].toUpper());
    EXPECT_EQ(recent(), (QStringList{paths[4], paths[3], paths[2], paths[1]})) << "a listed path keeps its place";
    // Menu text is "&", the one-based slot number, a space, then the path.
    EXPECT_EQ(action("mnuoldfile(0)")->text(), "&1 " + paths[4]);
    EXPECT_EQ(action("mnuoldfile(3)")->text(), "&4 " + paths[1]);

    // Slot 1 holds paths[3], so this opens 4.html.
    action("mnuoldfile(1)")->trigger();
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->caption(), paths[3]);

    // With the file gone, the one scripted Ok answers an exclamation "Cannot find" box.
    QFile::remove(paths[2]);
    messages->expect(Answer::Ok);
    action("mnuoldfile(2)")->trigger();
    EXPECT_EQ(messages->shown.back().text, "Cannot find " + paths[2]);
    EXPECT_EQ(messages->shown.back().icon, MessageBoxes::Icon::Exclamation);
    EXPECT_EQ(recent()[2], paths[2]) << "the item stays in the list";
}

class RecentFilesTest : public AppFixture
{
};

// Recent files come back after a restart exactly as they were opened: a name that ends in a
// blank, and a path longer than a settings value is read. A plain path as an earlier version
// wrote it still opens.
TEST_F(RecentFilesTest, RecentFilesOpenAfterARestart)
{
    const QString deep = home() + "/" + QString(80, 'a') + "/" + QString(80, 'b') + "/" + QString(80, 'c');
    ASSERT_TRUE(QDir().mkpath(deep));
    // The file name ends in one blank; longBlank below ends in two.
    const QString blank = writeFile("page.html ", "<P>blank</P>");
    const QString longPath = deep + "/long page.html";
    const QString longBlank = deep + "/long page.html  ";
    const QString old = writeFile("an earlier version's page.html", "<P>old</P>");
    for (const QString &path : {longPath, longBlank}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<P>long</P>");
    }
    ASSERT_GT(longPath.size(), 254);

    // file0 is seeded as a plain, unquoted path before start().
    storePlacement({{"LAST OPENED FILES", "file0", old}});
    start();
    choose("mnuoldfile(0)");
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->caption(), old);
    for (const QString &path : {blank, longPath, longBlank}) {
        dialogs->expect(Kind::Open, path);
        choose("mnuopen");
        ASSERT_NE(activeDocument(), nullptr);
        EXPECT_EQ(activeDocument()->caption(), path);
    }
    // Opened in the order old, blank, longPath, longBlank. The last one opened comes first, so
    // after the restart slots 0 to 3 are expected in this reversed order.
    const QStringList listed{longBlank, longPath, blank, old};

    restart();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(listed[i].toStdString());
        EXPECT_EQ(action(QString("mnuoldfile(%1)").arg(i))->text(), QString("&%1 ").arg(i + 1) + listed[i]);
        choose(QString("mnuoldfile(%1)").arg(i));
        ASSERT_NE(activeDocument(), nullptr);
        EXPECT_EQ(activeDocument()->caption(), listed[i]);
    }
    // Google Test builds the streamed text only when the expectation fails, so front() is read
    // only when shown has an entry.
    EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().text.toStdString();
    // Slot 2 holds the name with a trailing blank, and it is expected stored inside double quotes.
    // Slot 3, the seeded plain path, is expected unquoted.
    EXPECT_EQ(setting("LAST OPENED FILES", "file2"), '"' + blank + '"') << "kept in quotes, as custom items are";
    EXPECT_EQ(setting("LAST OPENED FILES", "file3"), old) << "a plain path stays plain";
}

// home() is a directory, so opening it is expected to fail with one critical box whose text starts
// "Cannot Open File", no window and no recent entry.
TEST_F(FileCommandsTest, UnreadableFileSaysWhyAndOpensNothing)
{
    messages->expect(Answer::Ok);
    EXPECT_EQ(OpenDocumentFile(*app, main(), home()), nullptr);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.startsWith("Cannot Open File\n"));
    EXPECT_EQ(messages->shown[0].icon, MessageBoxes::Icon::Critical);
    EXPECT_TRUE(main().openDocuments().isEmpty());
    EXPECT_EQ(recent()[0], "");
}

TEST_F(FileCommandsTest, SaveOnUntitledRunsSaveAsAndCancelChangesNothing)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "text");
    // No name is scripted, so Save on the untitled document behaves as a cancelled Save As and the
    // state stays "NO".
    dialogs->expect(Kind::Save);
    action("mnusave")->trigger();
    EXPECT_EQ(doc->savedState(), "NO");
    EXPECT_NE(main().info(), "File Saved");

    // Given a name, the same command writes the file, sets the caption to that path and marks the
    // document saved.
    const QString path = QDir(home()).filePath("new.html");
    dialogs->expect(Kind::Save, path);
    action("mnusave")->trigger();
    EXPECT_EQ(main().info(), "File Saved");
    EXPECT_EQ(doc->savedState(), "YES");
    EXPECT_EQ(doc->caption(), path);
    EXPECT_EQ(fileBytes(path), "text");

    // info is cleared first so that "File Saved" below can only come from this second save.
    type(doc->editor(), "!");
    main().setInfo("");
    action("mnusave")->trigger(); // saves to the caption without asking
    EXPECT_EQ(fileBytes(path), "text!");
    EXPECT_EQ(main().info(), "File Saved");

    // Save As is expected to offer the current caption as the file name. The new path then becomes
    // the caption and takes recent slot 0.
    const QString other = QDir(home()).filePath("copy.html");
    dialogs->expect(Kind::Save, other);
    action("mnusaveas")->trigger();
    EXPECT_EQ(dialogs->asked.back().request.fileName, path) << "Save As offers the current name";
    EXPECT_EQ(doc->caption(), other);
    EXPECT_EQ(recent()[0], other);
}

TEST_F(FileCommandsTest, FailedSaveKeepsStateCaptionAndOldFile)
{
    const QString path = writeFile("keep.html", "old");
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    type(doc->editor(), "new ");
    // The directories do not exist, so the write fails. The caption, the "NO" state and the old
    // bytes on disk must all stay as they were.
    const QString bad = QDir(home()).filePath("no/such/dir/x.html");
    dialogs->expect(Kind::Save, bad);
    messages->expect(Answer::Ok);
    action("mnusaveas")->trigger();
    EXPECT_TRUE(messages->shown.back().text.startsWith("Cannot save " + bad));
    EXPECT_EQ(doc->caption(), path);
    EXPECT_EQ(doc->savedState(), "NO");
    EXPECT_NE(main().info(), "File Saved");
    EXPECT_EQ(fileBytes(path), "old");
}

TEST_F(FileCommandsTest, SaveAsksBeforeOverwritingAFileChangedElsewhere)
{
    const QString path = writeFile("shared.html", "v1");
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    type(doc->editor(), "mine ");
    // The pause lets the outside write get a later modification time. The new text is also longer,
    // so both size and time differ from what was loaded.
    QThread::msleep(20);
    writeFile("shared.html", "theirs, longer");

    // The same question record is expected for both saves below, with Yes/No buttons and an
    // exclamation icon.
    const ScriptedMessageBoxes::Shown question{
        path + "\nhas been changed by another program since it was opened or saved.\n"
               "Save anyway and replace those changes?",
        MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation, "", Answer::No};
    // No keeps the other program's text on disk and leaves the document unsaved.
    messages->expect(Answer::No);
    choose("mnusave");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], question);
    EXPECT_EQ(fileBytes(path), "theirs, longer");
    EXPECT_EQ(doc->savedState(), "NO");
    EXPECT_NE(main().info(), "File Saved");

    // Yes overwrites the file. "mine " was typed at the caret, which sat at 0 after the load, so
    // it lands ahead of "v1".
    messages->expect(Answer::Yes);
    choose("mnusave");
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1], question);
    EXPECT_EQ(fileBytes(path), "mine v1");
    EXPECT_EQ(doc->savedState(), "YES");

    // The caret goes back to 0 so that "again " lands at the front.
    doc->editor()->setSelStart(0);
    type(doc->editor(), "again ");
    choose("mnusave"); // our own save is not a change made elsewhere
    EXPECT_EQ(fileBytes(path), "again mine v1");
    EXPECT_EQ(messages->shown.size(), 2u);
}

TEST_F(FileCommandsTest, SaveAsksWhenAnotherProgramChangedTheFileKeepingItsSizeAndTime)
{
    // What other programs do: write a new file and rename it into place, or write into the file
    // itself; either may set the old time again. The text keeps its size.
    const auto keepTime = [](const QString &path, const struct stat &old) {
        // utimensat takes access time then modification time, so both are set back to the values
        // stat read before the change.
        const timespec times[2] = {old.st_atim, old.st_mtim};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    };
    const struct
    {
        const char *name;
        std::function<bool(const QString &path, const struct stat &old)> change;
    } cases[] = {
        {"renamed into place",
         [&](const QString &path, const struct stat &old) {
             // A new sibling file is written and renamed over the path, so the path then names a
             // different file with the same size and times.
             const QString fresh = path + ".new";
             QFile f(fresh);
             // The comma expression closes the file inside the && chain. The data is then flushed
             // before the times are reset; a close at destruction would write afterwards and move
             // the modification time again.
             return f.open(QIODevice::WriteOnly) && f.write("theirs") == 6 && (f.close(), true)
                    && keepTime(fresh, old) && std::rename(QFile::encodeName(fresh).constData(),
                                                           QFile::encodeName(path).constData()) == 0;
         }},
        {"written in place",
         [&](const QString &path, const struct stat &old) {
             QFile f(path);
             // ReadWrite does not truncate, and "theirs" is six bytes like "mine..", so the file
             // keeps its size.
             return f.open(QIODevice::ReadWrite) && f.write("theirs") == 6 && (f.close(), true) && keepTime(path, old);
         }},
    };
    int n = 0;
    for (const auto &c : cases) {
        // "mine.." is six bytes, the same length as the "theirs" each case writes, so the size
        // cannot reveal the change.
        const QString path = writeFile(QString("page%1.html").arg(n++), "mine..");
        DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
        ASSERT_NE(doc, nullptr);
        type(doc->editor(), "typed ");
        struct stat before = {}, after = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        ASSERT_TRUE(c.change(path, before)) << c.name;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        // These three checks make sure size and nanosecond modification time really match before
        // the save. Without them the test would not prove that the app notices the change anyway.
        ASSERT_EQ(after.st_size, before.st_size) << c.name;
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << c.name;
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.name;

        // Messages are cleared so each case counts only its own question.
        messages->shown.clear();
        messages->expect(Answer::No);
        choose("mnusave");
        ASSERT_EQ(messages->shown.size(), 1u) << c.name;
        EXPECT_EQ(messages->shown[0],
                  (ScriptedMessageBoxes::Shown{
                      path + "\nhas been changed by another program since it was opened or saved.\n"
                             "Save anyway and replace those changes?",
                      MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation, "", Answer::No}))
            << c.name << ": No, keeping the other program's text, is what Enter gives";
        EXPECT_EQ(fileBytes(path), "theirs") << c.name;
        EXPECT_EQ(doc->savedState(), "NO") << c.name;
    }
}

TEST_F(FileCommandsTest, Revert)
{
    DocumentWindow *untitled = main().NewDocumentWindow();
    type(untitled->editor(), "x");
    // An untitled document has no file to go back to, so the test expects no question at all.
    choose("mnurevert"); // an untitled document has nothing to go back to
    EXPECT_TRUE(messages->shown.empty());

    // The file has CR LF, but the editor text below shows only "\n".
    const QString path = writeFile("r.html", "saved\r\n");
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    type(doc->editor(), "edit ");
    ASSERT_EQ(activeDocument(), doc);
    // No answers the "Revert to last saved version?" question and keeps the edit.
    messages->expect(Answer::No);
    choose("mnurevert");
    EXPECT_EQ(doc->editor()->text(), "edit saved\n");
    EXPECT_EQ(messages->shown.back().text, "Revert to last saved version?");
    EXPECT_EQ(messages->shown.back().buttons, MessageBoxes::Buttons::YesNo);

    // Yes reloads the saved text and marks the document saved. The count of 2 (the untitled one
    // plus this one) shows that the reload happens in the same window.
    messages->expect(Answer::Yes);
    choose("mnurevert");
    EXPECT_EQ(doc->editor()->text(), "saved\n");
    EXPECT_EQ(doc->savedState(), "YES");
    EXPECT_EQ(app->DocumentCount(), 2);

    // The file is removed first, so Yes to the question is followed by Ok to an error box. The
    // answers are queued in that order.
    type(doc->editor(), "more ");
    QFile::remove(path);
    messages->expect(Answer::Yes);
    messages->expect(Answer::Ok);
    choose("mnurevert");
    EXPECT_EQ(doc->editor()->text(), "more saved\n") << "a failed load leaves the text as it was";
}

TEST_F(FileCommandsTest, CloseAndInsertFile)
{
    // CR LF in the snippet is expected to arrive as "\n", inserted at caret 1, between the
    // brackets.
    const QString snippet = writeFile("snip.txt", "<B>one</B>\r\n<I>two</I>");
    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "[]");
    doc->editor()->setSelStart(1);
    dialogs->expect(Kind::Open, snippet);
    action("mnuisf")->trigger();
    EXPECT_TRUE(action("mnuisf")->isVisible());
    EXPECT_EQ(dialogs->asked.back().request.title, "Insert file into document");
    EXPECT_EQ(doc->editor()->text(), "[<B>one</B>\n<I>two</I>]");

    // The document has unsaved text, and the scripted No answers the question that closing brings;
    // the window still closes.
    messages->expect(Answer::No);
    action("mnuclos")->trigger();
    EXPECT_TRUE(doc->isClosed());
}

TEST(QtFilterTest, ConvertsPipeFilters)
{
    // "description|patterns" pairs become "description (patterns)" joined by ";;". In the
    // description, "(.ttm)" becomes "(*.ttm)". In the patterns, ';' separators become spaces and
    // "*.*" becomes "*".
    EXPECT_EQ(qtFilter("Tavro Templates (.ttm)|*.ttm"), "Tavro Templates (*.ttm)");
    EXPECT_EQ(qtFilter("HTML file|*.html;*.htm|All Types (*.*)|*.*"), "HTML file (*.html *.htm);;All Types (*)");
}

} // namespace
} // namespace tavro::test
