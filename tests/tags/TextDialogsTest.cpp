/*
 * Tests the text dialogs of the tag tools: text attributes and their colour chooser, header,
 * anchor, special characters and quick convert. The pure text builders (TextAttributesText,
 * HeaderText, AnchorText, SpecialCharacterCode, SpecialCharacterColumns, QuickConvertText) are
 * checked directly with plain TEST cases. The dialogs are driven inside the running application by
 * their object names: a child is clicked, then the event loop is settled so any closing or writing
 * has happened before the checks. The fixture's common dialogs and help are scripted with answers
 * beforehand and record what was asked of them, so font, colour and save choices need no user.
 */
#include "support/AppFixture.h"

#include "workspace/DialogFrame.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tags/AnchorDialog.h"
#include "tags/ColourChooser.h"
#include "tags/HeaderDialog.h"
#include "tags/QuickConvertDialog.h"
#include "tags/SpecialCharactersDialog.h"
#include "tags/TextAttributesDialog.h"
#include "tags/ToolSurfaces.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QHeaderView>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Kind = ScriptedCommonDialogs::Kind;

// Finds top-level dialogs and their children by object name, so each step can address a control as
// "dialog, child".
class TextDialogsTest : public RunningAppFixture
{
protected:
    QWidget *dialog(const char *name) { return topLevel(name); }
    // If the dialog or child is missing, this records a non-fatal failure and returns null,
    // leaving the caller to guard or fail later.
    template <typename T = QAbstractButton> T *child(const char *dialogName, const char *name)
    {
        QWidget *d = dialog(dialogName);
        T *c = d ? d->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << dialogName << " has no " << name;
        return c;
    }
    // settle() runs even when the button is missing, so the next check always sees the event loop
    // drained.
    void click(const char *dialogName, const char *name)
    {
        if (auto *b = child(dialogName, name))
            b->click();
        settle();
    }
};

// --- Text attributes -------------------------------------------------------------------------

TEST(TextAttributesTextTest, TagsThenFontInTheirFixedOrder)
{
    // The expected strings fix the nesting order. FONT is outermost, with SIZE, FACE and COLOR in
    // that order, then S, U, SUB, SMALL, EM, STRONG, SUP, BIG, I, with B innermost. The face is
    // trimmed ("  Arial " becomes "Arial"). The colour keeps its quotes and is lowered with tag
    // case 1 ("#FF0000" becomes "#ff0000"). No attributes leaves "Hi" unchanged.
    struct Case
    {
        TextAttributes a;
        int tagCase;
        QString expected;
    };
    TextAttributes boldSizeFaceRed;
    boldSizeFaceRed.bold = true;
    boldSizeFaceRed.size = "+2";
    boldSizeFaceRed.face = "  Arial ";
    boldSizeFaceRed.colour = "\"#FF0000\"";
    TextAttributes boldUnderline;
    boldUnderline.bold = boldUnderline.underline = true;
    TextAttributes all;
    all.bold = all.italic = all.big = all.superscript = all.strong = true;
    all.emphasis = all.small = all.subscript = all.underline = all.strike = true;
    TextAttributes faceOnly;
    faceOnly.face = "Comic Sans MS";
    TextAttributes colourOnly;
    colourOnly.colour = "\"#00CC00\"";
    const Case cases[] = {
        {boldSizeFaceRed, 0, "<FONT SIZE=\"+2\" FACE=\"Arial\" COLOR=\"#FF0000\"><B>Hi</B></FONT>"},
        {boldSizeFaceRed, 1, "<font size=\"+2\" face=\"Arial\" color=\"#ff0000\"><b>Hi</b></font>"},
        {boldUnderline, 0, "<U><B>Hi</B></U>"},
        {all, 0, "<S><U><SUB><SMALL><EM><STRONG><SUP><BIG><I><B>Hi</B></I></BIG></SUP></STRONG></EM></SMALL></SUB></U></S>"},
        {all, 1, "<s><u><sub><small><em><strong><sup><big><i><b>Hi</b></i></big></sup></strong></em></small></sub></u></s>"},
        {faceOnly, 1, "<font face=\"Comic Sans MS\">Hi</font>"},
        {colourOnly, 0, "<FONT COLOR=\"#00CC00\">Hi</FONT>"},
        {TextAttributes{}, 0, "Hi"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextAttributesText("Hi", c.a, c.tagCase), c.expected) << c.expected.toStdString();
}

// The dialog is reached from a different menu item in each case, and both open "colortxt". It
// starts with size "No Change", colour label "#000000" and the colour box unticked. OK (Command1)
// must write the text, close the dialog, mark the document unsaved and give focus back to the
// editor.
TEST_F(TextDialogsTest, TextAttributesThroughTheDialog)
{
    for (int tagCase : {0, 1}) {
        app->TagCase = tagCase;
        TextEditor *ed = openDocument("Hi", 0, 2);
        choose(tagCase ? "mnuforxx" : "mnutxax");
        auto *d = qobject_cast<DialogFrame *>(dialog("colortxt"));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Text Attributes");
        EXPECT_EQ(child<QComboBox>("colortxt", "Combo1")->currentText(), "No Change");
        EXPECT_EQ(child<QLabel>("colortxt", "curcolor")->text(), "\"#000000\"");
        EXPECT_FALSE(child<QCheckBox>("colortxt", "ctext")->isChecked());
        child<QCheckBox>("colortxt", "Ckbold")->click();
        child<QComboBox>("colortxt", "Combo1")->setCurrentText("+2");
        child<QComboBox>("colortxt", "TEXT2")->setCurrentText("Arial");
        click("colortxt", "colorsel(16)"); // red, row 3
        EXPECT_TRUE(child<QCheckBox>("colortxt", "ctext")->isChecked()) << "a chosen colour ticks the box";
        click("colortxt", "Command1");
        EXPECT_EQ(dialog("colortxt"), nullptr);
        EXPECT_EQ(ed->text(), tagCase ? "<font size=\"+2\" face=\"Arial\" color=\"#ff0000\"><b>Hi</b></font>"
                                      : "<FONT SIZE=\"+2\" FACE=\"Arial\" COLOR=\"#FF0000\"><B>Hi</B></FONT>");
        EXPECT_EQ(activeDocument()->savedState(), "NO");
        EXPECT_EQ(QApplication::focusWidget(), ed);
        // The document is discarded and events settled, so the next case opens a fresh one with
        // nothing left over.
        activeDocument()->discard();
        settle();
    }
}

// Some boxes work as exclusive pairs: ticking the second box clears the first. Unticking the
// second does not bring the first back. Escape cancels and writes nothing.
TEST_F(TextDialogsTest, TextAttributesPairsEmptySelectionAndCancel)
{
    TextEditor *ed = openDocument("ab", 1, 0);
    choose("mnutxax");
    auto *bold = child<QCheckBox>("colortxt", "Ckbold");
    auto *strong = child<QCheckBox>("colortxt", "strong");
    bold->click();
    strong->click();
    EXPECT_FALSE(bold->isChecked()) << "Strong clears Bold";
    strong->click();
    EXPECT_FALSE(bold->isChecked()) << "clearing changes nothing else";
    const std::pair<const char *, const char *> pairs[] = {
        {"Check1", "emphasis"}, {"Check2", "Check3"}, {"Check5", "Check6"}};
    for (const auto &[a, b] : pairs) {
        child<QCheckBox>("colortxt", a)->click();
        child<QCheckBox>("colortxt", b)->click();
        EXPECT_FALSE(child<QCheckBox>("colortxt", a)->isChecked()) << a;
    }
    child<QCheckBox>("colortxt", "Check7")->click();
    child<QCheckBox>("colortxt", "Check8")->click();
    EXPECT_TRUE(child<QCheckBox>("colortxt", "Check7")->isChecked()) << "Underline and Strikethru are independent";
    QTest::keyClick(dialog("colortxt"), Qt::Key_Escape);
    settle();
    EXPECT_EQ(ed->text(), "ab");

    // Nothing selected, only Bold: the pair goes in and the caret stands after it.
    choose("mnutxax");
    child<QCheckBox>("colortxt", "Ckbold")->click();
    // A chosen colour with its box cleared again leaves COLOR out.
    click("colortxt", "colorsel(16)");
    child<QCheckBox>("colortxt", "ctext")->click();
    click("colortxt", "Command1");
    EXPECT_EQ(ed->text(), "a<B></B>b");
    EXPECT_EQ(ed->selStart(), 8);
}

// Without a document, neither these menu items nor the anchor command may open any DialogFrame.
TEST_F(TextDialogsTest, NoDocumentNoDialog)
{
    for (const char *item : {"mnutxax", "mnuhdlg", "mnuqc"}) {
        choose(item);
        settle();
        EXPECT_EQ(main().findChildren<DialogFrame *>().size(), 0) << item;
    }
    main().runCommand("anchor");
    settle();
    EXPECT_EQ(main().findChildren<DialogFrame *>().size(), 0);
}

// The font button must ask for scalable fonts only, and the chosen family goes into the face box.
// A second request scripted without a font is a cancel, and it leaves the face as it was.
TEST_F(TextDialogsTest, FontButtonOffersScalableFontsAndCancelKeepsTheFace)
{
    openDocument("x", 0, 1);
    choose("mnutxax");
    dialogs->expect(Kind::Font, QFont("Courier New"));
    click("colortxt", "SSCommand1");
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_TRUE(dialogs->asked[0].scalableOnly);
    EXPECT_EQ(child<QComboBox>("colortxt", "TEXT2")->currentText(), QFont("Courier New").family());
    dialogs->expect(Kind::Font);
    click("colortxt", "SSCommand1");
    EXPECT_EQ(child<QComboBox>("colortxt", "TEXT2")->currentText(), QFont("Courier New").family());
    dialog("colortxt")->close();
}

// --- The colour chooser ----------------------------------------------------------------------

class ColourChooserTest : public AppFixture
{
protected:
    // Builds a chooser over the text swatch table with the fixture's dialogs, and counts every
    // colourChosen signal in chosen.
    void SetUp() override
    {
        AppFixture::SetUp();
        chooser = std::make_unique<ColourChooser>(ColourChooser::kTextSwatches, *dialogs);
        connect();
    }
    void connect()
    {
        QObject::connect(chooser.get(), &ColourChooser::colourChosen, [this] { ++chosen; });
    }
    template <typename T> T *child(const QString &name) { return chooser->findChild<T *>(name); }
    // Index 0, 1 and 2 of these boxes, bars and hex labels are red, green and blue, as the values
    // checked below show.
    QLineEdit *box(int i) { return child<QLineEdit>(QStringLiteral("Text3(%1)").arg(i)); }
    QScrollBar *bar(int i) { return child<QScrollBar>(QStringLiteral("HScroll1(%1)").arg(i)); }
    QString hex(int i) { return child<QLabel>(QStringLiteral("Label3(%1)").arg(i))->text(); }
    // The colour of the preview label's letters, which the chooser switches between black and
    // white.
    QColor letters() { return child<QLabel>("curcolor")->palette().color(QPalette::WindowText); }
    // Everything is selected first, so the typed text replaces the box instead of adding to it.
    void typeInto(int i, const QString &text)
    {
        box(i)->selectAll();
        QTest::keyClicks(box(i), text);
    }

    std::unique_ptr<ColourChooser> chooser;
    int chosen = 0;
};

// Each of the 40 swatches must set the colour to its table entry, with alpha ignored, and each
// click must emit colourChosen.
TEST_F(ColourChooserTest, SwatchesFollowTheirTable)
{
    for (int n = 0; n < 40; ++n) {
        child<QAbstractButton>(QStringLiteral("colorsel(%1)").arg(n))->click();
        EXPECT_EQ(chooser->colour().rgb() & 0xFFFFFF, ColourChooser::kTextSwatches[n]) << n;
    }
    EXPECT_EQ(chosen, 40) << "every click counts, even on the colour already chosen";
    child<QAbstractButton>("colorsel(18)")->click(); // #FFFF00
    EXPECT_EQ(chooser->colourText(), "\"#FFFF00\"");
    EXPECT_EQ(box(0)->text(), "255");
    EXPECT_EQ(hex(1), "FF");
    EXPECT_EQ(hex(2), "00");
}

// Moving the red bar to 220 and green to 50 gives box "220", labels "DC" and "32", and colour text
// "#DC3200". Red above 200 gives black letters, and 150/150 gives white. Hex labels always have
// two digits, so 15 shows as "0F".
TEST_F(ColourChooserTest, BarsBoxesLabelsAndLetters)
{
    bar(0)->setValue(220);
    bar(1)->setValue(50);
    EXPECT_EQ(box(0)->text(), "220");
    EXPECT_EQ(hex(0), "DC");
    EXPECT_EQ(hex(1), "32");
    EXPECT_EQ(chooser->colourText(), "\"#DC3200\"");
    EXPECT_EQ(letters(), QColor(Qt::black)) << "red above 200: black letters";
    bar(0)->setValue(150);
    bar(1)->setValue(150);
    EXPECT_EQ(letters(), QColor(Qt::white));
    EXPECT_EQ(hex(2), "00") << "a value of 15 or less keeps its leading 0";
    bar(2)->setValue(15);
    EXPECT_EQ(hex(2), "0F");
    EXPECT_GT(chosen, 0);

    const struct
    {
        QString typed;
        QString box;
        int bar;
    } typing[] = {{"300", "255", 255}, {"-5", "0", 0}, {"77", "77", 77}};
    // Typed values are clamped to 0..255 ("300" becomes 255, "-5" becomes 0). The bar follows the
    // box, and the cursor stays at the end of the box.
    for (const auto &t : typing) {
        typeInto(1, t.typed);
        EXPECT_EQ(box(1)->text(), t.box) << t.typed.toStdString();
        EXPECT_EQ(bar(1)->value(), t.bar) << t.typed.toStdString();
        EXPECT_EQ(box(1)->cursorPosition(), box(1)->text().size());
    }
}

// setColour must not emit colourChosen. Lighter adds 16 to each channel, capped at 255, so
// (0,100,245) becomes (16,116,255). Darker subtracts 16, floored at 0, so two clicks give
// (0,100,239) and then (0,84,223).
TEST_F(ColourChooserTest, LighterDarkerAndCustomColours)
{
    chooser->setColour(QColor(0, 100, 245));
    EXPECT_EQ(chosen, 0) << "setting the colour is not the user's choice";
    child<QAbstractButton>("Command3(1)")->click();
    EXPECT_EQ(chooser->colour(), QColor(16, 116, 255));
    child<QAbstractButton>("Command3(0)")->click();
    child<QAbstractButton>("Command3(0)")->click();
    EXPECT_EQ(chooser->colour(), QColor(0, 84, 223));

    // The custom colour button takes the colour dialog's answer. A cancelled dialog keeps the last
    // colour.
    dialogs->expect(Kind::Color, QColor(1, 2, 3));
    child<QAbstractButton>("Command3D1")->click();
    EXPECT_EQ(chooser->colourText(), "\"#010203\"");
    dialogs->expect(Kind::Color); // cancelled
    child<QAbstractButton>("Command3D1")->click();
    EXPECT_EQ(chooser->colourText(), "\"#010203\"");
}

// --- Header and anchor -----------------------------------------------------------------------

TEST(HeaderTextTest, LevelsAlignmentsAndCase)
{
    // HeaderText takes the level, the attribute text, the content and the tag case. Tag case 1
    // lowers the attributes too, "(default)" adds no attribute, and other typed attributes are
    // kept as given with case 0. AnchorText quotes NAME even when it is empty.
    EXPECT_EQ(HeaderText(2, "ALIGN=CENTER", "Welcome", 0), "<H2 ALIGN=CENTER>Welcome</H2>");
    EXPECT_EQ(HeaderText(2, "ALIGN=CENTER", "Welcome", 1), "<h2 align=center>Welcome</h2>");
    EXPECT_EQ(HeaderText(1, "(default)", "", 0), "<H1></H1>");
    EXPECT_EQ(HeaderText(6, "ALIGN=RIGHT", "x", 0), "<H6 ALIGN=RIGHT>x</H6>");
    EXPECT_EQ(HeaderText(4, "class=\"Big\"", "x", 0), "<H4 class=\"Big\">x</H4>") << "typed attributes as typed";
    EXPECT_EQ(AnchorText("top", "Contents", 0), "<A NAME=\"top\">Contents</A>");
    EXPECT_EQ(AnchorText("", "x", 1), "<a name=\"\">x</a>");
}

// The header dialog starts with the selected text in Text1. Command3D1 asks help for "keyword
// Header". The Command3D3(n) buttons write level n+1, so (1) writes H2 and (5) writes H6. The
// result replaces the selection, so " home" stays.
TEST_F(TextDialogsTest, HeaderDialogInsertsTheEditedTextAtTheChosenLevel)
{
    TextEditor *ed = openDocument("Welcome home", 0, 7);
    choose("mnuhdlg");
    ASSERT_NE(dialog("Headerz"), nullptr);
    EXPECT_EQ(dialog("Headerz")->windowTitle(), "Create Header");
    EXPECT_EQ(child<QLineEdit>("Headerz", "Text1")->text(), "Welcome");
    EXPECT_EQ(child<QComboBox>("Headerz", "Combo1")->currentText(), "(default)");
    click("Headerz", "Command3D1");
    EXPECT_EQ(help->asked, QStringList{"keyword Header"});
    child<QLineEdit>("Headerz", "Text1")->setText("Hello");
    child<QComboBox>("Headerz", "Combo1")->setCurrentText("ALIGN=CENTER");
    click("Headerz", "Command3D3(1)");
    EXPECT_EQ(dialog("Headerz"), nullptr);
    EXPECT_EQ(ed->text(), "<H2 ALIGN=CENTER>Hello</H2> home");

    app->TagCase = 1;
    // The selection is collapsed to the caret at 0, so the second header goes in front of the
    // first and replaces nothing.
    ed->select(0, 0);
    choose("mnuhdlg");
    click("Headerz", "Command3D3(5)");
    EXPECT_EQ(ed->text(), "<h6></h6><H2 ALIGN=CENTER>Hello</H2> home") << "(default) never reaches the text";
}

// In the anchor dialog, Command2 wraps the selection in the anchor, Command3D3 asks help, and
// Command1 closes without writing.
TEST_F(TextDialogsTest, AnchorDialogWrapsTheSelectionAndCloses)
{
    TextEditor *ed = openDocument("Contents", 0, 8);
    main().runCommand("anchor");
    ASSERT_NE(dialog("anchor"), nullptr);
    EXPECT_EQ(dialog("anchor")->windowTitle(), "Insert Anchor");
    child<QLineEdit>("anchor", "Text1")->setText("top");
    click("anchor", "Command2");
    EXPECT_EQ(ed->text(), "<A NAME=\"top\">Contents</A>");

    main().runCommand("anchor");
    click("anchor", "Command3D3");
    EXPECT_EQ(help->asked, QStringList{"keyword <A NAME>"});
    click("anchor", "Command1");
    EXPECT_EQ(dialog("anchor"), nullptr);
}

// The anchor dialog must close once no window of the application is active. Another window of the
// same application becoming active must leave it open. Activation arrives asynchronously, so the
// loops poll with qWait, for up to about two seconds.
TEST_F(TextDialogsTest, TurningAwayFromTheAnchorDialogClosesIt)
{
    TextEditor *ed = openDocument("x", 0, 1);
    main().show();
    main().runCommand("anchor");
    QWidget *d = dialog("anchor");
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 200 && QApplication::activeWindow() != d; ++i)
        QTest::qWait(10);
    ASSERT_EQ(QApplication::activeWindow(), d);

    // A window of our own (help, say) leaves it up.
    QWidget helpWindow;
    helpWindow.show();
    helpWindow.activateWindow();
    // This is a fixed wait of about half a second, so any close the dialog would make has time to
    // happen before the check.
    for (int i = 0; i < 50; ++i)
        QTest::qWait(10);
    ASSERT_NE(dialog("anchor"), nullptr);
    helpWindow.close();
    d->activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != d; ++i)
        QTest::qWait(10);

    // Another program takes over: no window of ours is active any more.
    QApplication::setActiveWindow(nullptr);
    for (int i = 0; i < 200 && dialog("anchor"); ++i)
        QTest::qWait(10);
    EXPECT_EQ(dialog("anchor"), nullptr);
    EXPECT_EQ(ed->text(), "x");
    EXPECT_EQ(QApplication::activeWindow(), nullptr) << "the program does not take the screen back";
}

// Opened from the menu, the special characters dialog leaves the tool box uncovered, and
// activating the main window must close it.
TEST_F(TextDialogsTest, ClickingTheDocumentClosesTheSpecialCharacters)
{
    openDocument("x", 0, 1);
    main().toolViews().ShowToolBoxView();
    main().show();
    choose("mnuspeci");
    QWidget *d = dialog("schar");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(main().toolViews().toolBoxWindow()->isCovered()) << "the list beside the document leaves the tool box";
    for (int i = 0; i < 200 && QApplication::activeWindow() != d; ++i)
        QTest::qWait(10);
    main().activateWindow();
    for (int i = 0; i < 200 && dialog("schar"); ++i)
        QTest::qWait(10);
    EXPECT_EQ(dialog("schar"), nullptr);
}

// --- Special characters and quick convert ----------------------------------------------------

TEST(SpecialCharactersTest, EveryLineGivesItsCode)
{
    const QStringList codes = {
        "&quot;",   "&nbsp;",   "&amp;",    "&copy;",   "&#169;",   "&reg;",    "&trade;",  "&lt;",
        "&gt;",     "&agrave;", "&auml;",   "&aacute;", "&Agrave;", "&Auml;",   "&Aacute;", "&egrave;",
        "&euml;",   "&eacute;", "&Eacute;", "&Egrave;", "&Euml;",   "&igrave;", "&iuml;",   "&iacute;",
        "&Iacute;", "&Igrave;", "&Iuml;",   "&oslash;", "&oacute;", "&ograve;", "&ouml;",   "&Oslash;",
        "&Oacute;", "&Ograve;", "&Ouml;",   "&uacute;", "&ugrave;", "&uuml;",   "&Ugrave;", "&Uacute;"};
    // Each entry must give the code at its position. The symbol is in column 0 and the code's "&"
    // at index 5. The search starts at 1 because a symbol can itself be "&".
    const QStringList &entries = SpecialCharacterEntries();
    ASSERT_EQ(entries.size(), codes.size());
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(SpecialCharacterCode(entries[i]), codes[i]) << i + 1;
    // The symbol column shows the character itself, in line with the header's columns.
    EXPECT_EQ(entries[3], QString::fromUtf16(u"\u00A9    &copy;      Copyright symbol"));
    EXPECT_EQ(entries[9].front(), QChar(0xE0));
    for (const QString &e : entries)
        EXPECT_EQ(e.indexOf(u'&', 1), 5) << e.toStdString();
}

// Each entry is split into symbol, code and description by SpecialCharacterColumns, and joining
// the columns again must give back the entry, apart from whitespace. The list shows these three
// columns under the headings "Symbol", "Code" and "Description".
TEST_F(TextDialogsTest, SpecialCharactersShowTheirColumnsInFullUnderTheirHeadings)
{
    openDocument("x");
    choose("mnuspeci");
    QWidget *d = dialog("schar");
    ASSERT_NE(d, nullptr);
    auto *list = child<QTreeWidget>("schar", "List1");
    ASSERT_NE(list, nullptr);
    const QStringList headings = {"Symbol", "Code", "Description"};
    ASSERT_EQ(list->columnCount(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list->headerItem()->text(c), headings[c]);

    // Every line in its three columns, the whole line kept for its code.
    const QStringList &entries = SpecialCharacterEntries();
    ASSERT_EQ(list->topLevelItemCount(), entries.size());
    const QStringList trademark = {"TM", "&trade;", "Trademark symbol"};
    const QStringList space = {"", "&nbsp;", "non-breaking space"};
    EXPECT_EQ(SpecialCharacterColumns(entries[6]), trademark);
    EXPECT_EQ(SpecialCharacterColumns(entries[1]), space);
    for (int i = 0; i < entries.size(); ++i) {
        const QStringList columns = SpecialCharacterColumns(entries[i]);
        EXPECT_EQ(columns.join(u' ').simplified(), entries[i].simplified()) << i + 1;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(list->topLevelItem(i)->text(c), columns[c]) << i + 1;
    }

    // At the opening size nothing is cut: each column is as wide as its widest text, the list
    // needs no sideways scrolling, and the window is wide enough for its caption.
    QTest::qWait(0);
    const QAbstractItemView *view = list;
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(list->header()->sectionSize(c), view->sizeHintForColumn(c)) << headings[c].toStdString();
        EXPECT_GE(list->header()->sectionSize(c), list->header()->sectionSizeHint(c)) << headings[c].toStdString();
    }
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(list->viewport()->width(), list->header()->length());
    QFont bold = d->font();
    bold.setBold(true);
    EXPECT_GT(d->width(), QFontMetrics(bold).horizontalAdvance(d->windowTitle()));
    // At least ten rows must be visible at the opening size.
    EXPECT_GE(list->viewport()->height(), 10 * list->sizeHintForRow(0)) << "a good part of the list at once";
}

TEST(QuickConvertTextTest, NamedAndNumberedReferences)
{
    // Space, "<", ">", '"' and "&" become named entities, and c/C, t/T and r/R become copy, trade
    // and reg. Every other character becomes its decimal code point, including ones beyond 16
    // bits: U+1F600 becomes "&#128512;".
    const std::pair<char32_t, const char *> cases[] = {
        {U' ', "&nbsp;"}, {U'<', "&lt;"},   {U'>', "&gt;"},    {U'"', "&quot;"}, {U'&', "&amp;"},
        {U'c', "&copy;"}, {U'C', "&copy;"}, {U't', "&trade;"}, {U'T', "&trade;"}, {U'r', "&reg;"},
        {U'R', "&reg;"},  {U'A', "&#65;"},  {U'a', "&#97;"},   {U'\u00E9', "&#233;"},
        {U'\u20AC', "&#8364;"}, {U'\U0001F600', "&#128512;"}};
    for (const auto &[k, text] : cases)
        EXPECT_EQ(QuickConvertText(k), QString::fromLatin1(text)) << text;
}

// A single selected character is converted straight away with no window, and a surrogate pair
// counts as one character.
TEST_F(TextDialogsTest, QuickConvertOneSelectedCharacterAtOnce)
{
    TextEditor *ed = openDocument(QString::fromUtf16(u"a<b\U0001F600"), 1, 1);
    choose("mnuqc");
    EXPECT_EQ(main().findChildren<DialogFrame *>().size(), 0) << "no window for one character";
    EXPECT_EQ(ed->text(), QString::fromUtf16(u"a&lt;b\U0001F600"));
    ed->select(ed->textLength() - 2, 2); // one character, two UTF-16 units
    choose("mnuqc");
    EXPECT_EQ(ed->text(), "a&lt;b&#128512;");
    EXPECT_EQ(activeDocument()->savedState(), "NO");
}

TEST_F(TextDialogsTest, QuickConvertOnASelectedLineBreakOpensTheWindow)
{
    // A line break is one character to the editor (Qt hands it over as U+2029), not one to convert.
    struct Case
    {
        QString text;
        int at;
        QString typed, expected;
    };
    const Case cases[] = {
        {"one\ntwo", 3, "c", "one&copy;two"},
        {"one\r\ntwo", 3, "<", "one&lt;two"},
        {QString::fromUtf16(u"one\u2028two"), 3, "A", "one&#65;two"},
    };
    // In every form, the line break selected at 3 opens the window, and the one character typed
    // replaces it: "one\ntwo" with "c" becomes "one&copy;two".
    for (const Case &c : cases) {
        TextEditor *ed = openDocument(c.text, c.at, 1);
        const QString name = ed->text();
        ASSERT_EQ(ed->selLength(), 1) << name.toStdString();
        choose("mnuqc");
        ASSERT_NE(dialog("quikconv"), nullptr) << name.toStdString();
        EXPECT_EQ(ed->text(), name) << "nothing written before a character is typed";
        QTest::keyClicks(child<QLineEdit>("quikconv", "Text1"), c.typed);
        settle();
        EXPECT_EQ(dialog("quikconv"), nullptr);
        EXPECT_EQ(ed->text(), c.expected) << name.toStdString();
    }
}

// The stored position values are divided by 15 to place the window: left " 900" gives x 60 and top
// " 600" gives y 40. Typing "c" with "xy" selected writes "&copy;" in their place and closes the
// window. The position is written back with its leading space.
TEST_F(TextDialogsTest, QuickConvertWindowTakesOneTypedCharacter)
{
    writeSettings({{"Forms", "qc top", " 600"}, {"Forms", "qc left", " 900"}});
    TextEditor *ed = openDocument("xyz", 0, 2);
    choose("mnuqc");
    QWidget *d = dialog("quikconv");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "convert");
    EXPECT_EQ(d->pos(), QPoint(60, 40));
    QTest::keyClicks(child<QLineEdit>("quikconv", "Text1"), "c");
    settle();
    EXPECT_EQ(dialog("quikconv"), nullptr);
    EXPECT_EQ(ed->text(), "&copy;z");
    EXPECT_TRUE(settingsBytes().contains("qc top= 600")) << settingsBytes().toStdString();

    // Command3D1 asks help for "keyword Quick Convert". Escape then closes the window without
    // writing.
    choose("mnuqc");
    click("quikconv", "Command3D1");
    EXPECT_EQ(help->asked, QStringList{"keyword Quick Convert"});
    QTest::keyClick(dialog("quikconv"), Qt::Key_Escape);
    settle();
    EXPECT_EQ(dialog("quikconv"), nullptr);
    EXPECT_EQ(ed->text(), "&copy;z");
}

// Double-clicking the third line ("&amp;") replaces the selected "&" of "AT&T", closes the window
// and stores its position under "sc top". From the menu the dialog is not window-modal.
TEST_F(TextDialogsTest, SpecialCharactersDoubleClickInserts)
{
    TextEditor *ed = openDocument("AT&T", 2, 1);
    choose("mnuspeci");
    QWidget *d = dialog("schar");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Special Characters -quick reference");
    EXPECT_NE(d->windowModality(), Qt::WindowModal) << "from the menu it stays beside the document";
    auto *list = child<QTreeWidget>("schar", "List1");
    const QPoint third = list->visualItemRect(list->topLevelItem(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third); // a double-click starts with a click
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third);
    settle();
    EXPECT_EQ(dialog("schar"), nullptr);
    EXPECT_EQ(ed->text(), "AT&amp;T");
    EXPECT_NE(setting("Forms", "sc top"), "unknown");

    // Opened through the toolbar command the dialog is window-modal. Return on the fifth line
    // inserts "&#169;" at the caret, which stands right after the earlier "&amp;".
    main().runCommand("Command3D36");
    ASSERT_NE(dialog("schar"), nullptr);
    EXPECT_EQ(dialog("schar")->windowModality(), Qt::WindowModal) << "from the toolbar it is modal";
    auto *again = child<QTreeWidget>("schar", "List1");
    again->setCurrentItem(again->topLevelItem(4));
    QTest::keyClick(again, Qt::Key_Return);
    settle();
    EXPECT_EQ(ed->text(), "AT&amp;&#169;T");
}

} // namespace
} // namespace tavro::test
