/*
 * Tests the crash-recovery journal. While a document has unsaved changes its text is written to a
 * journal file in a folder of the running program; saving, closing or discarding removes it. A
 * crash is simulated by copying journals into a "crashed" folder under the same root, where a
 * RecoveryJournal's leftBehind reports them. OfferRecovery then shows a dialog that a zero-delay
 * timer answers, because the dialog blocks the call. The fixtures install a journal on the app and
 * detach it before teardown. Tests cover fallback folders, one-time notices, the first journal
 * form, and recovery offered before the tool box and the file named at start.
 */
#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "documents/Recovery.h"
#include "documents/RecoveryDialog.h"
#include "platform/PrivateFolder.h"
#include "platform/TextEditor.h"
#include "tags/ToolSurfaces.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace tavro::test {
namespace {

class RecoveryTest : public RunningAppFixture
{
protected:
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        // Journals live under the temporary state folder. setDelays gives this fixture delays of
        // its own, while RecoveryInRealTimeTest keeps the journal's defaults.
        journal = std::make_unique<RecoveryJournal>(state.path());
        journal->setDelays(50, 200);
        app->recovery = journal.get();
    }
    void TearDown() override
    {
        // The app holds a plain pointer. It is cleared before the base teardown, and the journal
        // is destroyed only after it, so the app never reaches a journal that is gone.
        app->recovery = nullptr;
        RunningAppFixture::TearDown();
        journal.reset();
    }
    /// Waits until the file exists (and holds `text` after its header, when given).
    static bool appears(const QString &file, const QString &text = {})
    {
        // Polls up to 200 times 10 ms, about two seconds, while qWait lets timers and events run.
        // The default null text accepts any readable journal; passing "" would instead require
        // empty text.
        for (int i = 0; i < 200; ++i) {
            if (const auto e = RecoveryJournal::readJournal(file); e && (text.isNull() || e->text == text))
                return true;
            QTest::qWait(10);
        }
        return false;
    }

    QTemporaryDir state;
    std::unique_ptr<RecoveryJournal> journal;
};

TEST_F(RecoveryTest, UnsavedWorkIsJournaledAndSavingOrClosingRemovesIt)
{
    const QString path = writeFile("page.html", "<P>one</P>\r\n");
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    const QString file = journal->journalOf(doc);
    // Right after opening, the document matches its file, so no journal may exist.
    EXPECT_FALSE(QFile::exists(file)) << "nothing to keep while the document is saved";

    type(doc->editor(), "x");
    // The typed x goes before the file's text. The journal holds the text with "\n" while its
    // format keeps the file's "\r\n" line break.
    ASSERT_TRUE(appears(file, "x<P>one</P>\n"));
    const auto e = RecoveryJournal::readJournal(file);
    EXPECT_EQ(e->path, path);
    EXPECT_EQ(e->format.lineBreak, "\r\n");

    choose("mnusave");
    // flush settles the journal's pending work before the removal is checked.
    journal->flush();
    EXPECT_EQ(doc->savedState(), "YES");
    EXPECT_FALSE(QFile::exists(file)) << "saved: the file holds the text";

    type(doc->editor(), "y");
    ASSERT_TRUE(appears(file));
    // No answers the close prompt by discarding the changes, which must remove the journal too.
    messages->expect(MessageBoxes::Answer::No);
    doc->close();
    settle();
    journal->flush();
    EXPECT_FALSE(QFile::exists(file)) << "closed without saving";
}

TEST_F(RecoveryTest, EachDocumentJournalsItsOwnTextToItsOwnFile)
{
    const QString path = writeFile("page.html", "<P>named</P>\n");
    DocumentWindow *named = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(named, nullptr);
    DocumentWindow *first = main().NewDocumentWindow();
    DocumentWindow *second = main().NewDocumentWindow();
    const struct
    {
        DocumentWindow *doc;
        const char *typed;
        QString text;
    } docs[] = {{named, "typed ", "typed <P>named</P>\n"}, {first, "UNTITLED WORK", "UNTITLED WORK"},
                {second, "more work", "more work"}};
    for (const auto &d : docs)
        type(d.doc->editor(), d.typed);
    QStringList files;
    for (const auto &d : docs) {
        const QString file = journal->journalOf(d.doc);
        // Each document's journal path must differ from those of the others.
        EXPECT_FALSE(files.contains(file)) << file.toStdString() << " is another document's journal too";
        files << file;
        EXPECT_TRUE(appears(file, d.text)) << d.typed;
    }
    journal->flush();
    const QString folder = QFileInfo(files[0]).absolutePath();
    // Exactly three journals in the folder: one per edited document.
    EXPECT_EQ(QDir(folder).entryList({"*.journal"}, QDir::Files).size(), 3);

    // Left behind by a crash, they come back as three documents, each with its own text.
    const QString crashed = QDir(state.path()).filePath("crashed");
    ASSERT_TRUE(QDir().mkpath(crashed));
    // Copied under "crashed" in the same root, the journals look abandoned to a second
    // RecoveryJournal.
    for (const QString &file : files)
        ASSERT_TRUE(QFile::copy(file, crashed + "/" + QFileInfo(file).fileName()));
    RecoveryJournal other(state.path());
    QStringList recovered;
    for (const auto &e : other.leftBehind())
        recovered << (e.path.isEmpty() ? QString("untitled %1: ").arg(e.untitled) : e.path + ": ") + e.text;
    recovered.sort();
    // The expected numbers are read back from the journals, and the two untitled documents must
    // not share one.
    const int a = RecoveryJournal::readJournal(files[1])->untitled;
    const int b = RecoveryJournal::readJournal(files[2])->untitled;
    EXPECT_NE(a, b);
    QStringList expected{path + ": typed <P>named</P>\n", QString("untitled %1: UNTITLED WORK").arg(a),
                         QString("untitled %1: more work").arg(b)};
    expected.sort();
    EXPECT_EQ(recovered, expected);
}

TEST_F(RecoveryTest, ARunningProgramsJournalsAreNotOfferedAndAbandonedOnesAre)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "typed and never saved");
    const QString file = journal->journalOf(doc);
    ASSERT_TRUE(appears(file, "typed and never saved"));

    // Another program starting now sees the journal but may not take it: its owner runs.
    RecoveryJournal other(state.path());
    // The journal's owner is still running, so a second RecoveryJournal on the same root gets
    // nothing.
    EXPECT_TRUE(other.leftBehind().isEmpty());

    // The owner is gone without ending normally (its lock is left to nobody).
    const QString folder = QFileInfo(file).absolutePath();
    const QString copy = QDir(state.path()).filePath("crashed");
    ASSERT_TRUE(QDir().mkpath(copy));
    // The same journal under "crashed" counts as abandoned and is offered, with an empty path for
    // an untitled document.
    ASSERT_TRUE(QFile::copy(file, copy + "/1.journal"));
    const auto left = other.leftBehind();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].text, "typed and never saved");
    EXPECT_TRUE(left[0].path.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder)) << "the running program's folder is untouched";
}

TEST_F(RecoveryTest, RecoverDiscardAndLater)
{
    const QString crashed = QDir(state.path()).filePath("crashed");
    ASSERT_TRUE(QDir().mkpath(crashed));
    const QString named = writeFile("named.html", "old");
    RecoveryJournal::Entry a;
    a.path = named;
    a.format.lineBreak = "\r\n";
    a.written = QDateTime::currentDateTime().addSecs(-60);
    // Text with a line break and non-ASCII characters, which must come back unchanged.
    a.text = QString("new text\nwith \u00e9 and a NUL \u2400");
    ASSERT_TRUE(RecoveryJournal::writeJournal(crashed + "/1.journal", a));
    RecoveryJournal::Entry b;
    b.untitled = 2;
    b.written = QDateTime::currentDateTime().addSecs(-30);
    b.text = "discard me";
    ASSERT_TRUE(RecoveryJournal::writeJournal(crashed + "/2.journal", b));
    RecoveryJournal::Entry c;
    c.untitled = 3;
    c.written = QDateTime::currentDateTime();
    c.text = "later";
    ASSERT_TRUE(RecoveryJournal::writeJournal(crashed + "/3.journal", c));

    // Fires once OfferRecovery's dialog is running its event loop, sets two choices and accepts.
    QTimer::singleShot(0, [this] {
        QWidget *dialog = topLevel("recovery");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox *>("choice(1)")->setCurrentIndex(1); // Discard
        dialog->findChild<QComboBox *>("choice(2)")->setCurrentIndex(2); // Later
        dialog->findChild<QPushButton *>("recoverok")->click();
    });
    OfferRecovery(*app, main());
    journal->flush();
    ASSERT_EQ(main().openDocuments().size(), 1);
    DocumentWindow *doc = main().openDocuments().first();
    EXPECT_EQ(doc->caption(), named);
    // The recovered document takes its file's name but stays unsaved, and recovering leaves the
    // file itself alone.
    EXPECT_EQ(doc->savedState(), "NO");
    EXPECT_EQ(doc->editor()->text(), a.text);
    EXPECT_EQ(doc->format().lineBreak, "\r\n");
    EXPECT_TRUE(QFile::exists(journal->journalOf(doc))) << "journaled again at once";
    EXPECT_EQ(fileBytes(named), "old") << "recovering writes nothing to the file";

    // Only the entry put off for later remains to offer; the discarded one is gone.
    const auto left = journal->leftBehind();
    ASSERT_EQ(left.size(), 1) << "only the one put off is offered again";
    EXPECT_EQ(left[0].text, "later");
}

/// Copies a running program's journals into a folder of their own, as a program killed now
/// would leave them.
QString leaveBehind(const QString &root, const QStringList &journals)
{
    const QString crashed = QDir(root).filePath("crashed");
    QDir().mkpath(crashed);
    for (const QString &file : journals)
        QFile::copy(file, crashed + "/" + QFileInfo(file).fileName());
    return crashed;
}

TEST_F(RecoveryTest, AnyFileNameReadsBackExactly)
{
    // Names a file system allows: line breaks (one, two in a row, before what looks like a
    // header line), "=", "%", escapes, blanks at the end, letters beyond ASCII.
    const QString folder = QDir(home()).filePath("D");
    // The file "a" in this folder catches a journal path cut short at the line break in a name
    // such as "a\nb.html".
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString a = folder + "/a";
    const QByteArray aBytes = "<P>the file a</P>\n";
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(aBytes) == aBytes.size());
    }
    const QString names[] = {"a\nb.html", "a\n\nlinebreak=cr\nuntitled=9\nb.html", "a\r\nb.html", "100%0A=x.html",
                             "tab\there ", QString::fromUtf8("caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80.htm")};
    for (const QString &name : names) {
        const QString path = folder + "/" + name;
        // Percent-encodes everything but '/', so a failure message shows the name in printable
        // form.
        const QString shown = QString::fromLatin1(path.toUtf8().toPercentEncoding("/"));
        {
            QFile f(path);
            // 12 is the length of "<P>mine</P>\n".
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("<P>mine</P>\n") == 12) << shown.toStdString();
        }
        DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
        ASSERT_NE(doc, nullptr) << shown.toStdString();
        type(doc->editor(), "typed ");
        const QString file = journal->journalOf(doc);
        ASSERT_TRUE(appears(file, "typed <P>mine</P>\n")) << shown.toStdString();
        const auto e = RecoveryJournal::readJournal(file);
        EXPECT_EQ(e->path, path) << shown.toStdString();

        // Killed now: the next start recovers it under its own name, and Save writes there.
        const QString crashed = leaveBehind(state.path(), {file});
        doc->discard();
        settle();
        // Accepts the dialog's default choices, which must recover the document under its own
        // path.
        QTimer::singleShot(0, [this] { topLevel("recovery")->findChild<QPushButton *>("recoverok")->click(); });
        OfferRecovery(*app, main());
        DocumentWindow *back = activeDocument();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->caption(), path) << shown.toStdString();
        EXPECT_EQ(back->editor()->text(), "typed <P>mine</P>\n") << shown.toStdString();
        choose("mnusave");
        EXPECT_EQ(fileBytes(path), "typed <P>mine</P>\n") << shown.toStdString();
        // "a" must keep its bytes, so Save wrote to the full name and not to a shortened one.
        EXPECT_EQ(fileBytes(a), aBytes) << shown.toStdString() << ": another file was written";
        back->discard();
        settle();
        journal->flush();
        // Removes this round's copy, so the next name's recovery offers only its own journal.
        QDir(crashed).removeRecursively();
    }
}

TEST_F(RecoveryTest, ABinaryDocumentComesBackByteForByte)
{
    const QByteArray bytes("GIF\0\r\n\n\r\xFF\x80\r\n\0\n", 14);
    const QString path = writeFile("image.gif", bytes);
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    TextEditor *ed = doc->editor();
    type(ed, "X");
    // The stand-in of a NUL typed in, beside the file's own NUL: a character, not the byte.
    ed->setSelStart(5);
    QTest::sendKeyEvent(QTest::Click, ed, Qt::Key_unknown, QString(QChar(0x2400)), Qt::NoModifier);
    const QString typed = ed->text();
    ASSERT_TRUE(appears(journal->journalOf(doc), typed));
    leaveBehind(state.path(), {journal->journalOf(doc)});
    doc->discard();
    settle();

    QTimer::singleShot(0, [this] { topLevel("recovery")->findChild<QPushButton *>("recoverok")->click(); });
    OfferRecovery(*app, main());
    ASSERT_NE(activeDocument(), nullptr);
    messages->expect(MessageBoxes::Answer::Yes); // the character is saved as UTF-8
    choose("mnusave");
    EXPECT_EQ(fileBytes(path), "X" + bytes.left(4) + "\xE2\x90\x80" + bytes.mid(4));
    // Undo after saving returns to the recovered text, not to the file's original bytes.
    choose("mnuundel");
    EXPECT_EQ(activeDocument()->editor()->text(), typed) << "the recovered text is where undo starts";
}

TEST_F(RecoveryTest, ARecoveredJournalStaysUntilItsTextIsSafeElsewhere)
{
    const QString crashed = QDir(state.path()).filePath("crashed");
    ASSERT_TRUE(QDir().mkpath(crashed));
    const QString path = writeFile("page.html", "old");
    RecoveryJournal::Entry left;
    left.path = path;
    left.written = QDateTime::currentDateTime();
    left.text = "recovered work";
    const QString old = crashed + "/1.journal";
    ASSERT_TRUE(RecoveryJournal::writeJournal(old, left));

    // This program's journals cannot be written: its folder has become a file.
    DocumentWindow *probe = main().NewDocumentWindow();
    // A short-lived document reveals this program's journal folder, which is then replaced by a
    // file of the same name.
    const QString own = QFileInfo(journal->journalOf(probe)).absolutePath();
    probe->discard();
    settle();
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QFile(own).open(QIODevice::WriteOnly));

    QTimer::singleShot(0, [this] { topLevel("recovery")->findChild<QPushButton *>("recoverok")->click(); });
    // The one message expected says journals cannot be written.
    messages->expect(MessageBoxes::Answer::Ok);
    OfferRecovery(*app, main());
    journal->flush();
    settle();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.startsWith("Unsaved work cannot be kept for recovery after a crash: "));
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->editor()->text(), "recovered work");
    // No new journal could be written, so the old journal must stay, and a program started now
    // must not be offered it.
    EXPECT_FALSE(QFile::exists(journal->journalOf(activeDocument())));
    EXPECT_TRUE(QFile::exists(old)) << "the only copy of the text on disk stays";
    EXPECT_TRUE(RecoveryJournal(state.path()).leftBehind().isEmpty())
        << "and is not offered to a program started meanwhile";

    choose("mnusave");
    journal->flush();
    EXPECT_EQ(fileBytes(path), "recovered work");
    // Once Save puts the text in the file, the old journal and its crashed folder are removed.
    EXPECT_FALSE(QFile::exists(old)) << "saved: the file holds the text";
    EXPECT_FALSE(QFileInfo::exists(crashed));
}

/// A place no folder can be made in: below a file.
QString unwritable(const QString &home, const QString &name)
{
    // The open's result is ignored. The empty file stays after QFile closes it, and the returned
    // path lies below it, where no folder can be made.
    QFile file(QDir(home).filePath(name));
    file.open(QIODevice::WriteOnly);
    return file.fileName() + "/recovery";
}

TEST_F(RecoveryTest, WhereJournalsCannotBeWrittenTheyGoToTheNextPlaceAndThatIsSaidOnce)
{
    const QString blocked = unwritable(home(), "state");
    const QString good = QDir(home()).filePath("cache/recovery");
    // Places are tried in the order given, the blocked one first.
    RecoveryJournal fallback({blocked, good});
    fallback.setDelays(50, 200);
    app->recovery = &fallback;
    // Clears the status line so the notice written below can be seen.
    main().setInfo("");

    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "typed work");
    const QString file = fallback.journalOf(doc);
    EXPECT_TRUE(file.startsWith(good + "/")) << file.toStdString();
    ASSERT_TRUE(appears(file, "typed work"));
    settle();
    // The notice names both the place used and the blocked one with its system error text, and no
    // message box is shown.
    EXPECT_EQ(main().info(),
              "Unsaved work is kept for recovery in " + good + ": " + blocked + " cannot be written (Not a directory).");
    EXPECT_TRUE(messages->shown.empty());

    main().setInfo("");
    DocumentWindow *second = main().NewDocumentWindow();
    type(second->editor(), "more");
    ASSERT_TRUE(appears(fallback.journalOf(second), "more"));
    settle();
    // A second document writing to the same fallback produces no second notice.
    EXPECT_EQ(main().info(), "") << "said once";

    // Journals left there are found by the next program, wherever they were written.
    leaveBehind(good, {file});
    // A new journal given the same list finds the journal left under the fallback place.
    const auto left = RecoveryJournal({blocked, good}).leftBehind();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].text, "typed work");
    fallback.flush();
    // The fixture's journal goes back before the local one leaves scope, so the app never points
    // at it afterwards.
    app->recovery = journal.get();
    doc->discard();
    second->discard();
    settle();
}

TEST_F(RecoveryTest, JournalsInTheRuntimeFolderLeaveItPrivateForTheSingleInstanceSocket)
{
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    // Scope guards restore the environment and the umask even if an assertion returns early.
    const auto back = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", old); });
    const mode_t mask = ::umask(022);
    const auto maskBack = qScopeGuard([&] { ::umask(mask); });
    const auto ownFolders = [](const QString &root) {
        return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    };

    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString folder = PrivateFolder::runtimePath();
    {
        RecoveryJournal there({folder + "/recovery"});
        // Constructing a journal here creates exactly one folder of its own under recovery.
        EXPECT_EQ(ownFolders(folder + "/recovery").size(), 1);
        QString why;
        // The runtime folder can still be made private afterwards, so the journals left it so.
        EXPECT_TRUE(PrivateFolder::make(folder, &why)) << why.toStdString();
    }

    // Somebody else's folder in its place is not used for journals either.
    QTemporaryDir other;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(other.path()));
    const QString open = other.path() + "/tavro32";
    ASSERT_TRUE(QDir().mkdir(open));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    RecoveryJournal refused({PrivateFolder::runtimePath() + "/recovery"});
    EXPECT_TRUE(ownFolders(open + "/recovery").isEmpty());
}

TEST_F(RecoveryTest, WhenNoPlaceCanBeWrittenAMessageSaysSoOnce)
{
    const QString first = unwritable(home(), "state");
    RecoveryJournal nowhere({first, unwritable(home(), "cache")});
    nowhere.setDelays(50, 200);
    app->recovery = &nowhere;

    messages->expect(MessageBoxes::Answer::Ok);
    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "typed work");
    // Waits for the journal's write attempts to fail before the second document types.
    QTest::qWait(300);
    DocumentWindow *second = main().NewDocumentWindow();
    type(second->editor(), "more");
    QTest::qWait(300);
    settle();
    ASSERT_EQ(messages->shown.size(), 1u) << "said once";
    // Checks the whole box: text naming the first place and its error, OK only, and an exclamation
    // icon.
    EXPECT_EQ(messages->shown[0],
              (ScriptedMessageBoxes::Shown{"Unsaved work cannot be kept for recovery after a crash: " + first
                                               + " cannot be written (Not a directory), and no other folder can. "
                                                 "Save your documents to keep your work.",
                                           MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation, ""}));
    app->recovery = journal.get();
    doc->discard();
    second->discard();
    settle();
}

TEST_F(RecoveryTest, AFolderThatCannotBeWrittenAnyMoreIsLeftForTheNextPlace)
{
    const QString a = QDir(home()).filePath("a"), b = QDir(home()).filePath("b");
    RecoveryJournal moving({a, b});
    moving.setDelays(50, 200);
    app->recovery = &moving;
    main().setInfo("");

    DocumentWindow *doc = main().NewDocumentWindow();
    type(doc->editor(), "first ");
    const QString before = moving.journalOf(doc);
    ASSERT_TRUE(before.startsWith(a + "/"));
    ASSERT_TRUE(appears(before, "first "));
    // The folder goes (a cleaner at work) and a file takes its name.
    const QString folder = QFileInfo(before).absolutePath();
    // The folder is removed and a file takes its name, so the next write cannot go there.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile(folder).open(QIODevice::WriteOnly));

    type(doc->editor(), "second");
    // Polls up to two seconds for the journal to move under b.
    for (int i = 0; i < 200 && !moving.journalOf(doc).startsWith(b + "/"); ++i)
        QTest::qWait(10);
    const QString after = moving.journalOf(doc);
    EXPECT_TRUE(after.startsWith(b + "/")) << after.toStdString();
    // The journal in the new place holds the latest text, not only what was typed after the move.
    EXPECT_TRUE(appears(after, "first second")) << "the latest text, at once";
    settle();
    EXPECT_EQ(main().info(),
              "Unsaved work is kept for recovery in " + b + ": " + a + " cannot be written (Not a directory).");
    EXPECT_TRUE(messages->shown.empty());
    moving.flush();
    app->recovery = journal.get();
    doc->discard();
    settle();
}

TEST_F(RecoveryTest, AJournalOfTheFirstFormIsStillRecovered)
{
    const QString crashed = QDir(state.path()).filePath("crashed");
    ASSERT_TRUE(QDir().mkpath(crashed));
    const QString path = QDir(home()).filePath("old page.html");
    QFile f(crashed + "/1.journal");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first form: a header line, key=value lines, a blank line, then the text. The text has a
    // blank line of its own, which must be kept.
    f.write("TAVRO32 JOURNAL 1\npath=" + path.toUtf8()
            + "\nuntitled=3\nencoding=windows-1252\nbom=0\nlinebreak=crlf\nwritten=2024-05-06T07:08:09.010\n\n"
              "caf\xC3\xA9\n\n<P>");
    f.close();
    const auto left = journal->leftBehind();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].path, path);
    EXPECT_EQ(left[0].untitled, 3);
    EXPECT_EQ(left[0].format.encoding, TextFormat::Encoding::Windows1252);
    // "windows-1252" reads as Windows1252, and "crlf" as "\r\n".
    EXPECT_EQ(left[0].format.lineBreak, "\r\n");
    EXPECT_EQ(left[0].written, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));
    // The text reads as UTF-8 although the entry's encoding is windows-1252.
    EXPECT_EQ(left[0].text, QString::fromUtf8("caf\xC3\xA9\n\n<P>"));
}

TEST_F(RecoveryTest, SavingARecoveredDocumentAsksWhenItsFileWasReplacedMeanwhile)
{
    const QString path = writeFile("page.html", "<P>v1</P>");
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    type(doc->editor(), "mine ");
    ASSERT_TRUE(appears(journal->journalOf(doc), "mine <P>v1</P>"));
    leaveBehind(state.path(), {journal->journalOf(doc)});
    doc->discard();
    settle();

    // Before the next start another program puts new text in place, of the same size and time.
    struct stat old = {};
    // Both versions are 9 bytes. utimensat copies the old access and modification times onto the
    // new file before rename swaps it in, so size and time cannot show the change.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &old), 0);
    const QString fresh = writeFile("page.new", "<P>v2</P>");
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(fresh).constData(), times, 0), 0);
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);

    QTimer::singleShot(0, [this] { topLevel("recovery")->findChild<QPushButton *>("recoverok")->click(); });
    OfferRecovery(*app, main());
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->caption(), path);
    // No refuses to overwrite, so the other program's text stays in the file.
    messages->expect(MessageBoxes::Answer::No);
    choose("mnusave");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.contains("has been changed by another program"));
    EXPECT_EQ(fileBytes(path), "<P>v2</P>");
}

/// The journal as the program has it, with its own delays.
class RecoveryInRealTimeTest : public RunningAppFixture
{
protected:
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        journal = std::make_unique<RecoveryJournal>(state.path());
        app->recovery = journal.get();
    }
    void TearDown() override
    {
        app->recovery = nullptr;
        RunningAppFixture::TearDown();
        journal.reset();
    }
    QTemporaryDir state;
    std::unique_ptr<RecoveryJournal> journal;
};

TEST_F(RecoveryInRealTimeTest, SteadyTypingIsOnDiskWithinFiveSecondsOfEachKey)
{
    // A short page, and a page of one 2 MB line (held in pieces), typed into at the same time,
    // one key a second: before each key, every key typed more than five seconds ago is in the
    // journal (with a little time for the writer's thread).
    QByteArray line;
    // 2 << 20 is 2097152 bytes, built from 13-byte pieces.
    while (line.size() < (2 << 20))
        line += "<td>cell</td>";
    const struct
    {
        const char *name;
        QByteArray bytes;
    } pages[] = {{"short.html", "<P>page</P>\n"}, {"long.html", line + "\n"}};
    std::vector<DocumentWindow *> docs;
    for (const auto &p : pages) {
        DocumentWindow *doc = OpenDocumentFile(*app, main(), writeFile(p.name, p.bytes));
        ASSERT_NE(doc, nullptr);
        // Caret at the start, so the keys go before the page and the journal's text begins with
        // them.
        doc->editor()->setSelStart(0);
        docs.push_back(doc);
    }
    const QString keys = "abcdefghi";
    constexpr qint64 kLatest = 5000, kSlack = 1000;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> typedAt;
    // One pass more than there are keys, so the last pass only checks.
    for (qsizetype k = 0; k <= keys.size(); ++k) {
        const qint64 now = clock.elapsed();
        // Counts keys typed at least 6000 ms ago. With a key each second from 0, at 7000 ms two
        // keys are due.
        const auto due = std::count_if(typedAt.begin(), typedAt.end(), [&](qint64 t) { return t <= now - kLatest - kSlack; });
        for (DocumentWindow *doc : docs) {
            const auto e = RecoveryJournal::readJournal(journal->journalOf(doc));
            qsizetype held = 0;
            // held is how many leading keys the journal text already has. A missing journal counts
            // as none.
            while (e && held < keys.size() && held < e->text.size() && e->text[held] == keys[held])
                ++held;
            EXPECT_GE(held, due) << doc->caption().toStdString() << " at " << now << " ms, keys at "
                                 << ::testing::PrintToString(typedAt);
        }
        if (k == keys.size())
            break;
        for (DocumentWindow *doc : docs)
            type(doc->editor(), keys.mid(k, 1));
        typedAt.push_back(clock.elapsed());
        QTest::qWait(1000);
    }
    for (std::size_t i = 0; i < docs.size(); ++i) {
        const QString expected = keys + QString::fromLatin1(pages[i].bytes);
        bool written = false;
        // Up to 60 waits of 100 ms for the full text.
        for (int wait = 0; wait < 60 && !written; ++wait) {
            const auto e = RecoveryJournal::readJournal(journal->journalOf(docs[i]));
            written = e && e->text == expected;
            if (!written)
                QTest::qWait(100);
        }
        EXPECT_TRUE(written) << pages[i].name << ": the whole text soon after the last key";
    }
}

// Built on AppFixture, which lets the test start the program itself with start().
class RecoveryAtStartTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        journal = std::make_unique<RecoveryJournal>(state.path());
        app->recovery = journal.get();
    }
    void TearDown() override
    {
        app->recovery = nullptr;
        AppFixture::TearDown();
        journal.reset();
    }
    QTemporaryDir state;
    std::unique_ptr<RecoveryJournal> journal;
};

TEST_F(RecoveryAtStartTest, OfferedBeforeTheToolViewAndTheFileToOpen)
{
    const QString crashed = QDir(state.path()).filePath("crashed");
    ASSERT_TRUE(QDir().mkpath(crashed));
    RecoveryJournal::Entry e;
    e.untitled = 1;
    e.written = QDateTime::currentDateTime();
    e.text = "typed before the crash";
    ASSERT_TRUE(RecoveryJournal::writeJournal(crashed + "/1.journal", e));
    // The stored settings show the tool box, turn word wrap on and set a 17-point bold font.
    storePlacement({{"Window Options", "Tools", "TOOL BOX"}, {"Window Options", "Textwrap", "True"},
                    {"Window Font", "Size", "17"}, {"Window Font", "Bold", "True"}});
    const QString page = writeFile("page.html", "<P>");

    bool offered = false, toolBoxShown = true;
    qsizetype documentsOpen = -1;
    // Runs while start() has the recovery dialog open and records what exists at that moment.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = topLevel("recovery");
        ASSERT_NE(dialog, nullptr);
        offered = true;
        QWidget *toolBox = main().toolViews().toolBoxWindow();
        toolBoxShown = toolBox && toolBox->isVisible();
        documentsOpen = main().openDocuments().size();
        dialog->findChild<QPushButton *>("recoverok")->click();
    });
    start(page);
    ASSERT_TRUE(offered);
    EXPECT_FALSE(toolBoxShown) << "the tool box comes after the question";
    EXPECT_EQ(documentsOpen, 0) << "and so does the file named at start";
    ASSERT_NE(main().toolViews().toolBoxWindow(), nullptr);
    EXPECT_TRUE(main().toolViews().toolBoxWindow()->isVisible());
    // Two documents: the recovered untitled one and the file named at start.
    ASSERT_EQ(main().openDocuments().size(), 2);
    // The stored font and word wrap, restored after the question, reach the recovered document.
    for (DocumentWindow *doc : main().openDocuments()) {
        EXPECT_EQ(doc->editor()->font().pointSizeF(), 17) << doc->caption().toStdString();
        EXPECT_TRUE(doc->editor()->font().bold()) << doc->caption().toStdString();
        EXPECT_EQ(doc->editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth) << doc->caption().toStdString();
    }
    journal->flush();
}

} // namespace
} // namespace tavro::test
