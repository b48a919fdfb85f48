/*
 * Checks the TextSearch routines against the active document and the main window's scratch editor.
 * It covers case-insensitive find and count, selecting a tag by name from a start offset, and what
 * happens when nothing is found.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tools/TextSearch.h"

#include <QPlainTextEdit>

namespace tavro::test {
namespace {

class TextSearchTest : public RunningAppFixture
{
protected:
};

TEST_F(TextSearchTest, RoutinesOnTheDocumentAndTheScratchText)
{
    EXPECT_EQ(TextSearch::FindInDocument(*app, "x", 0), -1) << "no document";

    TextEditor *ed = openDocument("<P>one</p> <A HREF=x>two <b");
    // Counting ignores case: "<p" matches "<P>" but not "</p>".
    EXPECT_EQ(TextSearch::CountInDocument(*app, "<p"), 1);
    EXPECT_EQ(TextSearch::CountInDocument(*app, "</P>"), 1);

    // The match at offset 3 is also selected in the editor.
    EXPECT_EQ(TextSearch::FindInDocument(*app, "ONE", 0), 3);
    EXPECT_EQ(ed->selText(), "one");
    ed->select(1, 1);
    EXPECT_EQ(TextSearch::FindInDocument(*app, "three", 0), -1);
    EXPECT_EQ(ed->selStart(), 1) << "not found: the selection stays";

    ed->setSelStart(0);
    TextSearch::SelectTagInDocument(*app, "a", 0);
    EXPECT_EQ(ed->selText(), "<A HREF=x>");
    ed->setSelStart(0);
    // Starting at 4, past "<P>", the first tag of any name is "</p>" at 6.
    TextSearch::SelectTagInDocument(*app, "", 4);
    EXPECT_EQ(ed->selText(), "</p>") << "an empty name finds any tag";
    ed->setSelStart(0);
    TextSearch::SelectTagInDocument(*app, "b", 0);
    EXPECT_EQ(ed->selText(), "<") << "no > after it: only the <";
    ed->setSelStart(0);
    TextSearch::SelectTagInDocument(*app, "table", 0);
    // An absent tag leaves an empty selection.
    EXPECT_EQ(ed->selLength(), 0);

    QPlainTextEdit *scratch = main().fontHolder();
    scratch->setPlainText("x <I>y</I>");
    // "/i" names the end tag, found in the scratch text regardless of case.
    TextSearch::SelectTagInScratch(*app, "/i", 0);
    EXPECT_EQ(scratch->textCursor().selectedText(), "</I>");
}

} // namespace
} // namespace tavro::test
