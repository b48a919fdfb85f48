/*
 * Tests the status panel's column label, which reads "Col N" for a caret and "Sel N" for a
 * selection, and is empty without a document. The fixture opens the given bytes as a file, then
 * drives the editor with key clicks. Each test reads the line and column label texts after each
 * step.
 */
#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace tavro::test {
namespace {

class StatusColumnTest : public RunningAppFixture
{
protected:
    QString ln() { return main().statusPanel()->lineLabel()->text(); }
    QString col() { return main().statusPanel()->columnLabel()->text(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(ed, k, m); }
    void open(const QByteArray &bytes)
    {
        // The bytes are written to a file and opened through the app. Activating the main window
        // and focusing the editor lets the QTest key clicks below reach it.
        DocumentWindow *doc = OpenDocumentFile(*app, main(), writeFile("a page.html", bytes));
        ASSERT_NE(doc, nullptr);
        ed = doc->editor();
        QApplication::setActiveWindow(&main());
        ed->setFocus();
    }
    // Set by open; stays null until a document is opened.
    TextEditor *ed = nullptr;
};

TEST_F(StatusColumnTest, ColumnBesideTheLineSelectionSizeInItsPlace)
{
    EXPECT_EQ(col(), "") << "nothing to count without a document";
    open("ab\tcd\r\nxyz\r\n");
    EXPECT_EQ(col(), "Col 1");
    EXPECT_EQ(ln(), "1");
    key(Qt::Key_End);
    EXPECT_EQ(col(), "Col 6") << "a tab is one character";
    key(Qt::Key_Down);
    EXPECT_EQ(ln(), "2");
    EXPECT_EQ(col(), "Col 4");
    key(Qt::Key_Home);
    EXPECT_EQ(col(), "Col 1");
    key(Qt::Key_Right);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(ln(), "") << "the line stays empty while text is selected, as ever";
    EXPECT_EQ(col(), "Sel 1");
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(col(), "Sel 5") << "a line break counts as one";
    key(Qt::Key_Left);
    EXPECT_EQ(ln(), "1");
    ASSERT_LT(ed->selStart(), 6);
    EXPECT_EQ(col(), "Col " + QString::number(ed->selStart() + 1));
    ed->setSelStart(1);
    // The caret at 1 moves two characters to 3, shown as Col 4.
    type(ed, "x\t");
    EXPECT_EQ(col(), "Col 4");
    // The text is now 7 + 1 + 3 + 1 characters, counting both line breaks, which gives 12.
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(col(), "Sel 12");
}

TEST_F(StatusColumnTest, ALongLineInPiecesCountsFromItsStart)
{
    // 800 pieces of 8 characters make a 6400-character line, so its end is Col 6401.
    QByteArray line;
    for (int i = 0; i < 800; ++i)
        line += "<i>" + QByteArray::number(i % 10) + "</i>"; // 8 characters each
    open("<p>\r\n" + line + "\r\nend");
    ASSERT_GT(ed->document()->blockCount(), 6) << "held in pieces";
    key(Qt::Key_Down);
    EXPECT_EQ(ln(), "2");
    EXPECT_EQ(col(), "Col 1");
    key(Qt::Key_End);
    EXPECT_EQ(col(), "Col 6401") << "without wrapping End goes to the line's end, past its pieces";
    key(Qt::Key_Home);
    EXPECT_EQ(col(), "Col 1");
    ed->setSelStart(ed->charFromLine(2) - 1);
    EXPECT_EQ(col(), "Col 6401");
    // Each piece's edges: the first character of a piece after the first counts on.
    for (const int column : {1, TextEditor::kPieceLength, TextEditor::kPieceLength + 1, 3 * TextEditor::kPieceLength + 7}) {
        ed->setSelStart(ed->charFromLine(1) + column - 1);
        EXPECT_EQ(col(), "Col " + QString::number(column)) << column;
        EXPECT_EQ(ln(), "2") << column;
    }
    key(Qt::Key_Right);
    EXPECT_EQ(col(), "Col " + QString::number(3 * TextEditor::kPieceLength + 8));
    type(ed, "xy");
    EXPECT_EQ(col(), "Col " + QString::number(3 * TextEditor::kPieceLength + 10));
    // "end" has three characters, so the caret at its end is Col 4, and Shift+Home selects 3.
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ln(), "3");
    EXPECT_EQ(col(), "Col 4");
    key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(col(), "Sel 3");
}

TEST_F(StatusColumnTest, EachDocumentSaysItsOwn)
{
    open("abc");
    key(Qt::Key_End);
    DocumentWindow *first = activeDocument();
    // The new document's caret shows Col 1. Activating the first document again restores its own
    // Col 4.
    DocumentWindow *second = main().NewDocumentWindow();
    EXPECT_EQ(col(), "Col 1");
    main().activateDocument(first);
    EXPECT_EQ(col(), "Col 4");
    main().activateDocument(second);
    second->close();
    first->close();
    EXPECT_EQ(col(), "") << "no document, no column";
}

} // namespace
} // namespace tavro::test
