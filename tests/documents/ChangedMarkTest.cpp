#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tools/SearchReplace.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Kind = ScriptedCommonDialogs::Kind;

/// The main window's title while a maximized document is active: the frame's caption, then the
/// document's in brackets (the multiple-document convention).
QString mainTitle(const QString &documentTitle)
{
    return QStringLiteral(" TAVRO-32   - [") + documentTitle + u']';
}

class ChangedMarkTest : public RunningAppFixture
{
protected:
    DocumentWindow *open(const QString &name, const QByteArray &bytes)
    {
        path = writeFile(name, bytes);
        DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    /// The Window menu's entry for the document, as the menu lists it.
    QString windowEntry(int n)
    {
        emit main().menu("mnuview")->aboutToShow();
        for (QAction *a : main().menu("mnuview")->actions())
            if (a->text().startsWith(QStringLiteral("&%1 ").arg(n)))
                return a->text().mid(3);
        return "<none>";
    }
    /// Every place the mark shows: the document's title, its Window menu entry, the main window's title.
    void expectMarked(DocumentWindow *doc, bool marked, const std::string &when)
    {
        const QString mark = marked ? "*" : "";
        EXPECT_EQ(doc->isMarkedChanged(), marked) << when;
        EXPECT_EQ(doc->windowTitle(), doc->caption() + mark) << when;
        EXPECT_EQ(windowEntry(1), doc->caption() + mark) << when;
        EXPECT_EQ(main().windowTitle(), mainTitle(doc->caption() + mark)) << when;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(activeEditor(), k, m); }
    QString path;
};

TEST_F(ChangedMarkTest, TypingMarksAndUndoingBackOrSavingClears)
{
    // A file people write: CR LF line breaks, a path with blanks.
    DocumentWindow *doc = open("my page.html", "<p>one</p>\r\n<p>two</p>\r\n");
    expectMarked(doc, false, "just opened");
    EXPECT_EQ(doc->caption(), path) << "the caption stays the path";

    activeEditor()->setSelStart(3);
    type(activeEditor(), "xy");
    expectMarked(doc, true, "typed");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(activeEditor()->text(), "<p>one</p>\n<p>two</p>\n");
    expectMarked(doc, false, "undone back to the file's text");
    EXPECT_EQ(doc->savedState(), "NO") << "the described saved state is untouched: Close still asks";
    key(Qt::Key_Y, Qt::ControlModifier);
    expectMarked(doc, true, "redone");

    choose("mnusave");
    expectMarked(doc, false, "saved");
    EXPECT_EQ(fileBytes(path), "<p>xyone</p>\r\n<p>two</p>\r\n");
    key(Qt::Key_Z, Qt::ControlModifier);
    expectMarked(doc, true, "undone past the save: no longer the file's text");
    key(Qt::Key_Y, Qt::ControlModifier);
    expectMarked(doc, false, "redone to the saved text");
}

TEST_F(ChangedMarkTest, RevertAndTheCommandsThatInsertTags)
{
    DocumentWindow *doc = open("page.html", "abc");
    activeEditor()->select(0, 3);
    choose("mnutb"); // Bold wraps the selection
    EXPECT_NE(activeEditor()->text(), "abc");
    expectMarked(doc, true, "a tag inserted");
    key(Qt::Key_Z, Qt::ControlModifier);
    expectMarked(doc, false, "the insertion undone");
    type(activeEditor(), "x");
    messages->expect(Answer::Yes);
    choose("mnurevert");
    EXPECT_EQ(messages->shown.back().text, "Revert to last saved version?");
    EXPECT_EQ(activeEditor()->text(), "abc");
    expectMarked(doc, false, "reverted");
}

TEST_F(ChangedMarkTest, ChangeAllIsOneEditAwayFromTheSavedText)
{
    DocumentWindow *doc = open("page.html", "cat cat\r\ncat\r\n");
    choose("mnufc");
    auto *dialog = topLevel("changeform");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit *>("Text1")->setText("cat");
    dialog->findChild<QLineEdit *>("Text2")->setText("dog");
    dialog->findChild<QCheckBox *>("SSCheck2")->click();
    messages->expect(Answer::No);
    dialog->findChild<QAbstractButton *>("Command3D4")->click();
    settle();
    EXPECT_EQ(activeEditor()->text(), "dog dog\ndog\n");
    expectMarked(doc, true, "changed all");
    activeEditor()->setFocus();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(activeEditor()->text(), "cat cat\ncat\n");
    expectMarked(doc, false, "one undo takes back Change All");
}

TEST_F(ChangedMarkTest, LongLineHeldInPieces)
{
    // A minified page: one line many pieces long.
    QString line;
    for (int i = 0; i < 2000; ++i)
        line += QStringLiteral("<b>%1</b>").arg(i);
    DocumentWindow *doc = open("min.html", line.toUtf8());
    ASSERT_GT(activeEditor()->document()->blockCount(), 10) << "held in pieces";
    expectMarked(doc, false, "opened");
    // Edits in the middle of a piece, at a piece's edge and a deletion across pieces.
    activeEditor()->setSelStart(5000);
    type(activeEditor(), "abc");
    activeEditor()->setSelStart(TextEditor::kPieceLength);
    key(Qt::Key_Return);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    activeEditor()->select(900, 3000);
    key(Qt::Key_Delete);
    // A removal from a piece's start to past its end: the block left there needs its mark put right.
    const int pieceStart = activeEditor()->textPosition(activeEditor()->document()->findBlockByNumber(3).position());
    activeEditor()->select(pieceStart, 1500);
    key(Qt::Key_Delete);
    expectMarked(doc, true, "edited");
    settle(); // piece marks the edits left wrong are put right after them, in their undo steps
    ASSERT_NE(activeEditor()->text(), line);
    for (int i = 0; i < 20 && activeEditor()->document()->isUndoAvailable(); ++i) {
        key(Qt::Key_Z, Qt::ControlModifier);
        settle();
    }
    EXPECT_EQ(activeEditor()->text(), line);
    expectMarked(doc, false, "every edit undone");
}

TEST_F(ChangedMarkTest, TextsThatAreNoFilesTextAreMarked)
{
    // A template gives an untitled, unsaved document: nothing to be equal to.
    DocumentWindow *tmpl = open("letter.ttm", "<HTML>template");
    ASSERT_EQ(tmpl->caption(), "Untitled");
    EXPECT_TRUE(tmpl->isMarkedChanged());
    EXPECT_EQ(tmpl->windowTitle(), "Untitled*");
    EXPECT_EQ(main().windowTitle(), mainTitle("Untitled*"));

    // The main window's title follows the active document.
    DocumentWindow *fresh = main().NewDocumentWindow();
    EXPECT_FALSE(fresh->isMarkedChanged());
    EXPECT_EQ(fresh->windowTitle(), "Untitled");
    EXPECT_EQ(main().windowTitle(), mainTitle("Untitled"));
    type(fresh->editor(), "a");
    EXPECT_EQ(main().windowTitle(), mainTitle("Untitled*"));

    // Saved under a name: caption and title follow.
    const QString named = home() + "/new page.html";
    dialogs->expect(Kind::Save, named);
    choose("mnusave");
    EXPECT_EQ(fresh->caption(), named);
    EXPECT_EQ(fresh->windowTitle(), named);
    EXPECT_EQ(main().windowTitle(), mainTitle(named));
    main().activateDocument(tmpl);
    EXPECT_EQ(main().windowTitle(), mainTitle("Untitled*"));
}

TEST_F(ChangedMarkTest, CloseStillAsksWithTheCaptionAlone)
{
    DocumentWindow *doc = open("a b.html", "x");
    type(activeEditor(), "y");
    messages->expect(Answer::Cancel);
    choose("mnuclos");
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().text, "Save " + path + " before closing?");
    EXPECT_FALSE(doc->isClosed());
}

} // namespace
} // namespace tavro::test
