/*
 * Tests the frame builder in two layers. FrameLayout holds column and row dividers in twips, up to
 * three of each kind, kept sorted; a press near a divider picks it up, a drop at an edge discards
 * it, and the dividers turn into size texts in percent or in pixels for 640 and 800 wide screens.
 * FrameSetText turns a layout plus one FrameChoice per frame into a FRAMESET. The dialog tests
 * draw on the "scx" canvas with the mouse or with keys, press OK to reach the frame stage, answer
 * each frame in turn, and then read what lands in the editor.
 */
#include "support/AppFixture.h"

#include "builders/FrameLayout.h"
#include "builders/FramesDialog.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace tavro::test {
namespace {

using Kind = FrameLayout::Kind;
using Drop = FrameLayout::Drop;
using Ref = FrameLayout::Reference;
using Answer = MessageBoxes::Answer;
using Buttons = MessageBoxes::Buttons;
using Icon = MessageBoxes::Icon;

constexpr int kQuarter = 1294; // a quarter of the area's width, to the twip

// Drops at 80 twips from either edge count as at the edge and are not stored, while 81 is stored;
// Slots lists three entries here, filled from the front in ascending order and padded with
// nullopt.
TEST(FrameLayoutTest, DividersAreStoredPickedUpAndDroppedAtTheEdges)
{
    FrameLayout l;
    EXPECT_EQ(l.drop(Kind::Columns, 80), Drop::AtEdge);
    EXPECT_EQ(l.drop(Kind::Columns, FrameLayout::kWidth - 80), Drop::AtEdge);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(l.drop(Kind::Columns, 3000), Drop::Stored);
    EXPECT_EQ(l.drop(Kind::Columns, 81), Drop::Stored);
    EXPECT_EQ(l.drop(Kind::Rows, 1000), Drop::Stored);
    EXPECT_EQ(l.dividers(Kind::Columns), (FrameLayout::Slots{81, 3000, std::nullopt})) << "kept in ascending order";

    // A press strictly within 99 twips takes the divider out; at 99 it does not.
    EXPECT_FALSE(l.pickUp(Kind::Columns, 3000 + 99));
    EXPECT_FALSE(l.pickUp(Kind::Columns, 3000 - 99));
    EXPECT_FALSE(l.pickUp(Kind::Rows, 3000)) << "only dividers of the kind being drawn";
    EXPECT_TRUE(l.pickUp(Kind::Columns, 3000 - 98));
    // The picked-up divider no longer counts, so only the one at 81 is left until the held one is
    // dropped again.
    EXPECT_EQ(l.count(Kind::Columns), 1);
    EXPECT_EQ(l.drop(Kind::Columns, 2000), Drop::Stored) << "the picked-up divider moves";
    EXPECT_EQ(l.dividers(Kind::Columns), (FrameLayout::Slots{81, 2000, std::nullopt}));

    // Picked up and released at an edge: gone, and the rest packed into the first slots.
    EXPECT_TRUE(l.pickUp(Kind::Columns, 81));
    EXPECT_EQ(l.dividers(Kind::Columns), (FrameLayout::Slots{2000, std::nullopt, std::nullopt}))
        << "the divider in hand leaves no gap";
    // With 81 gone, the sole column divider at 2000 twips makes the first column 39% of the width.
    EXPECT_EQ(l.sizeText(Kind::Columns, 0, Ref::Percent), "39%");
    EXPECT_EQ(l.drop(Kind::Columns, 20), Drop::AtEdge);
    EXPECT_EQ(l.dividers(Kind::Columns), (FrameLayout::Slots{2000, std::nullopt, std::nullopt}));

    // A fourth divider of a kind is refused and changes nothing.
    l.drop(Kind::Columns, 4000);
    l.drop(Kind::Columns, 500);
    EXPECT_EQ(l.drop(Kind::Columns, 1000), Drop::TooMany);
    EXPECT_EQ(l.dividers(Kind::Columns), (FrameLayout::Slots{500, 2000, 4000}));
    EXPECT_EQ(l.count(Kind::Rows), 1);

    // clear removes the dividers of both kinds at once.
    l.clear();
    EXPECT_TRUE(l.empty());
}

// Index i runs from 0 to count because n dividers make n+1 parts; in these expectations the pixel
// parts add up to 639 and 799, not to the full screen width.
TEST(FrameLayoutTest, SizeTextsInEveryReference)
{
    FrameLayout l;
    l.drop(Kind::Columns, kQuarter);
    // Rows at a third and at a half of the height give parts of 33%, 17% and 50%.
    l.drop(Kind::Rows, FrameLayout::kHeight / 3);
    l.drop(Kind::Rows, FrameLayout::kHeight / 2);
    const struct
    {
        Kind kind;
        Ref reference;
        QStringList parts;
    } cases[] = {
        {Kind::Columns, Ref::Percent, {"25%", "75%"}},
        {Kind::Columns, Ref::Screen640, {"160", "479"}},
        {Kind::Columns, Ref::Screen800, {"200", "599"}},
        {Kind::Rows, Ref::Percent, {"33%", "17%", "50%"}},
        {Kind::Rows, Ref::Screen640, {"160", "79", "240"}},
        {Kind::Rows, Ref::Screen800, {"200", "99", "300"}},
    };
    for (const auto &c : cases) {
        QStringList parts;
        for (int i = 0; i <= l.count(c.kind); ++i)
            parts << l.sizeText(c.kind, i, c.reference);
        EXPECT_EQ(parts, c.parts) << c.parts.join(u' ').toStdString();
    }
}

// By default a frame scrolls and can be resized, the two settings that add nothing to its FRAME
// tag.
FrameChoice frame(const QString &url, const QString &name = {}, bool scrolling = true, bool resizable = true)
{
    return {url, name, scrolling, resizable};
}

TEST(FrameSetTextTest, EveryGridShape)
{
    FrameLayout quarter;
    quarter.drop(Kind::Columns, kQuarter);
    FrameLayout rows;
    rows.drop(Kind::Rows, 1000);
    rows.drop(Kind::Rows, 2000);
    FrameLayout grid;
    grid.drop(Kind::Columns, 2000);
    grid.drop(Kind::Columns, 4000);
    grid.drop(Kind::Rows, FrameLayout::kHeight / 2);
    // Six frames for a grid of three columns by two rows; they fill each column top to bottom
    // before moving right, so frames 1 and 2 share the first inner FRAMESET.
    const QList<FrameChoice> six = {frame("1"), frame("2"), frame("3"), frame("4"), frame("5"), frame("6")};
    // In pixel references the last size is written as *, so the last frame takes what is left. A
    // grid becomes an outer COLS set holding one ROWS set per column, and a borderless set puts
    // border and bordersize ahead of COLS.
    const struct
    {
        // Held by reference, so each case reads a layout built above.
        const FrameLayout &layout;
        Ref reference;
        bool borderless;
        int tagCase;
        QList<FrameChoice> frames;
        QString text;
    } cases[] = {
        {quarter, Ref::Percent, false, 0, {frame("a.htm", "left", false), frame("b.htm")},
         "<FRAMESET COLS=\"25%,75%\">\n  <FRAME SRC=\"a.htm\" NAME=\"left\" SCROLLING=\"NO\">\n"
         "  <FRAME SRC=\"b.htm\">\n</FRAMESET>\n"},
        {quarter, Ref::Screen640, false, 0, {frame("a"), frame("b", "", true, false)},
         "<FRAMESET COLS=\"160,*\">\n  <FRAME SRC=\"a\">\n  <FRAME SRC=\"b\" NORESIZE>\n</FRAMESET>\n"},
        {quarter, Ref::Percent, true, 1, {frame("A.htm", "Main", false, false), frame("b")},
         "<frameset border=\"no\" bordersize=\"0\" cols=\"25%,75%\">\n"
         "  <frame src=\"A.htm\" name=\"Main\" scrolling=\"no\" noresize>\n  <frame src=\"b\">\n</frameset>\n"},
        {rows, Ref::Screen800, true, 0, {frame("1"), frame("2"), frame("3")},
         "<FRAMESET ROWS=\"171,171,*\">\n  <FRAME SRC=\"1\">\n  <FRAME SRC=\"2\">\n  <FRAME SRC=\"3\">\n</FRAMESET>\n"},
        {grid, Ref::Percent, false, 0, six,
         "<FRAMESET COLS=\"39%,39%,23%\">\n<FRAMESET ROWS=\"50%,50%\">\n  <FRAME SRC=\"1\">\n  <FRAME SRC=\"2\">\n"
         "</FRAMESET>\n<FRAMESET ROWS=\"50%,50%\">\n  <FRAME SRC=\"3\">\n  <FRAME SRC=\"4\">\n"
         "</FRAMESET>\n<FRAMESET ROWS=\"50%,50%\">\n  <FRAME SRC=\"5\">\n  <FRAME SRC=\"6\">\n"
         "</FRAMESET>\n</FRAMESET>\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FrameSetText(c.layout, c.reference, c.borderless, c.tagCase, c.frames), c.text)
            << c.text.toStdString();
}

TEST(FrameLayoutTest, FramesAreNumberedDownEachColumnThenAcross)
{
    FrameLayout l;
    l.drop(Kind::Columns, 2000);
    l.drop(Kind::Columns, 4000);
    l.drop(Kind::Rows, 1500);
    // Two column dividers and one row divider cut the area into 3 by 2 frames; frameCorners lists
    // their top-left corners down the first column, then down each following one.
    EXPECT_EQ(l.frameCount(), 6);
    EXPECT_EQ(l.frameCorners(),
              (QList<QPoint>{{2, 2}, {2, 1500}, {2000, 2}, {2000, 1540}, {4000, 2}, {4000, 1540}}));
}

class FramesTest : public RunningAppFixture
{
protected:
    // The frames dialog, looked up among the top-level windows by the object name "framez"; the
    // tests expect null once it has closed.
    QWidget *dialog() { return topLevel("framez"); }
    template <typename T = QAbstractButton> T *child(const char *name)
    {
        T *c = dialog() ? dialog()->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QWidget *canvas() { return child<QWidget>("scx"); }
    /// A press and a release on the drawing area, in pixels, with a move between them.
    void draw(QPoint from, QPoint to)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    }
    // Gives "<hidden>" for a label that is missing or not visible, so one string checks both
    // whether a size part is shown and what it says.
    QString label(const char *name)
    {
        auto *l = child<QLabel>(name);
        return l && l->isVisibleTo(dialog()) ? l->text() : QStringLiteral("<hidden>");
    }
    // Fills one frame's URL, name and scrolling box and clicks Command3d6, which takes the frame
    // and moves on to the next one, or builds the frame set after the last.
    void answerFrame(const QString &url, const QString &name = {}, bool scrolling = true)
    {
        child<QLineEdit>("Text1")->setText(url);
        child<QLineEdit>("Text2")->setText(name);
        child<QCheckBox>("check3d1")->setChecked(scrolling);
        child("Command3d6")->click();
    }
};

TEST_F(FramesTest, DrawingTwoColumnsAndAnsweringEachFrame)
{
    TextEditor *ed = openDocument("<HTML>\n<BODY BGCOLOR=\"#FFFFFF\">\nhi\n</BODY>\n</HTML>");
    choose("mnuframez");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Frames Setup");

    draw({86, 100}, {86, 100}); // 1290 twips: a quarter, nearly
    // Columns mode is on at first, so the press lays a column divider and Label2(0) shows the
    // first column's share.
    EXPECT_EQ(label("Label2(0)"), "25%");
    EXPECT_EQ(label("Label2(1)"), "<hidden>");
    // whatmode(1) switches to pixels for a 640 screen; the divider at 1290 twips, just short of
    // kQuarter, reads 159 here, where kQuarter itself gave 160 in the layout test.
    child("whatmode(1)")->click();
    EXPECT_EQ(label("Label2(0)"), "159") << "a new reference recomputes the sizes at once";
    child("whatmode(0)")->click();

    // Rows mode, a divider drawn and then dragged off the bottom edge: nothing is left.
    child("Panel3D2(0)")->click();
    // In rows mode a press at y=100 lays a row divider at 43% of the height.
    draw({50, 100}, {50, 100});
    EXPECT_EQ(label("Label3(0)"), "43%");
    // The press at y=102 is close enough to pick up that divider, and the release past the bottom
    // edge discards it.
    draw({50, 102}, {50, 230});
    EXPECT_EQ(label("Label3(0)"), "<hidden>");

    // Command3d4 is OK: it ends the layout stage, shows the nameframe group for frame 1 and puts
    // the focus on the URL field.
    child("Command3d4")->click();
    auto *stage = child<QGroupBox>("nameframe");
    EXPECT_TRUE(stage->isVisibleTo(dialog()));
    EXPECT_EQ(stage->title(), "Configure Frame #1");
    EXPECT_EQ(dialog()->focusWidget(), child<QWidget>("Text1"));

    // In the frame stage the mouse draws nothing (the rows mode is still on).
    child<QLineEdit>("Text1")->clear();
    draw({200, 50}, {200, 50});
    EXPECT_EQ(label("Label3(0)"), "<hidden>");

    // An empty URL is refused and the frame is asked again.
    messages->expect(Answer::Ok);
    child("Command3d6")->click();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], (ScriptedMessageBoxes::Shown{"Please name a file to be\nviewed in this frame.",
                                                               Buttons::Ok, Icon::Exclamation, ""}));
    EXPECT_EQ(stage->title(), "Configure Frame #1");

    answerFrame("a.htm", "left", false);
    // After a frame is taken, the fields are reset for the next one: scrolling is checked again
    // and the URL is empty.
    EXPECT_EQ(stage->title(), "Configure Frame #2");
    EXPECT_TRUE(child<QCheckBox>("check3d1")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("Text1")->text().isEmpty());
    answerFrame("b.htm");
    settle();
    EXPECT_EQ(dialog(), nullptr);
    // The frame set goes in just before BODY, and the old body is wrapped in NOFRAMES inside HTML.
    EXPECT_EQ(ed->text(), "<HTML>\n<FRAMESET COLS=\"25%,75%\">\n  <FRAME SRC=\"a.htm\" NAME=\"left\" SCROLLING=\"NO\">\n"
                          "  <FRAME SRC=\"b.htm\">\n</FRAMESET>\n\n<NOFRAMES>\n<BODY BGCOLOR=\"#FFFFFF\">\nhi\n"
                          "</BODY>\n</NOFRAMES>\n</HTML>");
    // Inserting the frame set marks the document as unsaved.
    EXPECT_EQ(activeDocument()->savedState(), "NO");
}

TEST_F(FramesTest, AFourthDividerIsRefusedAndAPressNearOneMovesIt)
{
    openDocument("<BODY></BODY>");
    choose("mnuframez");
    ASSERT_NE(dialog(), nullptr);
    // Three columns fill every slot, so the fourth draw is refused with a message and the three
    // labels stay at 29% each.
    draw({100, 50}, {100, 50});
    draw({200, 50}, {200, 50});
    draw({300, 50}, {300, 50});
    messages->expect(Answer::Ok);
    draw({250, 50}, {250, 50});
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0],
              (ScriptedMessageBoxes::Shown{"That's too many columns.  Sorry.", Buttons::Ok, Icon::None, ""}));
    EXPECT_EQ(label("Label2(0)"), "29%");
    EXPECT_EQ(label("Label2(1)"), "29%");
    EXPECT_EQ(label("Label2(2)"), "29%");

    // Pressed 5 pixels (75 twips) from the divider at 100: that divider moves.
    draw({105, 50}, {50, 50});
    // The divider that was at 100 pixels now sits at 50, leftmost, so the parts become 14% and
    // then 43% up to the divider at 200.
    EXPECT_EQ(label("Label2(0)"), "14%");
    EXPECT_EQ(label("Label2(1)"), "43%");

    child("Command3D3")->click(); // Clear All
    EXPECT_EQ(label("Label2(0)"), "<hidden>");
    // OK with no dividers closes the dialog without touching the document or its saved state.
    child("Command3d4")->click(); // OK with nothing drawn
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(activeEditor()->text(), "<BODY></BODY>");
    EXPECT_EQ(activeDocument()->savedState(), "YES");
}

// Enter while a divider is held ends the layout stage with the dividers the drawing shows: the
// one in hand is no divider, and the labels and the frame set agree with what is left.
TEST_F(FramesTest, EnterWhileADividerIsHeldUsesTheDividersLeftInTheDrawing)
{
    // Pixels across the area; each press lands on one divider, where 88 is two pixels from 86 and
    // so picks up the one at 86.
    const struct
    {
        QList<int> drawn; // pixels across the area
        int pressed;
        QString opening;
        QStringList labels;
    } cases[] = {
        {{86, 258}, 86, "<FRAMESET COLS=\"75%,25%\">", {"75%", "<hidden>", "<hidden>"}},
        {{86, 172, 258}, 172, "<FRAMESET COLS=\"25%,50%,25%\">", {"25%", "50%", "<hidden>"}},
        {{86, 172, 258}, 88, "<FRAMESET COLS=\"50%,25%,25%\">", {"50%", "25%", "<hidden>"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opening.toStdString());
        TextEditor *ed = openDocument("<BODY>x</BODY>");
        choose("mnuframez");
        ASSERT_NE(dialog(), nullptr);
        for (int x : c.drawn)
            draw({x, 50}, {x, 50});
        // Enter arrives between the move and the release, so the divider is still held when the
        // layout stage ends; the release that follows must not put it back.
        QTest::mousePress(canvas(), Qt::LeftButton, {}, {c.pressed, 60});
        QTest::mouseMove(canvas(), {c.pressed + 40, 60});
        QTest::keyClick(dialog()->focusWidget(), Qt::Key_Return);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, {c.pressed + 40, 60});
        ASSERT_EQ(child<QGroupBox>("nameframe")->title(), "Configure Frame #1");
        EXPECT_EQ((QStringList{label("Label2(0)"), label("Label2(1)"), label("Label2(2)")}), c.labels);
        // Answers one frame more than the number of visible labels, which is how many parts the
        // remaining dividers make.
        for (qsizetype i = 0; i < c.labels.size() - c.labels.count("<hidden>") + 1; ++i)
            answerFrame(QStringLiteral("f%1.htm").arg(i));
        settle();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_TRUE(ed->text().startsWith(c.opening + u'\n')) << ed->text().toStdString();
        // Discarded so that the next case starts with a fresh document and a fresh dialog.
        activeDocument()->discard();
        settle();
    }
}

TEST_F(FramesTest, ExistingFramesAreDeletedOnlyWhenTheUserSaysSo)
{
    const QString text = "<FRAMESET ROWS=\"50%,50%\">\n<FRAME SRC=\"x\">\n</FRAMESET>\n<BODY>\n</BODY>";
    TextEditor *ed = openDocument(text);
    const ScriptedMessageBoxes::Shown question{
        "There are already frames in this document.\nDo you want to delete them?", Buttons::OkCancel, Icon::Question, ""};
    // Cancel at the question means the dialog never opens and the text stays as it was.
    messages->expect(Answer::Cancel);
    choose("mnuframez");
    settle();
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], question);
    EXPECT_EQ(ed->text(), text);

    messages->expect(Answer::Ok);
    choose("mnuframez");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(messages->shown.back(), question);
    // With Ok, the old frame set is removed before the dialog appears.
    EXPECT_EQ(ed->text().indexOf("FRAMESET"), -1) << "the old frame set is gone";
    child("Panel3D2(0)")->click();
    // A row drawn at y=116 gives the 50%,50% split checked below.
    draw({50, 116}, {50, 116});
    child("Command3d4")->click();
    answerFrame("top.htm");
    answerFrame("bottom.htm");
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(ed->text().contains("<FRAMESET ROWS=\"50%,50%\">\n  <FRAME SRC=\"top.htm\">\n  <FRAME SRC=\"bottom.htm\">\n"
                                    "</FRAMESET>\n\n<NOFRAMES>\n<BODY>\n</BODY>\n</NOFRAMES>"))
        << ed->text().toStdString();
}

TEST_F(FramesTest, LowerCaseCancelFileChoiceAndNoBodyTag)
{
    // TagCase 1 lowers every tag the frame set writes, NOFRAMES included.
    app->TagCase = 1;
    TextEditor *ed = openDocument("<p>one</p>two", 10, 0);
    choose("mnuframez");
    ASSERT_NE(dialog(), nullptr);
    // bf1 makes the set borderless, which shows up as the border and bordersize attributes in the
    // result.
    child("bf1")->click();
    draw({172, 50}, {172, 50});
    // Command3D7(1) asks for help, which is checked through the scripted help's keyword.
    child("Command3D7(1)")->click();
    EXPECT_EQ(help->asked, QStringList{"keyword Frame Dialog"});
    child("Command3d4")->click();

    // The file chooser gives the bare name; cancelled, it leaves the URL alone.
    dialogs->expect(ScriptedCommonDialogs::Kind::Open, home() + "/pages/left.html");
    child("Command3D5")->click();
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "left.html");
    ASSERT_FALSE(dialogs->asked.empty());
    EXPECT_EQ(dialogs->asked.back().request.title, "Select file to link");
    dialogs->expect(ScriptedCommonDialogs::Kind::Open);
    child("Command3D5")->click();
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "left.html");
    child("Command3d6")->click();
    answerFrame("Right.HTML", "R");
    settle();
    EXPECT_EQ(dialog(), nullptr);
    // No BODY tag: the frame set goes in at the caret, with an empty NOFRAMES after it.
    EXPECT_EQ(ed->text(), "<p>one</p><frameset border=\"no\" bordersize=\"0\" cols=\"50%,50%\">\n  <frame src=\"left.html\">\n"
                          "  <frame src=\"Right.HTML\" name=\"R\">\n</frameset>\n\n<noframes>\n\n</noframes>two");
}

// Tags whose names only begin with FRAMESET or BODY (<bodyguard>, <BODY-X>, </bodyx>) are not the
// document's frame set or body: the frame set goes in before the real BODY tag, or at the caret.
TEST_F(FramesTest, TagsThatOnlyBeginLikeBodyOrFramesetAreLeftAlone)
{
    const QString frameSet = "<FRAMESET COLS=\"50%,50%\">\n  <FRAME SRC=\"a.htm\">\n  <FRAME SRC=\"b.htm\">\n</FRAMESET>\n"
                             "\n<NOFRAMES>\n";
    const struct
    {
        QString text;
        int caret;
        QString result;
    } cases[] = {
        {"<HTML>\n<bodyguard id=g>\n<BODY-X>\n<Body\n  class=x>\nhi\n</BODYX>\n</body >\n</HTML>", 0,
         "<HTML>\n<bodyguard id=g>\n<BODY-X>\n" + frameSet + "<Body\n  class=x>\nhi\n</BODYX>\n</body >\n</NOFRAMES>\n</HTML>"},
        {"<framesetx rows=2>\n<body/>\n</body>", 0,
         "<framesetx rows=2>\n" + frameSet + "<body/>\n</body>\n</NOFRAMES>"},
        {"<bodyguard>x</bodyguard>", 11, "<bodyguard>" + frameSet + "\n</NOFRAMES>x</bodyguard>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TextEditor *ed = openDocument(c.text, c.caret, 0);
        choose("mnuframez");
        ASSERT_NE(dialog(), nullptr);
        EXPECT_TRUE(messages->shown.empty()) << "no frame set to delete";
        // 172 pixels is half the width, so each case gets COLS 50%,50%.
        draw({172, 50}, {172, 50});
        child("Command3d4")->click();
        answerFrame("a.htm");
        answerFrame("b.htm");
        settle();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(ed->text(), c.result);
        activeDocument()->discard();
        settle();
    }
}

TEST_F(FramesTest, EscapeInTheFrameStageLeavesTheDocumentAlone)
{
    TextEditor *ed = openDocument("<BODY>x</BODY>");
    choose("mnuframez");
    ASSERT_NE(dialog(), nullptr);
    draw({100, 50}, {100, 50});
    child("Command3d4")->click();
    answerFrame("a.htm");
    // Escape after frame 1 is answered drops the whole frame set, the answered frame included.
    QTest::keyClick(dialog()->focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "<BODY>x</BODY>");
}

TEST_F(FramesTest, TabWalksTheFrameStageInItsOwnOrderAndKeepsTheName)
{
    TextEditor *ed = openDocument("<BODY>x</BODY>");
    choose("mnuframez");
    ASSERT_NE(dialog(), nullptr);
    draw({100, 50}, {100, 50});
    child("Command3d4")->click();
    // QApplication reports focus only inside the active window, so the dialog is activated before
    // the focus checks.
    QApplication::setActiveWindow(dialog());
    ASSERT_EQ(QApplication::focusWidget(), child<QWidget>("Text1"));

    // Shift+Tab from the URL goes up to the name; what is typed there is the frame's name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), child<QWidget>("Text2"));
    QTest::keyClicks(QApplication::focusWidget(), "left");
    EXPECT_EQ(child<QLineEdit>("Text2")->text(), "left");

    // Tab goes round the frame stage in the order it reads, touching nothing hidden.
    QStringList order;
    // Nine presses pass all eight stops of the stage and come back to Text1, which shows the order
    // wraps round.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible()) << f->objectName().toStdString();
        order << f->objectName();
    }
    EXPECT_EQ(order, (QStringList{"Text1", "Command3D5", "check3d1", "check3d2", "Command3D7(0)", "Command3d6",
                                  "Command2", "Text2", "Text1"}));
    // Enter in the URL field takes frame 1, with the name typed earlier still set.
    QTest::keyClicks(QApplication::focusWidget(), "a.htm");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    answerFrame("b.htm");
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(ed->text().contains("<FRAME SRC=\"a.htm\" NAME=\"left\">")) << ed->text().toStdString();
}

TEST_F(FramesTest, TheLayoutIsDrawnAndTheFramesAnsweredWithKeysAlone)
{
    TextEditor *ed = openDocument("<BODY>x</BODY>");
    choose("mnuframez");
    ASSERT_NE(dialog(), nullptr);
    QApplication::setActiveWindow(dialog());
    // Sends the key to whichever widget has the focus, as a user's keystroke would go.
    const auto key = [](int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), modifiers);
    };
    // Tab until `name` has the focus, as a user goes round the dialog.
    const auto tabTo = [&](const char *name) {
        // Capped at 40 presses, so a widget that is never reached fails the assert instead of
        // looping forever.
        for (int i = 0; i < 40 && QApplication::focusWidget() != child<QWidget>(name); ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), child<QWidget>(name));
    };

    // A column: Space takes a line at the pen (half way), five steps left, Space puts it down.
    tabTo("scx");
    // Space lays a line at the pen, halfway across; five Left presses move it a tenth of the
    // width, so it lands at 40%.
    key(Qt::Key_Space);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Left);
    key(Qt::Key_Space);
    EXPECT_EQ(label("Label2(0)"), "40%");

    // A row, in rows mode (Tab stops at the mode that is on, an arrow turns to the other): a
    // tenth of the height below the middle; then Delete takes it away.
    tabTo("Panel3D2(1)");
    key(Qt::Key_Right);
    ASSERT_TRUE(child("Panel3D2(0)")->isChecked());
    tabTo("scx");
    key(Qt::Key_Right); // across, not along the rows: nothing moves
    key(Qt::Key_Space);
    // PageDown moves the row a tenth of the height, from the middle to 60%.
    key(Qt::Key_PageDown);
    key(Qt::Key_Space);
    EXPECT_EQ(label("Label3(0)"), "60%");
    key(Qt::Key_Delete);
    EXPECT_EQ(label("Label3(0)"), "<hidden>");

    // Back in columns mode, the column is picked up at the pen and carried further left.
    tabTo("Panel3D2(0)");
    key(Qt::Key_Left);
    ASSERT_TRUE(child("Panel3D2(1)")->isChecked());
    tabTo("scx");
    // Space picks up the 40% column at the pen, and five Left presses take it to 30%.
    key(Qt::Key_Space);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Left);
    key(Qt::Key_Space);
    EXPECT_EQ(label("Label2(0)"), "30%");
    EXPECT_EQ(label("Label2(1)"), "<hidden>") << "moved, not copied";

    // Enter is OK; each frame's URL is typed and taken with Enter.
    key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), child<QWidget>("Text1"));
    QTest::keyClicks(QApplication::focusWidget(), "a.htm");
    key(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "b.htm");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "<FRAMESET COLS=\"30%,70%\">\n  <FRAME SRC=\"a.htm\">\n  <FRAME SRC=\"b.htm\">\n"
                          "</FRAMESET>\n\n<NOFRAMES>\n<BODY>x</BODY>\n</NOFRAMES>");
}

} // namespace
} // namespace tavro::test
