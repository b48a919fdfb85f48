/*
 * Checks the preference that reopens the documents of the last session at start. It covers the
 * default of off, files reopened at their carets with the active one in front, missing files
 * reported, and a crash between runs. Each test runs several starts of the program: exitProgram
 * ends a run through mnuexit, startAgain builds a new application on the same home directory, and
 * the test then calls start. tickPreference sets the check box through the Prefbox dialog and
 * confirms with OK.
 */
#include "support/AppFixture.h"

#include "app/LastSession.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "documents/Recovery.h"
#include "platform/TextEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;

class LastSessionTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        storePlacement();
        // Tests write their pages under "my pages", so the directory must exist first.
        QDir(home()).mkpath("my pages");
    }
    void TearDown() override
    {
        // The crash test's journal is a local of the test body and is gone by TearDown; clearing
        // the pointer keeps the fixture's teardown from reaching it.
        if (app)
            app->recovery = nullptr;
        AppFixture::TearDown();
    }
    /// Ends the program as the user does (Exit), with these answers to its questions.
    void exitProgram()
    {
        choose("mnuexit");
        ASSERT_EQ(endCalls, 1) << "the program ended";
    }
    /// A new start of the program on the same program directory.
    void startAgain(RecoveryJournal *journal = nullptr)
    {
        // Every scripted answer must have been used by the run that ends here.
        EXPECT_EQ(messages->pending(), 0u);
        app.reset();
        settle();
        // endCalls is reset so the next exitProgram counts only the new run's end.
        endCalls = 0;
        makeApplication();
        app->recovery = journal;
    }
    void tickPreference(bool on)
    {
        choose("mnupref");
        QWidget *prefs = topLevel("Prefbox");
        ASSERT_NE(prefs, nullptr);
        auto *box = prefs->findChild<QCheckBox *>("lastsession");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Open the documents of the last session at start");
        // The box is clicked only when its state differs, so asking for the state it already has
        // changes nothing.
        if (box->isChecked() != on)
            box->click();
        prefs->findChild<QPushButton *>("Command2")->click(); // OK
        settle();
    }
    QStringList openCaptions()
    {
        QStringList captions;
        for (DocumentWindow *doc : main().openDocuments())
            captions << doc->caption();
        return captions;
    }
};

TEST_F(LastSessionTest, OffByDefaultAndThenNothingIsKept)
{
    start();
    choose("mnupref");
    QWidget *prefs = topLevel("Prefbox");
    ASSERT_NE(prefs, nullptr);
    EXPECT_FALSE(prefs->findChild<QCheckBox *>("lastsession")->isChecked());
    prefs->findChild<QPushButton *>("Command1")->click(); // Cancel
    settle();
    OpenDocumentFile(*app, main(), writeFile("page.html", "x"));
    exitProgram();
    // With the preference off, exiting writes no session file.
    EXPECT_FALSE(QFile::exists(LastSession::filePath(*app)));
    startAgain();
    start();
    EXPECT_TRUE(main().openDocuments().isEmpty()) << "the described start opens none";
}

TEST_F(LastSessionTest, TheDocumentsComeBackEachAtItsCaretTheActiveOneInFront)
{
    start();
    tickPreference(true);
    EXPECT_EQ(setting("Startup", "Last Session"), "Yes");
    const QString a = writeFile("my pages/first page.html", "<p>one</p>\r\n<p>two</p>\r\n");
    const QString b = writeFile("my pages/second page.htm", "<b>bold</b>");
    const QString gone = writeFile("my pages/to be deleted.html", "soon gone");
    const QString gone2 = writeFile("my pages/also gone.html", "soon gone");
    const QString c = writeFile("my pages/third.html", "c");
    // Opening order is a, gone, b, c, gone2, then an untitled window, so index 0 is a and index 2
    // is b.
    for (const QString &path : {a, gone, b, c, gone2})
        ASSERT_NE(OpenDocumentFile(*app, main(), path), nullptr);
    main().NewDocumentWindow(); // untitled: nothing to reopen
    main().openDocuments()[0]->editor()->setSelStart(14);
    main().openDocuments()[2]->editor()->setSelStart(3);
    // b is made active so the restart must bring it to the front, though c was opened after it.
    main().activateDocument(main().openDocuments()[2]);
    exitProgram();

    QFile::remove(gone);
    QFile::remove(gone2);
    startAgain();
    messages->expect(Answer::Ok);
    start();
    EXPECT_EQ(openCaptions(), (QStringList{a, b, c}));
    ASSERT_EQ(messages->shown.size(), 1u);
    // The missing files are named in one message, one per line, in their opening order.
    EXPECT_EQ(messages->shown[0].text, "These documents of the last session were not found:\n" + gone + "\n" + gone2);
    EXPECT_EQ(messages->shown[0].icon, MessageBoxes::Icon::Exclamation);
    EXPECT_EQ(messages->shown[0].buttons, MessageBoxes::Buttons::Ok);
    EXPECT_EQ(activeDocument()->caption(), b) << "the active one in front, not the last opened";
    EXPECT_EQ(activeEditor()->selStart(), 3) << "where the caret was";
    EXPECT_EQ(main().openDocuments()[0]->editor()->selStart(), 14);
    // The file's CRLF breaks come back as "\n", and the reloaded document counts as saved and
    // unchanged.
    EXPECT_EQ(main().openDocuments()[0]->editor()->text(), "<p>one</p>\n<p>two</p>\n");
    EXPECT_EQ(main().openDocuments()[0]->savedState(), "YES");
    EXPECT_FALSE(main().openDocuments()[0]->isMarkedChanged());

    // A file made shorter meanwhile: the caret goes to its end.
    main().openDocuments()[2]->close();
    exitProgram();
    // b is rewritten to two characters, so its stored caret 3 ends up at 2. a is removed, which
    // gives the singular message.
    writeFile("my pages/second page.htm", "ab");
    QFile::remove(a);
    startAgain();
    messages->expect(Answer::Ok);
    start();
    EXPECT_EQ(openCaptions(), QStringList{b});
    EXPECT_EQ(messages->shown.back().text, "This document of the last session was not found:\n" + a);
    EXPECT_EQ(activeEditor()->selStart(), 2);
}

TEST_F(LastSessionTest, ACrashInBetweenKeepsTheLastSessionAndTheRecoveryOfferGoesFirst)
{
    QTemporaryDir state;
    auto journal = std::make_unique<RecoveryJournal>(state.path());
    journal->setDelays(10, 50);
    app->recovery = journal.get();
    start();
    tickPreference(true);
    const QString a = writeFile("my pages/a page.html", "saved text");
    const QString b = writeFile("my pages/b page.html", "bbb");
    OpenDocumentFile(*app, main(), a);
    OpenDocumentFile(*app, main(), b);
    exitProgram();

    // The next run changes a without saving and is killed: its journal stays, the session
    // file is the one of the run before.
    startAgain(journal.get());
    start();
    ASSERT_EQ(openCaptions(), (QStringList{a, b}));
    DocumentWindow *doc = main().openDocuments()[0];
    // The caret goes after "saved", so typing gives "savedunsaved  text".
    doc->editor()->setSelStart(5);
    type(doc->editor(), "unsaved ");
    // Waits up to 300 rounds of 10 ms for the changed document's journal file to exist.
    for (int i = 0; i < 300 && (journal->journalOf(doc).isEmpty() || !QFile::exists(journal->journalOf(doc))); ++i)
        QTest::qWait(10);
    journal->flush();
    const QString crashed = QDir(state.path()).filePath("crashed");
    ASSERT_TRUE(QDir().mkpath(crashed));
    // A copy of that journal is placed under "crashed" as 1.journal before the run is torn down.
    ASSERT_TRUE(QFile::copy(journal->journalOf(doc), crashed + "/1.journal"));
    // b is closed before the crash. The expected captions still list b, from the session file of
    // the earlier run.
    main().openDocuments()[1]->close();
    journal->flush();
    app->recovery = nullptr;
    // discard closes each window without questions or an exit, and recovery is cleared first.
    for (DocumentWindow *d : main().openDocuments())
        d->discard(); // what a crash leaves: no exit, no questions
    journal.reset();

    // A fresh journal on the same state directory stands for the next run.
    journal = std::make_unique<RecoveryJournal>(state.path());
    startAgain(journal.get());
    bool offeredFirst = false;
    // The zero-delay timer runs once start turns the event loop. It records whether any document
    // was open when the recovery dialog appeared, then clicks recoverok.
    QTimer::singleShot(0, [this, &offeredFirst] {
        QWidget *dialog = topLevel("recovery");
        ASSERT_NE(dialog, nullptr);
        offeredFirst = main().openDocuments().isEmpty();
        dialog->findChild<QPushButton *>("recoverok")->click(); // recover it
    });
    start();
    EXPECT_TRUE(offeredFirst) << "the recovery offer comes before the session's documents";
    EXPECT_EQ(openCaptions(), (QStringList{a, b})) << "one window for the recovered document";
    DocumentWindow *recovered = main().openDocuments()[0];
    // "saved text" with "unsaved " typed at caret 5 gives this text, and it counts as changed
    // because it was never saved.
    EXPECT_EQ(recovered->editor()->text(), "savedunsaved  text") << "the recovered text, not the file's";
    EXPECT_TRUE(recovered->isMarkedChanged());
}

} // namespace
} // namespace tavro::test
