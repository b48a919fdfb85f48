/*
 * Tests the pure text transforms (line breaks, paragraph marks, blank-line collapsing, tag and
 * frame removal) and the menu commands that apply them. Tag removal and paragraph marks are
 * compared with slow step-by-step reference routines over fixed and seeded random inputs, so the
 * fast versions must match on text and, for removal, on last deletion offset and count. The
 * command tests drive menus through the running-app fixture with scripted message-box answers,
 * then check the text, the undo steps and the saved state.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tools/TextTransforms.h"

#include <QRandomGenerator>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
namespace TT = TextTransforms;

/// Tag removal done the slow way: one tag at a time, searching again from the start.
TT::Removal slowRemoval(QString t, const QString &name, TT::LoneBracket lone, qsizetype limit = -1)
{
    // Because each pass searches again from 0, tags formed by an earlier removal are caught too.
    // For example, "<fr<frame>ame>x" with name "frame" first loses "<frame>" at 3, leaving
    // "<frame>x", then loses that at 0, giving "x" with 2 deletions and lastDeletion 0.
    TT::Removal r;
    // A negative limit means no limit; a limit of 1 stops after the first removal.
    while (limit < 0 || r.deletions < limit) {
        const qsizetype p = t.indexOf('<' + name, 0, Qt::CaseInsensitive);
        if (p < 0)
            break;
        const qsizetype k = t.indexOf('>', p);
        if (k < 0) {
            if (lone == TT::LoneBracket::Stop)
                break;
            // A '<' with no '>' after it is removed alone under Delete, and it still counts as a
            // deletion.
            t.remove(p, 1);
        } else {
            t.remove(p, k - p + 1);
        }
        r.lastDeletion = p;
        ++r.deletions;
    }
    r.text = t;
    return r;
}

TEST(TextTransformsTest, LineBreaksAndParagraphs)
{
    EXPECT_EQ(TT::addLineBreaks(u"one\ntwo"), "one<BR>\ntwo");
    // Every line break gets "<BR>", even one ending an empty line.
    EXPECT_EQ(TT::addLineBreaks(u"a\n\nb"), "a<BR>\n<BR>\nb");
    EXPECT_EQ(TT::addLineBreaks(u"x\n"), "x<BR>\n");
    EXPECT_EQ(TT::addLineBreaks(u""), "");
    // One "<P>" goes after the first break of each blank line, so three breaks give two marks.
    EXPECT_EQ(TT::addParagraphMarks(u"a\n\nb"), "a\n<P>\nb");
    EXPECT_EQ(TT::addParagraphMarks(u"\n\nx"), "\n<P>\nx");
    EXPECT_EQ(TT::addParagraphMarks(u"a\n\n\nb"), "a\n<P>\n<P>\nb");
    EXPECT_EQ(TT::addParagraphMarks(u"a\n \nb"), "a\n \nb") << "a line of blanks is not blank";
    // Empty lines are dropped and single breaks are kept, including the last one.
    EXPECT_EQ(TT::collapseBlankLines(u"a\n\n\nb\n\nc\n"), "a\nb\nc\n");
}

TEST(TextTransformsTest, OnePassRemovalGivesWhatOneTagAtATimeGives)
{
    // The fixed cases cover nested brackets, lone brackets, names split by a tag, unterminated
    // tags and the empty text.
    QStringList texts = {"<<a>b>", "a < b", "<B>bold</B> text", "<<frame>frame>", "<fr<frame>ame>x",
                         "<FRAMESET ROWS=2><FRAME SRC=a><NOFRAMES>keep</NOFRAMES></FRAMESET>", "<<<", ">>", "",
                         "<frame", "x<frame y"};
    // Fixed seed 11 repeats the same random texts on every run. The alphabet holds brackets and
    // the letters of "frame" and "noframes" so that tag names form by chance.
    QRandomGenerator rng(11);
    const QString alphabet = "<>framenoF/ x";
    for (int n = 0; n < 500; ++n) {
        QString t;
        for (int k = 0, len = rng.bounded(40); k < len; ++k)
            t += alphabet[rng.bounded(alphabet.size())];
        texts << t;
    }
    for (const QString &t : texts) {
        // An empty name matches any tag, and "/frame" matches only end tags.
        for (const QString &name : {QString(), QString("frame"), QString("/frame"), QString("noframe")}) {
            for (auto lone : {TT::LoneBracket::Stop, TT::LoneBracket::Delete}) {
                for (qsizetype limit : {qsizetype(-1), qsizetype(1)}) {
                    const TT::Removal fast = TT::removeTags(t, name, lone, limit);
                    const TT::Removal slow = slowRemoval(t, name, lone, limit);
                    ASSERT_EQ(fast.text, slow.text) << t.toStdString() << " / " << name.toStdString();
                    ASSERT_EQ(fast.lastDeletion, slow.lastDeletion) << t.toStdString() << " / " << name.toStdString();
                    ASSERT_EQ(fast.deletions, slow.deletions);
                }
            }
        }
    }
}

TEST(TextTransformsTest, RemoveFramesKeepsTheNoFramesContent)
{
    const QString doc = "<HTML>\n<FRAMESET COLS=\"50%,50%\">\n<FRAME SRC=a.html>\n<frame src=b.html>\n"
                        "<NOFRAMES>No frames here</NOFRAMES>\n</FRAMESET>\n</HTML>";
    // The frame tags go but the text between the NOFRAMES tags and the surrounding line breaks
    // stay.
    EXPECT_EQ(TT::removeFrames(doc).text, "<HTML>\n\n\n\nNo frames here\n\n</HTML>");
    EXPECT_EQ(TT::removeFrames(u"plain").deletions, 0);
}

/// AddParagraphMarks as described, one step at a time on a working copy: find a line break
/// directly followed by another (a blank line), put "<P>" directly after the first of the two,
/// and go on looking from the tag just put in.
QString literalParagraphMarks(const QString &selection)
{
    // Setting from to blank + 1 resumes at the inserted "<P>". For example, "a\n\n\n" gets "<P>"
    // at 2, then the search from 2 finds "\n\n" at 5 and inserts at 6, giving "a\n<P>\n<P>\n".
    QString work = selection;
    qsizetype from = 0;
    for (;;) {
        const qsizetype blank = work.indexOf(QStringLiteral("\n\n"), from);
        if (blank < 0)
            return work;
        work.insert(blank + 1, QStringLiteral("<P>"));
        from = blank + 1;
    }
}

/// Texts of line breaks, blanks and letters, with blank lines everywhere: first, last, in runs.
QStringList paragraphInputs()
{
    // The fixed texts put blank lines first, last and in runs. Seed 53 repeats the random ones,
    // and three of the seven alphabet characters are breaks so blank lines are common.
    QStringList texts = {"", "\n", "\n\n", "\n\n\n", "a\n\n", "a\n\n\n", "\n\na", "a\n\nb", "a\n \nb",
                         " \n\n ", "a\nb\n", "\na\n"};
    QRandomGenerator rng(53);
    const QString alphabet = "\n\n\nab <";
    for (int n = 0; n < 400; ++n) {
        QString t;
        for (int k = 0, len = rng.bounded(24); k < len; ++k)
            t += alphabet[rng.bounded(alphabet.size())];
        texts << t;
    }
    return texts;
}

TEST(TextTransformsTest, ParagraphMarksAsTheStepByStepRoutineGivesThem)
{
    EXPECT_EQ(literalParagraphMarks("a\n\n"), "a\n<P>\n") << "the reference itself: a blank last line";
    for (const QString &t : paragraphInputs())
        ASSERT_EQ(TT::addParagraphMarks(t), literalParagraphMarks(t)) << QString(t).replace('\n', "|").toStdString();
}

class TransformCommandTest : public RunningAppFixture
{
protected:
    static ScriptedMessageBoxes::Shown removeQuestion(const QString &text)
    {
        // The expected box for both questions of the remove-tags command, which differ only in
        // text.
        return {text, MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation, "Remove All HTML Tags"};
    }
    const ScriptedMessageBoxes::Shown noSelection =
        removeQuestion("No Text is selected.\nDo you want to remove tags from the entire document?");
    const ScriptedMessageBoxes::Shown longJob =
        removeQuestion("This may take a long time to complete. \nDo you want to continue?");
};

TEST_F(TransformCommandTest, AddParagraphMarksCommandOnASelection)
{
    const QStringList inputs = paragraphInputs();
    // Every seventh input keeps the app test short. The brackets lie outside the selection from 1
    // to size, so they must come through unchanged.
    for (qsizetype i = 0; i < inputs.size(); i += 7) {
        const QString &t = inputs[i];
        TextEditor *ed = openDocument("[" + t + "]", 1, static_cast<int>(t.size()));
        choose("mnuaup");
        ASSERT_EQ(ed->text(), "[" + literalParagraphMarks(t) + "]") << QString(t).replace('\n', "|").toStdString();
        activeDocument()->discard();
    }
}

TEST_F(TransformCommandTest, CaseAndLineCommandsRewriteTheSelectionInOneStep)
{
    TextEditor *ed = openDocument("x <a href=x.htm>Home</a>", 2, 22);
    choose("mnuuc");
    EXPECT_EQ(ed->text(), "x <A HREF=X.HTM>HOME</A>");
    ed->select(2, 22);
    choose("mnulc");
    EXPECT_EQ(ed->text(), "x <a href=x.htm>home</a>");
    // One undo restores the upper-case text, so the lower-case command was a single undo step.
    ed->undo();
    EXPECT_EQ(ed->text(), "x <A HREF=X.HTM>HOME</A>");

    ed = openDocument("one\ntwo", 0, 7);
    choose("mnuab");
    EXPECT_EQ(ed->text(), "one<BR>\ntwo");
    ed = openDocument("a\n\nb", 0, 4);
    // Even with TagCase set, the inserted mark stays "<P>".
    app->TagCase = 1;
    choose("mnuaup");
    EXPECT_EQ(ed->text(), "a\n<P>\nb") << "always upper case";

    ed = openDocument("same");
    choose("mnuuc");
    EXPECT_EQ(ed->text(), "same");
    // Nothing is selected and the text is unchanged, yet the document is marked unsaved.
    EXPECT_EQ(activeDocument()->savedState(), "NO") << "an empty selection still counts as a change";
}

TEST_F(TransformCommandTest, RemoveTagsFromASelection)
{
    TextEditor *ed = openDocument("[<B>bold</B> text]", 1, 16);
    choose("mnurt");
    EXPECT_EQ(ed->text(), "[bold text]");
    EXPECT_EQ(messages->beeps, 1);
    ed->undo();
    EXPECT_EQ(ed->text(), "[<B>bold</B> text]");

    ed = openDocument("a < b", 0, 5);
    choose("mnurt");
    EXPECT_EQ(ed->text(), "a < b") << "a lone < stops the copy mode";

    // A selection of 4001 characters brings up the long-job question, and answering No leaves the
    // text alone.
    const QString big = QString(4001, 'x');
    ed = openDocument(big, 0, 4001);
    messages->expect(Answer::No);
    choose("mnurt");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], longJob);
    EXPECT_EQ(ed->text(), big);
}

TEST_F(TransformCommandTest, RemoveTagsFromTheWholeDocument)
{
    TextEditor *ed = openDocument("<P>a</P>\n\n\n<B>b</B> < c");
    messages->expect(Answer::Yes);
    choose("mnurt");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], noSelection);
    // For a small document, removal collapses the blank lines and keeps the lone '<'.
    EXPECT_EQ(ed->text(), "a\nb < c") << "small: through the copy, blank lines collapse";

    // 600 repeats make the document large enough for the second question, and that path keeps
    // blank lines but deletes the lone '<'.
    const QString body = QString("<P>para</P>\n\n").repeated(600) + "a < b";
    ed = openDocument(body);
    messages->expect(Answer::Yes);
    messages->expect(Answer::Yes);
    choose("mnurt");
    // messages->shown accumulates through the test, so this call's boxes are at 1 and 2, and later
    // ones at 4 and 5.
    ASSERT_EQ(messages->shown.size(), 3u);
    EXPECT_EQ(messages->shown[1], noSelection);
    EXPECT_EQ(messages->shown[2], longJob);
    EXPECT_EQ(ed->text(), QString("para\n\n").repeated(600) + "a  b") << "large: in place, blank lines stay, lone < goes";
    ed->undo();
    EXPECT_EQ(ed->text(), body) << "one undo step";

    ed = openDocument(body);
    messages->expect(Answer::Yes);
    messages->expect(Answer::No);
    choose("mnurt");
    ASSERT_EQ(messages->shown.size(), 5u);
    EXPECT_EQ(messages->shown[4], longJob);
    EXPECT_EQ(ed->text(), body) << "No to the second question";

    ed = openDocument(body);
    messages->expect(Answer::No);
    choose("mnurt");
    ASSERT_EQ(messages->shown.size(), 6u);
    EXPECT_EQ(messages->shown[5], noSelection);
    EXPECT_EQ(ed->text(), body) << "No to the first question";
}

TEST_F(TransformCommandTest, RemoveFramesFromTheDocument)
{
    TextEditor *ed = openDocument("<FRAMESET><FRAME SRC=a></FRAMESET>");
    choose("mnurfx");
    // A document holding only frame tags ends up empty and marked unsaved.
    EXPECT_EQ(ed->text(), "");
    EXPECT_EQ(activeDocument()->savedState(), "NO");
}

} // namespace
} // namespace tavro::test
