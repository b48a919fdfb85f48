/*
 * Tests the search and replace rules, first as plain functions and then through the Search /
 * Replace dialog, the Find Next and Replace commands, and the settings that keep the dialog's
 * position. The dialog is found by its top-level name each time, since some actions close it.
 * Message boxes are answered from a script queued before each action, and their texts and icons
 * are checked afterwards. One test compares Find, Find Next and Change All against a literal scan
 * of the text, so all three must agree on where matches lie.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tools/SearchReplace.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
namespace SR = SearchReplace;

// The last argument of findIn and changeAllPositions holds options: 4 makes the match
// case-sensitive and 2 requires whole words, and the third argument of findIn is the start
// position.
TEST(SearchRulesTest, MatchCaseAndWholeWords)
{
    EXPECT_EQ(TextEditor::findIn(u"xabc ABC", u"ABC", 0, 0), 1);
    EXPECT_EQ(TextEditor::findIn(u"xabc ABC", u"ABC", 0, 4), 5);
    EXPECT_EQ(TextEditor::findIn(u"concatenate cat", u"cat", 0, 2), 12);
    EXPECT_EQ(TextEditor::findIn(u"concatenate", u"cat", 0, 2), -1);
    EXPECT_EQ(TextEditor::findIn(u"abab", u"ab", 1, 0), 2);
    // Change All resumes one character past the end of each match: in "aaa" the match at 0 ends at
    // 1, so 1 is skipped and the next match is at 2.
    EXPECT_EQ(SR::changeAllPositions(u"abab", u"ab", 0, 0), (std::vector<qsizetype>{0}));
    EXPECT_EQ(SR::changeAllPositions(u"ab ab ab", u"ab", 0, 0), (std::vector<qsizetype>{0, 3, 6}));
    EXPECT_EQ(SR::changeAllPositions(u"aaa", u"a", 0, 0), (std::vector<qsizetype>{0, 2}));
}

class SearchReplaceTest : public RunningAppFixture
{
protected:
    SearchReplaceDialog *dialog() { return qobject_cast<SearchReplaceDialog *>(topLevel("changeform")); }
    template <typename T = QAbstractButton> T *child(const char *name) { return dialog()->findChild<T *>(name); }
    const QString notFound = "Search string not found\nStart again at top?";
};

// Find begins after the caret, so with the caret at 0 the first "ab" found in "abab" is at 2.
TEST_F(SearchReplaceTest, FindStartsPastTheCaret)
{
    TextEditor *ed = openDocument("abab");
    choose("mnufc");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Search / Replace");
    child<QLineEdit>("Text1")->setText("ab");
    child("Command3D1")->click();
    EXPECT_EQ(ed->selStart(), 2);
    EXPECT_EQ(ed->selLength(), 2);
    EXPECT_EQ(child("Command3D1")->text(), "&Find Next");
    EXPECT_TRUE(child("SSCommand2")->isEnabled());

    QPointer<SearchReplaceDialog> d = dialog();
    messages->expect(Answer::No);
    child("Command3D1")->click();
    // With no further match, the program offers to start at the top, with no icon on the box.
    EXPECT_EQ(messages->shown.back().text, notFound);
    EXPECT_EQ(messages->shown.back().icon, MessageBoxes::Icon::None);
    settle();
    EXPECT_TRUE(d.isNull()) << "No closes the dialog";
    // Closing the dialog writes its position to the settings.
    EXPECT_EQ(setting("Forms", "sr top"), "0");
}

TEST_F(SearchReplaceTest, ChangeReplacesAndFindsTheNext)
{
    TextEditor *ed = openDocument("cat cat cat");
    ed->select(0, 3);
    choose("mnufc");
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "cat") << "the selection is the search text";
    child<QLineEdit>("Text2")->setText("dog");
    child("SSCheck2")->click();
    child("Command3D1")->click();
    EXPECT_EQ(ed->selStart(), 0);
    // Start at top applies to one search and then unticks itself.
    EXPECT_FALSE(child<QCheckBox>("SSCheck2")->isChecked()) << "start at top is used once";
    // Change replaces the current match, then selects the next one, here at 4.
    child("SSCommand2")->click();
    EXPECT_EQ(ed->text(), "dog cat cat");
    EXPECT_EQ(ed->selStart(), 4);
    EXPECT_EQ(activeDocument()->savedState(), "NO");
    dialog()->close();
}

// Each answer in a case replies to the question asked when a Change All pass reaches the end of
// the text: Yes starts another pass from the top and No stops.
TEST_F(SearchReplaceTest, ChangeAllPassesAndQuestions)
{
    struct Case
    {
        QString text, from, to;
        std::vector<Answer> answers;
        QString expected;
    };
    // In the first case, pass one turns "abab" into "xab" and Yes lets pass two change the
    // remaining "ab"; the second case stops after one pass.
    const Case cases[] = {
        {"abab", "ab", "x", {Answer::Yes, Answer::No}, "xx"},
        {"abab", "ab", "x", {Answer::No}, "xab"},
        // each pass ends at the end of the text and changes only what it has not yet passed
        {"a", "a", "aa", {Answer::Yes, Answer::Yes, Answer::No}, "aaaaa"},
        {"ab ab", "AB", "c", {Answer::No}, "c c"},
    };
    for (const Case &c : cases) {
        TextEditor *ed = openDocument(c.text);
        choose("mnufc");
        QPointer<SearchReplaceDialog> d = dialog();
        child<QLineEdit>("Text1")->setText(c.from);
        child<QLineEdit>("Text2")->setText(c.to);
        child("SSCheck2")->click();
        for (Answer a : c.answers)
            messages->expect(a);
        child("Command3D4")->click();
        EXPECT_EQ(ed->text(), c.expected) << c.text.toStdString() << " " << c.from.toStdString();
        settle();
        EXPECT_TRUE(d.isNull()) << "Change All closes the dialog";
        // A single undo must restore a one-pass change entirely; multi-pass cases are only undone
        // once and not checked.
        ed->undo();
        if (c.answers.size() == 1) {
            EXPECT_EQ(ed->text(), c.text) << "one pass is one undo step";
        }
    }
}

TEST_F(SearchReplaceTest, CaseSensitiveAndWholeWordsOptions)
{
    TextEditor *ed = openDocument("abc ABC concatenate cat");
    choose("mnufc");
    child<QLineEdit>("Text1")->setText("ABC");
    child("SSCheck1")->click();
    child("Command3D1")->click();
    EXPECT_EQ(ed->selStart(), 4);
    // Each option is stored in FindOptions as the same value findIn takes: 4 for match case alone,
    // 2 for whole words alone.
    EXPECT_EQ(app->FindOptions, 4);
    child<QLineEdit>("Text1")->setText("cat");
    child("SSCheck1")->click();
    child("Option2(1)")->click();
    child("Command3D1")->click();
    EXPECT_EQ(ed->selStart(), 20);
    EXPECT_EQ(app->FindOptions, 2);
    dialog()->close();
}

/// Match starts written literally: every position where the text equals the search, with the
/// letter-case and whole-word rules.
std::vector<qsizetype> literalMatches(const QString &text, const QString &what, bool matchCase, bool wholeWords)
{
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i + what.size() <= text.size(); ++i) {
        const QString piece = text.mid(i, what.size());
        // The letter case is ignored by lowering both sides unless matchCase is set.
        if (matchCase ? piece != what : piece.toLower() != what.toLower())
            continue;
        const qsizetype end = i + what.size();
        // A whole word needs a non-letter, non-digit character or the text's edge on each side.
        if (wholeWords && ((i > 0 && text[i - 1].isLetterOrNumber()) || (end < text.size() && text[end].isLetterOrNumber())))
            continue;
        at.push_back(i);
    }
    return at;
}

TEST_F(SearchReplaceTest, FindFindNextAndChangeAllMatchTheSameText)
{
    struct Case
    {
        QString text, what;
        bool matchCase, wholeWords;
    };
    const Case cases[] = {
        {"a\nb x a\nb\nab", "a\nb", false, false},              // across a line break
        {"cat, (cat) cats scat cat.", "cat", false, true},     // whole words beside punctuation
        {"a\u00A0b a b", "a b", false, false},                 // a blank is not a no-break space
        {"Ab aB ab", "ab", false, false},
        {"Ab aB ab", "ab", true, false},
    };
    for (const Case &c : cases) {
        const std::string label = c.text.toStdString() + " / " + c.what.toStdString();
        const std::vector<qsizetype> expected = literalMatches(c.text, c.what, c.matchCase, c.wholeWords);
        ASSERT_GE(expected.size(), 1u) << label;
        // The document opens with the first expected match selected, so the dialog is seeded with
        // text that includes any line break.
        TextEditor *ed = openDocument(c.text, static_cast<int>(expected[0]), static_cast<int>(c.what.size()));
        const auto openDialog = [&] {
            choose("mnufc");
            // The selection becomes the search text, line breaks and all.
            EXPECT_EQ(child<QLineEdit>("Text1")->text(), ed->selText()) << label;
            child<QLineEdit>("Text1")->setText(c.what);
            if (c.matchCase)
                child("SSCheck1")->click();
            if (c.wholeWords)
                child("Option2(1)")->click();
            child("SSCheck2")->click();
        };

        // Find, then Find Next until the end.
        openDialog();
        child("Command3D1")->click();
        std::vector<qsizetype> found{ed->selStart()};
        dialog()->close();
        // One Find Next per remaining expected match; each leaves the caret at the start of the
        // match it selected.
        for (std::size_t k = 1; k < expected.size(); ++k) {
            choose("mnufn");
            found.push_back(ed->selStart());
        }
        messages->expect(Answer::No);
        // One more Find Next past the last match must report the end of the text.
        choose("mnufn");
        EXPECT_EQ(messages->shown.back().text, "End of text reached.\nStart at top?") << label;
        EXPECT_EQ(found, expected) << label;

        // Change All changes exactly those.
        ed->select(static_cast<int>(expected[0]), static_cast<int>(c.what.size()));
        openDialog();
        child<QLineEdit>("Text2")->setText("#");
        messages->expect(Answer::No);
        child("Command3D4")->click();
        std::vector<qsizetype> changed;
        const QString result = ed->text();
        for (qsizetype i = 0, n = 0; i < result.size(); ++i)
            if (result[i] == u'#')
                changed.push_back(i + (n++) * (c.what.size() - 1));
        EXPECT_EQ(changed, expected) << label << " -> " << result.toStdString();
        settle();
        // Discarding the document keeps it from lingering into the next case.
        activeDocument()->discard();
        settle();
    }
}

TEST_F(SearchReplaceTest, FindNextAndReplaceKeys)
{
    TextEditor *ed = openDocument("one two one");
    choose("mnufn");
    // With no search text yet, F3 opens the dialog instead of searching.
    ASSERT_NE(dialog(), nullptr) << "F3 before any search opens the dialog";
    dialog()->close();
    settle();

    app->SearchText = "one";
    app->ReplaceText = "1";
    // The caret is at 0, so the first "one" is passed over and the match at 8 is found.
    choose("mnufn");
    EXPECT_EQ(ed->selStart(), 8);
    messages->expect(Answer::Yes);
    choose("mnufn");
    EXPECT_EQ(messages->shown.back().text, "End of text reached.\nStart at top?");
    EXPECT_EQ(messages->shown.back().icon, MessageBoxes::Icon::Question);
    EXPECT_EQ(ed->selStart(), 0);
    choose("mnurepl");
    EXPECT_EQ(ed->text(), "1 two one");

    // For text that is absent, each Yes repeats the question; the third answer, No, ends it,
    // leaving no queued answer.
    app->SearchText = "absent";
    messages->expect(Answer::Yes);
    messages->expect(Answer::Yes);
    messages->expect(Answer::No);
    choose("mnufn");
    EXPECT_EQ(messages->pending(), 0u) << "asks again after each Yes";

    ed->setSelStart(0);
    choose("mnurepl");
    EXPECT_EQ(ed->text(), "11 two one") << "with nothing selected F4 inserts at the caret";
}

TEST_F(SearchReplaceTest, NoDocumentNoDialogAndPositionIsKept)
{
    choose("mnufc");
    EXPECT_EQ(dialog(), nullptr);
    // The stored values carry a leading space and are scaled by 15: left 3000 and top 1500 give
    // the position (200, 100).
    writeSettings({{"Forms", "sr top", " 1500"}, {"Forms", "sr left", " 3000"}});
    openDocument("x");
    choose("mnufc");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->pos(), QPoint(200, 100));
    dialog()->move(30, 45);
    child("Command1")->click();
    EXPECT_EQ(setting("Forms", "sr top"), "675");
    EXPECT_EQ(setting("Forms", "sr left"), "450");
}

} // namespace
} // namespace tavro::test
