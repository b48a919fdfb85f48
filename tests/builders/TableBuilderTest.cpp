/*
 * Tests the table builder in two layers. TableText, CellText and TableCount are checked directly
 * against exact HTML strings. The TableBuilderTest cases open a document in the running app, start
 * the builder through the "mnutabxx" command and find its controls by object name. They then press
 * the insert buttons and compare the editor's text. The column and row combo boxes and the
 * TableGrid are expected to stay in step, whether driven by typing, by mouse drags or by arrow
 * keys.
 */
#include "support/AppFixture.h"

#include "builders/TableBuilderDialog.h"
#include "builders/TableGrid.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace tavro::test {
namespace {

TEST(TableTextTest, StartValuesGiveTheTwoByTwoSkeleton)
{
    // Default choices give two columns and two rows in upper case, one cell per line, with a blank
    // line between rows and nothing before the table.
    EXPECT_EQ(TableText({}, QString(), 0),
              "<TABLE>\n<TR><TD></TD>\n<TD></TD>\n</TR>\n\n<TR><TD></TD>\n<TD></TD>\n</TR>\n</TABLE>\n");
}

TEST(TableTextTest, AttributesHeadersMarkersAndCase)
{
    // With headerRow and headerColumn both set, every cell of row 1 is a TH and only the first
    // cell of later rows is. The default percent option appends % to the width.
    TableChoice all;
    all.border = "1";
    all.spacing = "0";
    all.padding = "4";
    all.width = "50";
    all.headerRow = all.headerColumn = true;
    all.oneCellPerLine = false;
    all.rowMarkers = true;
    all.columns = 3;
    all.rows = 2;
    TableChoice pixels;
    pixels.width = "50";
    pixels.percent = false;
    pixels.oneCellPerLine = false;
    pixels.columns = pixels.rows = 1;
    TableChoice percentTyped = pixels; // a percentage typed as one, whatever the option says
    percentTyped.width = " 50% ";
    TableChoice typed; // what people type into number boxes
    // Each typed value is cleaned differently: " 3 " is trimmed to 3, "2>" drops CELLSPACING
    // altogether, "-7" becomes CELLPADDING=0, and a percent width of 250 is held to 100%.
    typed.border = " 3 ";
    typed.spacing = "2>";
    typed.padding = "-7";
    typed.width = "250";
    typed.oneCellPerLine = false;
    typed.columns = typed.rows = 1;
    const struct
    {
        TableChoice c;
        QString selection;
        int tagCase;
        QString text;
    } cases[] = {
        {all, "", 0,
         "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4 WIDTH=50%>\n"
         "<TR>   <!-- Row 1.   -->\n<TH></TH><TH></TH><TH></TH></TR>\n\n"
         "<TR>   <!-- Row 2.   -->\n<TH></TH><TD></TD><TD></TD></TR>\n</TABLE>\n"},
        {all, "ABC", 1,
         "ABC<table border=1 cellspacing=0 cellpadding=4 width=50%>\n"
         "<tr>   <!--  Row 1.   -->\n<th></th><th></th><th></th></tr>\n\n"
         "<tr>   <!--  Row 2.   -->\n<th></th><td></td><td></td></tr>\n</table>\n"},
        {pixels, "", 0, "<TABLE WIDTH=50>\n<TR><TD></TD></TR>\n</TABLE>\n"},
        {percentTyped, "", 0, "<TABLE WIDTH=50%>\n<TR><TD></TD></TR>\n</TABLE>\n"},
        {typed, "", 0, "<TABLE BORDER=3 CELLPADDING=0 WIDTH=100%>\n<TR><TD></TD></TR>\n</TABLE>\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableText(c.c, c.selection, c.tagCase), c.text) << c.text.toStdString();
}

TEST(TableTextTest, CellsAndCounts)
{
    CellChoice plain;
    plain.contents = "abc";
    CellChoice row;
    row.insertRow = true;
    CellChoice full;
    full.contents = "Xy";
    full.align = "center";
    full.valign = "top";
    full.colspan = "2";
    full.rowspan = "3";
    // The quotes are written as given. Tag case 1 also lowercases the colour value, giving
    // "#ff0000".
    full.background = "\"#FF0000\"";
    full.noWrap = true;
    const struct
    {
        CellChoice c;
        int tagCase;
        QString text;
    } cases[] = {
        {plain, 0, "<TD>abc</TD>"},
        {row, 0, "<TR><TD></TD></TR>"},
        {row, 1, "<tr><td></td></tr>"},
        {full, 0, "<TD BGCOLOR=\"#FF0000\" ALIGN=center VALIGN=top COLSPAN=2 ROWSPAN=3 NOWRAP>Xy</TD>"},
        {full, 1, "<td bgcolor=\"#ff0000\" align=center valign=top colspan=2 rowspan=3 nowrap>Xy</td>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellText(c.c, c.tagCase), c.text) << c.text.toStdString();

    // TableCount reads a leading whole number and keeps it within 1..200. "2.7" gives 2 and " 5x"
    // gives 5, while "abc", "", "0" and "-3" all give 1.
    const std::pair<QString, int> counts[] = {{"0", 1}, {"500", 200}, {"abc", 1}, {"", 1}, {"2.7", 2}, {" 5x", 5}, {"-3", 1}};
    for (const auto &[text, n] : counts)
        EXPECT_EQ(TableCount(text), n) << text.toStdString();
}

class TableBuilderTest : public RunningAppFixture
{
protected:
    // The dialog is looked up as the top-level window "tablex", so this returns null once it has
    // closed.
    QWidget *dialog() { return topLevel("tablex"); }
    // A missing child fails the test but is still returned as null, so the calls after it would
    // crash instead of stopping the test.
    template <typename T = QAbstractButton> T *child(const char *name)
    {
        T *c = dialog() ? dialog()->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

TEST_F(TableBuilderTest, TablePageKeepsTheSelectionInFront)
{
    // TagCase 1 makes the inserted table lower case.
    app->TagCase = 1;
    TextEditor *ed = openDocument("abc", 0, 3);
    choose("mnutabxx");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Table");
    // Clicking "nline" turns off one cell per line, which puts all three cells on one line.
    child<QCheckBox>("nline")->click();
    child<QComboBox>("ccol")->setCurrentText("3");
    child<QComboBox>("trows")->setCurrentText("1");
    // "Command2(1)" is the table page's insert button. It closes the dialog and gives focus back
    // to the editor.
    child("Command2(1)")->click();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "abc<table>\n<tr><td></td><td></td><td></td></tr>\n</table>\n");
    EXPECT_EQ(QApplication::focusWidget(), ed);
}

TEST_F(TableBuilderTest, CellPageWithColour)
{
    TextEditor *ed = openDocument("abc", 0, 3);
    choose("mnutabxx");
    child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    EXPECT_EQ(child<QPlainTextEdit>("Text2")->toPlainText(), "abc");
    auto *chooser = child<QWidget>("colorstuf");
    // The colour chooser stays hidden until "cbgcolor" is checked.
    EXPECT_FALSE(chooser->isVisible());
    child<QCheckBox>("cbgcolor")->click();
    EXPECT_TRUE(chooser->isVisible());
    child("colorsel(33)")->click(); // the table's own fifth row: #996600
    child<QComboBox>("Combo4")->setCurrentText("center");
    // "Command2(0)" inserts a single cell whose contents are the selected text, "abc".
    child("Command2(0)")->click();
    settle();
    EXPECT_EQ(ed->text(), "<TD BGCOLOR=\"#996600\" ALIGN=center>abc</TD>");
}

TEST_F(TableBuilderTest, CountsAndTheGridFollowEachOther)
{
    openDocument();
    main().show();
    choose("mnutabxx");
    auto *columns = child<QComboBox>("ccol");
    auto *rows = child<QComboBox>("trows");
    auto *grid = child<TableGrid>("Grid1");
    EXPECT_EQ(grid->columns(), 2);
    // Values typed into the count boxes are held within 1..200 as soon as they are set, and the
    // grid takes the new shape.
    columns->setCurrentText("0");
    EXPECT_EQ(columns->currentText(), "1");
    rows->setCurrentText("500");
    EXPECT_EQ(rows->currentText(), "200");
    EXPECT_EQ(grid->rows(), 200);
    columns->setCurrentText("7");
    EXPECT_EQ(grid->columns(), 7);
    // Typing keeps what is typed: no list entry completes it.
    auto *width = child<QComboBox>("twidth");
    width->lineEdit()->selectAll();
    QTest::keyClicks(width->lineEdit(), "5");
    EXPECT_EQ(width->currentText(), "5");

    // Dragging: a press starts at one cell, each move adds at most one column and one row.
    QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(columns->currentText(), "1");
    EXPECT_EQ(rows->currentText(), "1");
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 40), grid->mapToGlobal(QPointF(50, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    for (int i = 0; i < 5; ++i)
        QApplication::sendEvent(grid, &move);
    // 50 px = 750 twips over cells 450 wide, 40 px = 600 twips over rows 500 high: two of each.
    EXPECT_EQ(columns->currentText(), "2");
    EXPECT_EQ(rows->currentText(), "2");
    QMouseEvent far(QEvent::MouseMove, QPointF(300, 300), grid->mapToGlobal(QPointF(300, 300)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    for (int i = 0; i < 3; ++i)
        QApplication::sendEvent(grid, &far);
    // Past the grid's edge each move grows the shape by one: three moves take it from 2 to 5 in
    // both directions.
    EXPECT_EQ(columns->currentText(), "5") << "beyond the grid each move adds one";
    EXPECT_EQ(rows->currentText(), "5");
    // Moving back inside the first cell shrinks the shape to 1 by 1, however large it had grown.
    QMouseEvent back(QEvent::MouseMove, QPointF(5, 5), grid->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    for (int i = 0; i < 5; ++i)
        QApplication::sendEvent(grid, &back);
    EXPECT_EQ(grid->columns(), 1);
    EXPECT_EQ(columns->currentText(), "1");
    EXPECT_EQ(rows->currentText(), "1");
    QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(5, 5));
    dialog()->close();
}

TEST_F(TableBuilderTest, TheGridTakesItsShapeFromTheArrowKeys)
{
    TextEditor *ed = openDocument();
    choose("mnutabxx");
    ASSERT_NE(dialog(), nullptr);
    QApplication::setActiveWindow(dialog());
    auto *grid = child<TableGrid>("Grid1");
    // Tabbing is capped at 40 steps so that a grid which never takes focus fails the assertion
    // below instead of looping forever.
    for (int i = 0; i < 40 && QApplication::focusWidget() != grid; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid) << "Tab reaches the grid";

    const struct
    {
        Qt::Key key;
        int times;
        const char *columns, *rows;
    } steps[] = {
        {Qt::Key_Right, 2, "4", "2"}, {Qt::Key_Down, 1, "4", "3"}, {Qt::Key_Left, 1, "3", "3"},
        {Qt::Key_Up, 5, "3", "1"}, // no fewer than one row
    };
    for (const auto &s : steps) {
        for (int i = 0; i < s.times; ++i)
            QTest::keyClick(grid, s.key);
        EXPECT_EQ(child<QComboBox>("ccol")->currentText(), s.columns);
        EXPECT_EQ(child<QComboBox>("trows")->currentText(), s.rows);
    }
    // The accessible name spells out the shape and uses the singular "row" for a count of 1.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(grid)->text(QAccessible::Name), "Table shape: 3 columns, 1 row");
    // Return acts as OK. Tag case 0 and one cell per line are the defaults, so three upper-case
    // cells are inserted, each on its own line.
    QTest::keyClick(grid, Qt::Key_Return); // OK
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "<TABLE>\n<TR><TD></TD>\n<TD></TD>\n<TD></TD>\n</TR>\n</TABLE>\n");
}

} // namespace
} // namespace tavro::test
