/*
 * Checks the file browser dialog through a running application: which names it treats as non-text,
 * what its pattern box lists, how clicking previews a file, and how Delete, Open, the folder tree
 * and the places box act. The fixture gives each test a private home folder and trash, fills a web
 * folder with fixed files and makes that folder current, so the browser opens there. Helpers find
 * dialog children by object name and drive them with real mouse and key events, then call settle()
 * so queued work runs before checks. Scripted message boxes supply each answer in order and record
 * every box shown.
 */
#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "preview/FileBrowserDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <sys/stat.h>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Buttons = MessageBoxes::Buttons;
using Icon = MessageBoxes::Icon;
using Shown = ScriptedMessageBoxes::Shown;

// Endings are matched in any letter case and only after a dot: "gif" alone stays text,
// "zipcodes.html" is not caught by its "zip" start, and "site.tar.gz" counts by its last ending.
TEST(FileBrowserNamesTest, NonTextEndings)
{
    const struct
    {
        const char *name;
        bool nonText;
    } cases[] = {
        {"a.bmp", true},      {"a.JPG", true},        {"logo.gif", true},     {"setup.exe", true},
        {"a.com", true},      {"a.dll", true},        {"a.wav", true},        {"a.tif", true},
        {"a.hlp", true},      {"a.Zip", true},        {"a.psd", true},        {"a.drv", true},
        {"a.vbx", true},      {"photo.PNG", true},    {"photo.jpeg", true},   {"site.tar.gz", true},
        {"a.7z", true},       {"manual.pdf", true},   {"letter.docx", true},  {"sheet.xlsx", true},
        {"index.htm", false}, {"style.css", false},   {"drawing.svg", false}, {"notes.txt", false},
        {"gif", false},       {"zipcodes.html", false},
    };
    // The name is streamed into each failure so the case that broke is named.
    for (const auto &c : cases)
        EXPECT_EQ(FileBrowser::isNonTextName(QString::fromLatin1(c.name)), c.nonText) << c.name;
}

class FileBrowserTest : public RunningAppFixture
{
protected:
    // Each change to the environment here is undone in TearDown, so one test's home and trash
    // never reach the next.
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        m_oldHome = qgetenv("HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        // Kept apart from the value because an unset variable and an empty one differ; TearDown
        // restores the unset state rather than setting it empty.
        m_hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        // The home folder and its trash are the test's own, so nothing goes to the real trash.
        qputenv("HOME", home().toLocal8Bit());
        // The trash goes under the test's data folder, so the Delete tests expect moved files in
        // home()/data/Trash/files, as the freedesktop trash layout gives.
        setTrash(home() + "/data");
        ASSERT_TRUE(QDir().mkpath(home() + "/data"));
        web = home() + "/web";
        ASSERT_TRUE(QDir().mkpath(web + "/sub"));
        for (const auto &[name, bytes] : kFiles)
            put(name, bytes);
        // The browser opens on the current folder, which the first test checks equals web.
        ASSERT_TRUE(QDir::setCurrent(web));
    }

    // HOME and XDG_DATA_HOME are restored before the base fixture tears down.
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_oldData);
        else
            qunsetenv("XDG_DATA_HOME");
        RunningAppFixture::TearDown();
    }

    // Tests that need a missing trash call this again after SetUp with a folder that does not
    // exist.
    static void setTrash(const QString &dataHome) { qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit()); }

    // Names may hold a subfolder such as "sub/inner.htm"; SetUp creates web/sub first so that open
    // succeeds.
    void put(const QString &name, const QByteArray &bytes)
    {
        QFile f(web + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
    }

    // Null once the dialog is closed; the tests use that to check that Command1, Open or Escape
    // closed it.
    QWidget *browser() const { return topLevel("bbrowz"); }

    // Opens the browser through the menu entry and fails the test, without stopping it, when no
    // dialog appears.
    QWidget *open()
    {
        choose("mnubrw");
        settle();
        EXPECT_NE(browser(), nullptr);
        return browser();
    }

    // Returns null when the browser is closed or the child is missing, and records a failure
    // naming the object, so a check on a null child fails rather than reading a closed dialog.
    template <typename T = QPushButton> T *child(const char *name)
    {
        T *c = browser() ? browser()->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // A model of another type yields a one-item marker list, so every comparison of file lists
    // fails visibly rather than crashing.
    QStringList files()
    {
        auto *model = qobject_cast<QStringListModel *>(child<QListView>("File1")->model());
        return model ? model->stringList() : QStringList{"<no list>"};
    }

    QString preview() { return child<QPlainTextEdit>("Brow")->toPlainText(); }

    /// Clicks a file of the file list, and double-clicks it when asked.
    void clickFile(const QString &name, bool twice = false)
    {
        auto *list = child<QListView>("File1");
        // An unlisted name gives -1 and the ASSERT ends only this helper, leaving the failure
        // recorded for the test.
        const int row = files().indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString() << " is not listed";
        const QModelIndex index = list->model()->index(row, 0);
        // Scrolled into view first so the click point from visualRect lies on the viewport.
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        settle();
    }

    // Folders are matched by the full path kept in the item's user-role data, not by the shown
    // text.
    QTreeWidgetItem *folderItem(const QString &path)
    {
        auto *tree = child<QTreeWidget>("Dir1");
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == path)
                return *it;
        ADD_FAILURE() << path.toStdString() << " is not in the folder list";
        return nullptr;
    }

    QString currentFolder() { return child<QTreeWidget>("Dir1")->currentItem()->data(0, Qt::UserRole).toString(); }

    // Two names differ only in letter case, one file has a non-text ending and one sits in a
    // subfolder, so both case handling and folder changes can be checked.
    static inline const std::pair<QString, QByteArray> kFiles[] = {
        {"Index.htm", "<p>index</p>\n"}, {"INDEX.HTM", "<p>upper</p>\n"}, {"page.html", "<h1>page</h1>\n"},
        {"news.SHTML", "<!--#echo -->\n"}, {"notes.txt", "plain\n"},      {"logo.gif", "GIF89a"},
        {"README", "read me\n"},           {"tool.c", "int x;\n"},         {"sub/inner.htm", "<b>in</b>\n"},
    };
    // The default pattern's listing in the expected order: ties in letters put the upper-case name
    // first.
    const QStringList kPages{"INDEX.HTM", "Index.htm", "news.SHTML", "page.html"};

    QString web;

private:
    QByteArray m_oldHome;
    QByteArray m_oldData;
    bool m_hadData = false;
};

TEST_F(FileBrowserTest, ListsWhatThePatternBoxShowsAndEveryPatternItOffers)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(browser()->windowTitle(), "Browse Files");
    auto *patterns = child<QComboBox>("Combo1");
    QStringList offered;
    for (int i = 0; i < patterns->count(); ++i)
        offered << patterns->itemText(i);
    // The offered patterns and their order; index 2 is "*.*", which the preview test selects by
    // number.
    EXPECT_EQ(offered, QStringList({"*.html;*.htm;*.shtml", "*.txt", "*.*", "*.ttm", "*.pl", "*.cgi", "*.c", "*.ini",
                                    "*.bat"}));
    EXPECT_EQ(patterns->currentText(), "*.html;*.htm;*.shtml");
    // Upper-case endings such as .HTM and .SHTML match the lower-case pattern.
    EXPECT_EQ(files(), kPages) << "the pattern shown is the pattern applied, in any letter case";
    // With nothing selected yet, Delete (Command3d1) and Open (Command3d2) both start disabled.
    EXPECT_FALSE(child("Command3d1")->isEnabled());
    EXPECT_FALSE(child("Command3d2")->isEnabled());
    EXPECT_EQ(currentFolder(), web);

    // Each pattern is chosen by its text and the whole listing compared; "*.bat" checks that an
    // empty listing is an empty list.
    const struct
    {
        const char *pattern;
        QStringList names;
    } cases[] = {
        {"*.txt", {"notes.txt"}},
        {"*.*", {"INDEX.HTM", "Index.htm", "logo.gif", "news.SHTML", "notes.txt", "page.html", "README", "tool.c"}},
        {"*.c", {"tool.c"}},
        {"*.bat", {}},
        {"*.html;*.htm;*.shtml", kPages},
    };
    for (const auto &c : cases) {
        patterns->setCurrentIndex(patterns->findText(c.pattern));
        EXPECT_EQ(files(), c.names) << c.pattern;
    }

    child("Command1")->click();
    settle();
    // Command1 closes the dialog and the main window must be usable again afterwards.
    EXPECT_EQ(browser(), nullptr);
    EXPECT_TRUE(main().isEnabled());
}

TEST_F(FileBrowserTest, ClickPreviewsTheFileUnderItsRealPath)
{
    ASSERT_NE(open(), nullptr);
    clickFile("Index.htm");
    // The title carries the absolute path of the file, built from web rather than the relative
    // name shown in the list.
    EXPECT_EQ(browser()->windowTitle(), web + "/Index.htm");
    EXPECT_EQ(preview(), "<p>index</p>\n");
    EXPECT_TRUE(child("Command3d1")->isEnabled());
    EXPECT_TRUE(child("Command3d2")->isEnabled());

    child<QComboBox>("Combo1")->setCurrentIndex(2); // *.*
    // Clicking a non-text file after a text file must clear the earlier preview and selection
    // state.
    clickFile("logo.gif");
    EXPECT_EQ(preview(), "");
    EXPECT_FALSE(child("Command3d2")->isEnabled());
    // Delete goes disabled too, so no path from the earlier preview is left for it to act on.
    EXPECT_FALSE(child("Command3d1")->isEnabled()) << "Delete names no file left behind";
    EXPECT_EQ(browser()->windowTitle(), "Browse Files");
}

// Every case first previews Index.htm, then makes one move, and checks whether Delete now names
// the right file or is disabled; Cancel is answered so no file goes until the final part.
TEST_F(FileBrowserTest, DeleteActsOnlyOnTheFileSelectedNow)
{
    const auto pattern = [this](const char *p) {
        auto *box = child<QComboBox>("Combo1");
        box->setCurrentIndex(box->findText(p));
        settle();
    };
    // Selects the sub folder and opens it either by Enter or by a double-click; any key other than
    // Return means double-click.
    const auto openSub = [this](Qt::Key how) {
        auto *tree = child<QTreeWidget>("Dir1");
        QTreeWidgetItem *sub = folderItem(web + "/sub");
        ASSERT_NE(sub, nullptr);
        const QPoint at = tree->visualItemRect(sub).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        if (how == Qt::Key_Return)
            QTest::keyClick(tree, Qt::Key_Return);
        else
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        settle();
    };
    const struct
    {
        const char *move; // after Index.htm was clicked and previewed
        std::function<void()> act;
        // An empty name means Delete must be disabled and a click on it shows no box at all.
        QString named; // the file Delete then asks about; empty: Delete is disabled
    } cases[] = {
        {"a file that is not text", [&] { pattern("*.*"); clickFile("logo.gif"); }, {}},
        {"a pattern that still lists it", [&] { pattern("*.*"); }, web + "/Index.htm"},
        {"a pattern that does not", [&] { pattern("*.txt"); }, {}},
        {"a double-click on a folder", [&] { openSub(Qt::Key_unknown); }, {}},
        {"Enter on a folder", [&] { openSub(Qt::Key_Return); }, {}},
        {"a folder, then a file there", [&] { openSub(Qt::Key_unknown); clickFile("inner.htm"); }, web + "/sub/inner.htm"},
        {"another place",
         [&] {
             // Index 0 of the places box is "/", which moves the browser and the current folder
             // away from web.
             child<QComboBox>("Drive1")->setCurrentIndex(0);
             settle();
         },
         {}},
        {"the next file by key", [&] { QTest::keyClick(child<QListView>("File1"), Qt::Key_Down); }, web + "/news.SHTML"},
        {"a control-click that unselects it",
         [&] {
             auto *list = child<QListView>("File1");
             // A control-click on the selected row clears the selection without choosing another
             // file.
             const QModelIndex index = list->model()->index(static_cast<int>(files().indexOf("Index.htm")), 0);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualRect(index).center());
         },
         {}},
    };
    for (const auto &c : cases) {
        // Made current again because a case such as "another place" leaves the current folder
        // elsewhere, and the browser opens on it.
        ASSERT_TRUE(QDir::setCurrent(web));
        ASSERT_NE(open(), nullptr) << c.move;
        clickFile("Index.htm");
        ASSERT_EQ(browser()->windowTitle(), web + "/Index.htm") << c.move;
        c.act();
        settle();
        // Earlier boxes are dropped so only those caused by this Delete click are counted.
        messages->shown.clear();
        if (c.named.isEmpty()) {
            EXPECT_FALSE(child("Command3d1")->isEnabled()) << c.move;
            EXPECT_EQ(browser()->windowTitle(), "Browse Files") << c.move;
            child("Command3d1")->click();
            settle();
            // The streamed message reads shown[0] only on failure, that is when a box was shown,
            // so the index is then valid.
            EXPECT_TRUE(messages->shown.empty()) << c.move << ": " << messages->shown[0].text.toStdString();
        } else {
            EXPECT_TRUE(child("Command3d1")->isEnabled()) << c.move;
            EXPECT_EQ(browser()->windowTitle(), c.named) << c.move;
            messages->expect(Answer::Cancel);
            child("Command3d1")->click();
            settle();
            // With Cancel answered there is exactly one box: the confirmation, with OK and Cancel
            // and the question icon.
            ASSERT_EQ(messages->shown.size(), 1u) << c.move;
            EXPECT_EQ(messages->shown[0], (Shown{"Delete " + c.named + " from disk? ", Buttons::OkCancel, Icon::Question, {}}))
                << c.move;
        }
        child("Command1")->click();
        settle();
        ASSERT_EQ(browser(), nullptr) << c.move;
    }
    // Every case answered Cancel, so every fixture file must still hold its bytes.
    for (const auto &[name, bytes] : kFiles)
        EXPECT_EQ(fileBytes(web + "/" + name), bytes) << name.toStdString() << " is still there";

    // Answered with OK, the file selected goes and the one clicked before stays.
    ASSERT_TRUE(QDir::setCurrent(web));
    ASSERT_NE(open(), nullptr);
    clickFile("Index.htm");
    // Down moves the selection from Index.htm to news.SHTML, the next row in the default listing.
    QTest::keyClick(child<QListView>("File1"), Qt::Key_Down);
    settle();
    // Two answers: one for the confirmation and one for the box that reports the move to the
    // trash.
    messages->expect(Answer::Ok);
    messages->expect(Answer::Ok);
    child("Command3d1")->click();
    settle();
    EXPECT_EQ(fileBytes(web + "/news.SHTML"), "<missing>");
    EXPECT_EQ(fileBytes(home() + "/data/Trash/files/news.SHTML"), "<!--#echo -->\n");
    EXPECT_EQ(fileBytes(web + "/Index.htm"), "<p>index</p>\n");
}

// Lines of 63 'a's plus a newline are repeated kPreviewLimit / 64 times with the last byte cut, so
// when the limit is a multiple of 64 start is one byte short of it; the two-byte "é" then has its
// first byte at the last place inside the limit and its second just past it, and the preview must
// equal start alone.
TEST_F(FileBrowserTest, PreviewReadsTheFirstMegabyteOfRegularFilesOnly)
{
    // The read limit falls inside a two-byte character: the text stays UTF-8, without the cut half.
    const QByteArray start = (QByteArray(63, 'a') + '\n').repeated(FileBrowser::kPreviewLimit / 64).chopped(1);
    put("big.htm", start + "\xC3\xA9" + "tail");
    // A NUL byte inside the text makes the file count as binary.
    put("nul.htm", QByteArray("ab\0cd", 5));
    // Exactly the limit long, to check that reaching the limit without passing it shows no note.
    put("whole.htm", QByteArray(FileBrowser::kPreviewLimit, 'w'));
    // A named pipe with no writer; opening it for reading would block, so the browser must not
    // read it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(web + "/pipe.htm").constData(), 0600), 0);
    ASSERT_NE(open(), nullptr);
    auto *note = child<QLabel>("cutNote");
    EXPECT_FALSE(note->isVisible());

    clickFile("big.htm");
    const QString shown = preview();
    EXPECT_TRUE(shown == QString::fromLatin1(start)) << "shown " << shown.size() << " characters, ending "
                                                     << shown.right(8).toStdString();
    EXPECT_TRUE(note->isVisible()) << "the cut is said";
    EXPECT_EQ(note->text(), "Only the first 1 MiB of this file is shown.");
    clickFile("whole.htm");
    EXPECT_EQ(preview().size(), FileBrowser::kPreviewLimit);
    EXPECT_FALSE(note->isVisible()) << "a file of exactly the limit is shown whole";
    // Clicking big.htm again sets the note, so the next click checks that a file without a cut
    // hides it.
    clickFile("big.htm");
    clickFile("nul.htm");
    // The NUL is shown as the visible symbol for null, U+2400.
    EXPECT_EQ(preview(), QStringLiteral(u"ab\u2400cd")) << "shown as binary, as the editor would";
    EXPECT_FALSE(note->isVisible());

    // Reading the pipe would never return; the preview and Open leave it alone.
    clickFile("pipe.htm", true);
    EXPECT_EQ(preview(), "");
    EXPECT_FALSE(child("Command3d2")->isEnabled());
    EXPECT_NE(browser(), nullptr);
    EXPECT_EQ(activeDocument(), nullptr);
}

// Each case opens one file by a different route; every route must close the browser and leave its
// document active.
TEST_F(FileBrowserTest, OpenTakesTheSelectedFileIntoADocument)
{
    const struct
    {
        const char *name;
        const char *how;
    } cases[] = {{"page.html", "double-click"}, {"Index.htm", "Open"}, {"news.SHTML", "Enter"}};
    for (const auto &c : cases) {
        ASSERT_NE(open(), nullptr) << c.how;
        // A double-click only for the "double-click" case; the other cases click once and then
        // press Open or Enter.
        clickFile(c.name, QByteArray(c.how) == "double-click");
        if (QByteArray(c.how) == "Open")
            child("Command3d2")->click();
        else if (QByteArray(c.how) == "Enter")
            QTest::keyClick(child<QListView>("File1"), Qt::Key_Return);
        settle();
        const QString path = web + "/" + c.name;
        EXPECT_EQ(browser(), nullptr) << c.how;
        ASSERT_NE(activeDocument(), nullptr) << c.how;
        EXPECT_EQ(activeDocument()->caption(), path) << c.how;
        // The editor's text must match the file's bytes read as UTF-8.
        EXPECT_EQ(activeEditor()->text(), QString::fromUtf8(fileBytes(path))) << c.how;
        // The file just opened must be first among recent files.
        EXPECT_EQ(RecentFile(main(), 0), path) << c.how;
        EXPECT_TRUE(main().isEnabled()) << c.how;
    }
    // The three cases open three different files, so three documents are open at the end.
    EXPECT_EQ(main().openDocuments().size(), 3);
}

TEST_F(FileBrowserTest, DeleteAnsweredWithCancelChangesNothing)
{
    ASSERT_NE(open(), nullptr);
    clickFile("Index.htm");
    const QString path = web + "/Index.htm";
    messages->expect(Answer::Cancel);
    child("Command3d1")->click();
    settle();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], (Shown{"Delete " + path + " from disk? ", Buttons::OkCancel, Icon::Question, {}}));
    // After Cancel the file, its preview, the title and Delete's state are all as before.
    EXPECT_EQ(fileBytes(path), "<p>index</p>\n");
    EXPECT_EQ(preview(), "<p>index</p>\n");
    EXPECT_EQ(browser()->windowTitle(), path);
    EXPECT_TRUE(child("Command3d1")->isEnabled());
}

TEST_F(FileBrowserTest, DeleteMovesThePreviewedFileToTheTrash)
{
    ASSERT_NE(open(), nullptr);
    clickFile("Index.htm");
    const QString path = web + "/Index.htm";
    messages->expect(Answer::Ok);
    // One answer for the confirmation, one for the report that follows.
    messages->expect(Answer::Ok);
    child("Command3d1")->click();
    settle();
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "Delete " + path + " from disk? ");
    EXPECT_EQ(messages->shown[1], (Shown{path + " was moved to the trash.", Buttons::Ok, Icon::Information, {}}));
    EXPECT_EQ(fileBytes(path), "<missing>");
    EXPECT_EQ(fileBytes(home() + "/data/Trash/files/Index.htm"), "<p>index</p>\n");
    // Only the selected name goes; INDEX.HTM, differing only in letter case, is a separate file
    // and stays.
    EXPECT_EQ(fileBytes(web + "/INDEX.HTM"), "<p>upper</p>\n") << "the file of another letter case stays";
    // The listing is refreshed without the deleted file, and the preview and both buttons are
    // reset.
    EXPECT_EQ(files(), QStringList({"INDEX.HTM", "news.SHTML", "page.html"}));
    EXPECT_EQ(browser()->windowTitle(), "Browse Files");
    EXPECT_EQ(preview(), "");
    EXPECT_FALSE(child("Command3d1")->isEnabled());
    EXPECT_FALSE(child("Command3d2")->isEnabled());
}

TEST_F(FileBrowserTest, DeleteWithoutATrashDeletesAndAFileGoneIsNotFound)
{
    // A trash folder that does not exist makes Delete remove the file outright and say so.
    setTrash(home() + "/no/such/folder");
    ASSERT_NE(open(), nullptr);
    clickFile("page.html");
    const QString path = web + "/page.html";
    messages->expect(Answer::Ok);
    messages->expect(Answer::Ok);
    child("Command3d1")->click();
    settle();
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1],
              (Shown{path + " was deleted; there is no trash to move it to.", Buttons::Ok, Icon::Information, {}}));
    EXPECT_EQ(fileBytes(path), "<missing>");
    // No "files" folder may appear under the current folder as a trash.
    EXPECT_FALSE(QFileInfo::exists(web + "/files")) << "nothing was put in the current folder as a trash";

    clickFile("Index.htm");
    // The file is removed behind the browser's back, so Delete then finds nothing and reports "not
    // found".
    ASSERT_TRUE(QFile::remove(web + "/Index.htm"));
    messages->expect(Answer::Ok);
    messages->expect(Answer::Ok);
    child("Command3d1")->click();
    settle();
    // Two boxes came from the first delete, so this click's report is the fourth.
    ASSERT_EQ(messages->shown.size(), 4u);
    EXPECT_EQ(messages->shown[3], (Shown{"not found", Buttons::Ok, Icon::Exclamation, {}}));
    EXPECT_EQ(browser()->windowTitle(), "Browse Files");
    // After the failed delete the listing drops the missing file as well.
    EXPECT_EQ(files(), QStringList({"INDEX.HTM", "news.SHTML"}));
}

TEST_F(FileBrowserTest, FoldersAndPlaces)
{
    ASSERT_NE(open(), nullptr);
    auto *tree = child<QTreeWidget>("Dir1");
    QTreeWidgetItem *sub = folderItem(web + "/sub");
    ASSERT_NE(sub, nullptr);
    const QPoint at = tree->visualItemRect(sub).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    // Click then double-click, as a user would, to enter the folder.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(currentFolder(), web + "/sub");
    EXPECT_EQ(files(), QStringList{"inner.htm"});
    // Entering a folder also makes it the process's current folder.
    EXPECT_EQ(QDir::currentPath(), web + "/sub") << "the program's current folder follows";

    clickFile("inner.htm");
    EXPECT_EQ(preview(), "<b>in</b>\n");
    tree->setCurrentItem(folderItem(web));
    // Enter on a folder item opens it, even the one already shown, and clears the preview.
    QTest::keyClick(tree, Qt::Key_Return);
    settle();
    EXPECT_EQ(currentFolder(), web);
    EXPECT_EQ(files(), kPages);
    EXPECT_EQ(preview(), "") << "Enter in the folder list empties the preview";
    EXPECT_NE(browser(), nullptr);

    auto *places = child<QComboBox>("Drive1");
    EXPECT_EQ(places->itemText(0), "/");
    // The selected place is the one that holds the current folder, here the test's home.
    EXPECT_EQ(places->currentText(), home()) << "the place that holds the current folder";
    // A volume taken away while the browser is up cannot be read: the list goes back.
    places->addItem(home() + "/gone", home() + "/gone");
    places->setCurrentIndex(places->count() - 1);
    settle();
    EXPECT_EQ(places->currentText(), home());
    EXPECT_EQ(currentFolder(), web);

    clickFile("page.html");
    // Moving to "/" changes the shown folder and the current folder, and clears the preview of
    // page.html.
    places->setCurrentIndex(0);
    settle();
    EXPECT_EQ(currentFolder(), "/");
    EXPECT_EQ(QDir::currentPath(), "/");
    EXPECT_EQ(preview(), "");
}

TEST_F(FileBrowserTest, DoubleClickOnTheEmptyDocumentAreaOpensIt)
{
    TextEditor *editor = openDocument("x");
    DocumentWindow *doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    doc->showNormal();
    // A small normal window leaves most of the document area empty, so a point near its corner is
    // free of windows.
    doc->setGeometry(0, 0, 120, 90);
    QWidget *area = main().mdiArea()->viewport();

    // A double-click that reaches the area over a document window is the document's.
    QTest::mouseDClick(area, Qt::LeftButton, {}, doc->geometry().center());
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, editor->viewport()->rect().center());
    settle();
    EXPECT_EQ(browser(), nullptr);

    // Five pixels in from the bottom-right corner lies outside the 120 by 90 window, so this
    // double-click is on the empty area.
    QTest::mouseDClick(area, Qt::LeftButton, {}, area->rect().bottomRight() - QPoint(5, 5));
    settle();
    ASSERT_NE(browser(), nullptr);
    // Escape closes the dialog.
    QTest::keyClick(browser(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(browser(), nullptr);
}

} // namespace
} // namespace tavro::test
