/*
 * Drives the tag-writing commands through their menu items, toolbar and tool box buttons, and
 * through the plain functions WrapInTag, InsertTag and InsertText. Each test sets app->TagCase or
 * a "Tags" setting, opens a fresh document with a given text and selection, triggers a command,
 * and then checks the text, caret, saved state or undo that it leaves. With TagCase 0 tags keep
 * the case they are written in, and with 1 they are lowered together with their attributes.
 * Buttons whose names differ only in a "(0)" or "(1)" index, or have none, are exercised as the
 * same command, and each is expected to give the same result.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tags/Insertion.h"
#include "tags/TagCommands.h"
#include "tags/ToolSurfaces.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace tavro::test {
namespace {

// Adds lookup and clicking of named widgets anywhere under the main window to the running-app
// fixture.
class TagTest : public RunningAppFixture
{
protected:
    // Several widgets can share an object name, so this takes the first one in findChildren's
    // order. If the name is missing it records a non-fatal failure and returns null, so the rest
    // of the test still runs.
    QWidget *button(const QString &name)
    {
        for (QWidget *w : main().findChildren<QWidget *>(name))
            return w;
        ADD_FAILURE() << "no button " << name.toStdString();
        return nullptr;
    }
    // Uses the left button by default. A missing widget has already been reported by button(), so
    // the null check only stops the click from running on null.
    void click(const QString &name, Qt::KeyboardModifiers mods = {})
    {
        QWidget *b = button(name);
        if (b)
            QTest::mouseClick(b, Qt::LeftButton, mods);
    }
};

TEST_F(TagTest, Primitives)
{
    // Holds one table row: the starting text and selection (start, length), the command to run,
    // and the text and caret expected afterwards.
    struct Case
    {
        const char *name;
        int tagCase;
        QString text;
        int start, length;
        std::function<void(Application &)> run;
        QString expected;
        int caret;
    };
    // Caret values are worked out from the text. Wrapping "abc" at 1..4 in H2 gives
    // "x<H2>abc</H2>y", and the caret ends after "</H2>" at 5+3+5 = 13. With nothing selected the
    // caret lands between the pair, at 3. Inserting " ALIGN=CENTER" (13 characters) at 2 puts it
    // at 15.
    const Case cases[] = {
        {"wrap, empty", 0, "", 0, 0, [](Application &a) { WrapInTag(a, "B"); }, "<B></B>", 3},
        {"wrap, empty, lower", 1, "", 0, 0, [](Application &a) { WrapInTag(a, "B"); }, "<b></b>", 3},
        {"wrap a selection", 0, "xabcy", 1, 3, [](Application &a) { WrapInTag(a, "H2"); }, "x<H2>abc</H2>y", 13},
        {"tag replaces the selection", 0, "abc", 0, 3, [](Application &a) { InsertTag(a, "BR"); }, "<BR>", 4},
        {"tag lowers attributes too", 1, "", 0, 0, [](Application &a) { InsertTag(a, "HR SIZE=5 ALIGN=CENTER"); },
         "<hr size=5 align=center>", 24},
        {"text is left as given", 1, "<P>", 2, 0, [](Application &a) { InsertText(a, " ALIGN=CENTER"); },
         "<P ALIGN=CENTER>", 15},
    };
    // After each row the edit must have marked the document unsaved and left no selection. A
    // single undo must restore the starting text, so each command must make its change as one undo
    // step.
    for (const Case &c : cases) {
        app->TagCase = c.tagCase;
        TextEditor *ed = openDocument(c.text, c.start, c.length);
        c.run(*app);
        EXPECT_EQ(ed->text(), c.expected) << c.name;
        EXPECT_EQ(ed->selStart(), c.caret) << c.name;
        EXPECT_EQ(ed->selLength(), 0) << c.name;
        EXPECT_EQ(activeDocument()->savedState(), "NO") << c.name;
        ed->undo();
        EXPECT_EQ(ed->text(), c.text) << c.name << ": one undo step";
    }
}

// With no document open, every route to these commands must do nothing: no document is created and
// no message is shown.
TEST_F(TagTest, NoDocumentNoEffect)
{
    WrapInTag(*app, "B");
    InsertTag(*app, "BR");
    InsertText(*app, "x");
    for (const char *item : {"mnutb", "mnuti", "mnutp", "mnuth(3)", "mnutbr"})
        choose(item);
    for (const char *b : {"Command3D4(1)", "Command3D12(1)", "Command3D28(1)", "Command3D42(1)", "Command3D7(1)"})
        click(b);
    EXPECT_EQ(app->DocumentCount(), 0);
    EXPECT_TRUE(messages->shown.empty());
}

// Each wrapping item must wrap the selected "x" in the tag from its pair, and each single item
// must write its lone tag into an empty document. The pairs, not the item names, give the expected
// tag. Both case settings are checked.
TEST_F(TagTest, MenuItemsWriteTheirTags)
{
    const std::pair<const char *, const char *> wraps[] = {
        {"mnuth(1)", "H1"}, {"mnuth(6)", "H6"}, {"mnutu", "U"},       {"mnubig", "BIG"},     {"mnusmall", "SMALL"},
        {"mnusup", "SUP"},  {"mnusub", "SUB"},  {"mnutblink", "CODE"}, {"mnunobr", "NOBR"},  {"mnublok", "BLOCKQUOTE"},
        {"mnutpre", "PRE"}, {"mnutul", "UL"},   {"mnutol", "OL"},     {"mnudl", "DL"},       {"mnutable", "TABLE"},
        {"mnutr", "TR"},    {"mnutd", "TD"},    {"mnuthx", "TH"},     {"mnucaptio", "CAPTION"}};
    const std::pair<const char *, const char *> singles[] = {
        {"mnutbr", "BR"}, {"mnuwbrr", "WBR"}, {"mnutli", "LI"}, {"mnudt", "DT"}, {"mnudd", "DD"}};
    for (int tagCase : {0, 1}) {
        app->TagCase = tagCase;
        // Lowers the whole expected text when tagCase is 1, so "<H1>x</H1>" becomes "<h1>x</h1>".
        const auto c = [tagCase](QString s) { return tagCase ? s.toLower() : s; };
        for (const auto &[item, tag] : wraps) {
            TextEditor *ed = openDocument("x", 0, 1);
            choose(item);
            EXPECT_EQ(ed->text(), c(QString("<%1>x</%1>").arg(tag))) << item;
        }
        for (const auto &[item, tag] : singles) {
            TextEditor *ed = openDocument();
            choose(item);
            EXPECT_EQ(ed->text(), c(QString("<%1>").arg(tag))) << item;
        }
    }
    // Only one heading shortcut is checked: the fourth level's Shift+F4.
    EXPECT_EQ(action("mnuth(4)")->shortcut(), QKeySequence("Shift+F4"));
}

// Bold and italic follow the "Tags" settings Bold and Italics. For Bold, only the exact value
// "Strong" gives STRONG, while "B", a missing value or the lowercase "strong" give B. For Italics,
// "Em", "em" and "EM" all give EM, and "I" or a missing value give I.
TEST_F(TagTest, StyleRulesFromEverySurface)
{
    ASSERT_NO_FATAL_FAILURE(main().toolViews().ShowToolBoxView());
    struct Case
    {
        const char *key;
        const char *value;
        QString expected; // with nothing selected
    };
    const Case bold[] = {{"Bold", "Strong", "<STRONG></STRONG>"}, {"Bold", "B", "<B></B>"},
                         {"Bold", nullptr, "<B></B>"},           {"Bold", "strong", "<B></B>"}};
    const Case italic[] = {{"Italics", "Em", "<EM></EM>"}, {"Italics", "em", "<EM></EM>"},
                           {"Italics", "EM", "<EM></EM>"}, {"Italics", "I", "<I></I>"}, {"Italics", nullptr, "<I></I>"}};
    // For each case this writes the setting, or removes it when the value is null, then opens a
    // fresh document for every control. Names starting with "mnu" are chosen as menu items and the
    // rest are clicked as buttons.
    const auto run = [&](const Case *cases, std::size_t n, const QStringList &controls) {
        for (std::size_t i = 0; i < n; ++i) {
            const Case &c = cases[i];
            if (c.value)
                writeSettings({{"Tags", c.key, c.value}});
            else
                app->settings().RemoveSetting("Tags", c.key);
            for (const QString &control : controls) {
                TextEditor *ed = openDocument();
                if (control.startsWith("mnu"))
                    choose(control);
                else
                    click(control);
                EXPECT_EQ(ed->text(), c.expected) << control.toStdString() << " " << (c.value ? c.value : "(none)");
            }
        }
    };
    // Each style is tried from its menu item and from three buttons that share one base name.
    run(bold, std::size(bold), {"mnutb", "Command3D4(1)", "Command3D4(0)", "Command3D4"});
    run(italic, std::size(italic), {"mnuti", "Command3D3(1)", "Command3D3(0)", "Command3D3"});
}

// With P set to "Conditional", an empty selection gets a lone "<P>" and a selection gets a
// wrapping pair. With "Closed", an empty document always gets "<P></P>" with the caret at 3,
// between the two tags.
TEST_F(TagTest, ParagraphRules)
{
    main().toolViews().ShowToolBoxView();
    // The menu item and the tool box button must follow the same rules.
    for (const QString &control : {QString("mnutp"), QString("Command3D8")}) {
        writeSettings({{"Tags", "P", "Conditional"}});
        TextEditor *ed = openDocument();
        control.startsWith("mnu") ? choose(control) : click(control);
        EXPECT_EQ(ed->text(), "<P>");
        ed = openDocument("x", 0, 1);
        control.startsWith("mnu") ? choose(control) : click(control);
        EXPECT_EQ(ed->text(), "<P>x</P>");
        writeSettings({{"Tags", "P", "Closed"}});
        ed = openDocument();
        control.startsWith("mnu") ? choose(control) : click(control);
        EXPECT_EQ(ed->text(), "<P></P>");
        EXPECT_EQ(ed->selStart(), 3);
    }

    // The toolbar button acts on the press; Shift makes it a centred paragraph.
    writeSettings({{"Tags", "P", "Conditional"}});
    TextEditor *ed = openDocument("x", 0, 1);
    // The press and release are sent separately so the text can be checked between them: the
    // change must already be there after the press alone.
    QTest::mousePress(button("Command3D8(1)"), Qt::LeftButton);
    EXPECT_EQ(ed->text(), "<P>x</P>");
    QTest::mouseRelease(button("Command3D8(1)"), Qt::LeftButton);
    EXPECT_EQ(ed->text(), "<P>x</P>") << "the release does nothing more";
    app->TagCase = 1;
    ed = openDocument("x", 0, 1);
    // A right-button press with Shift, in lower case, must give a centred paragraph "<p
    // align=center>x</p>".
    QTest::mousePress(button("Command3D8(0)"), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(ed->text(), "<p align=center>x</p>") << "any mouse button counts";
    QTest::mouseRelease(button("Command3D8(0)"), Qt::RightButton, Qt::ShiftModifier);
    ed = openDocument();
    // The space key on the button also triggers it. With "Conditional" and nothing selected, the
    // result is a lone "<p>".
    QTest::keyClick(button("Command3D8(1)"), Qt::Key_Space);
    EXPECT_EQ(ed->text(), "<p>");
}

// With nothing selected, the alignment buttons insert only the attribute text at the caret, so "
// ALIGN=CENTER" lands before "x". With a selection they wrap it in a P that carries the alignment.
// Setting Center to "Center" makes the centre button wrap the selection in CENTER instead. The
// comment button puts "<!-- " and " -->" around the selection, which gives "<!--  -->" when the
// selection is empty.
TEST_F(TagTest, AlignmentAndCommentRules)
{
    struct Case
    {
        const char *button;
        const char *centerStyle;
        QString text;
        int length;
        int tagCase;
        QString expected;
    };
    const Case cases[] = {
        {"Command3D12(1)", "Center", "x", 0, 0, " ALIGN=CENTERx"},
        {"Command3D12(1)", "P", "x", 1, 0, "<P ALIGN=CENTER>x</P>"},
        {"Command3D12(1)", "Center", "x", 1, 0, "<CENTER>x</CENTER>"},
        {"Command3D12(0)", "P", "x", 1, 1, "<p align=center>x</p>"},
        {"Command3D11(0)", "P", "x", 0, 1, " align=leftx"},
        {"Command3D11(0)", "P", "x", 1, 0, "<P ALIGN=LEFT>x</P>"},
        {"Command3D13(0)", "P", "x", 1, 0, "<P ALIGN=RIGHT>x</P>"},
        {"Command3D13(0)", "P", "x", 0, 0, " ALIGN=RIGHTx"},
        {"Command3D28(1)", "P", "", 0, 0, "<!--  -->"},
        {"Command3D28(0)", "P", "x", 1, 1, "<!-- x -->"},
        {"Command3D34(1)", "P", "", 0, 0, "<WBR></WBR>"},
        {"Command3D17(5)", "P", "", 0, 0, "<H6></H6>"},
        {"Command3D7(1)", "P", "x", 1, 0, "<BR>"},
        {"Command3D14(0)", "P", "", 0, 0, "<LI>"},
        {"Command3D25(0)", "P", "x", 1, 0, "<UL>x</UL>"},
        {"Command3D46(0)", "P", "x", 1, 0, "<SUP>x</SUP>"},
    };
    // Each row sets its own tag case and Center style, and selects c.length characters from
    // position 0.
    for (const Case &c : cases) {
        app->TagCase = c.tagCase;
        writeSettings({{"Tags", "Center", c.centerStyle}});
        TextEditor *ed = openDocument(c.text, 0, c.length);
        click(c.button);
        EXPECT_EQ(ed->text(), c.expected) << c.button << " " << c.text.toStdString() << " " << c.length;
    }
}

// Copy with nothing selected behaves differently by surface. The toolbar copy leaves the old
// clipboard text "keep" alone, while the tool box copy puts the empty selection on the clipboard.
TEST_F(TagTest, ClipboardButtons)
{
    main().toolViews().ShowToolBoxView();
    QClipboard *clip = QGuiApplication::clipboard();
    TextEditor *ed = openDocument("word", 0, 0);
    clip->setText("keep");
    click("Command3D23(1)");
    EXPECT_EQ(clip->text(), "keep") << "toolbar copy: nothing selected, clipboard left alone";
    click("Command3D23");
    EXPECT_EQ(clip->text(), "") << "tool box copy: the empty selection goes on the clipboard";

    ed->select(0, 4);
    // Cutting the whole word must put "word" on the clipboard, empty the text and mark the
    // document unsaved.
    click("Command3D24(0)");
    EXPECT_EQ(clip->text(), "word");
    EXPECT_EQ(ed->text(), "");
    EXPECT_EQ(activeDocument()->savedState(), "NO");
    // Each of the two paste buttons inserts "word" at the caret, which gives "wordword".
    click("Command3D22(1)");
    click("Command3D22");
    EXPECT_EQ(ed->text(), "wordword");
    ed->select(0, 4);
    // With the first "word" selected, this button must leave only one "word".
    click("Command3D21(1)");
    EXPECT_EQ(ed->text(), "word");
}

// Every listed menu handler is replaced by a recorder, so each button can be checked by the
// handler names it adds and by their order.
TEST_F(TagTest, ButtonsRunTheCommandsOfOtherParts)
{
    QStringList ran;
    for (const char *name : {"mnunew", "mnuopen", "mnuprint", "mnutline", "mnutxax", "mnutimage", "anchor", "mnulink",
                             "mnuref", "mnutabxx", "Formz", "mnuce", "mnuqi", "mnurt", "mnuprevvv", "mnuhdlg",
                             "mnudocclx", "mnutagqr", "Command3D36"}) {
        const QString n = name;
        main().setMenuHandler(n, [&ran, n] { ran << n; });
    }
    // The rule dialog button records nothing until a document is open.
    click("Command3D20(1)");
    EXPECT_TRUE(ran.isEmpty()) << "the rule dialog needs a document";
    openDocument();
    for (const char *b : {"Command3D10(1)", "Command3D9(0)", "Command3D5(1)", "Command3D20(1)", "Command3D44(2)",
                          "Command3D29(0)", "Command3D38(1)", "Command3D30(1)", "Command3D40(0)", "Command3D41(1)",
                          "Command3D37(0)", "Command3D35(1)", "Command3D16(1)", "Command3D15(0)", "Command3D6(0)",
                          "Command3D33(0)", "Command3D36(0)"})
        click(b);
    // The recorded names are compared in click order, so each of the 17 buttons must run exactly
    // the one handler at its position in this list.
    EXPECT_EQ(ran, (QStringList{"mnunew", "mnuopen", "mnuprint", "mnutline", "mnutxax", "mnutimage", "anchor",
                                "mnulink", "mnuref", "mnutabxx", "Formz", "mnurt", "mnuprevvv", "mnuhdlg",
                                "mnudocclx", "mnutagqr", "Command3D36"})) << "the toolbar opens the special characters modally";

    // The custom button acts on release: plain runs the quick insert, a modifier opens the custom tool.
    ran.clear();
    // The custom button: a plain click runs the quick insert (mnuqi), and a click with Shift or
    // Control runs the custom tool (mnuce).
    QTest::mouseClick(button("Command3D42(1)"), Qt::LeftButton);
    QTest::mouseClick(button("Command3D42(0)"), Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(button("Command3D42(0)"), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(ran, (QStringList{"mnuqi", "mnuce", "mnuce"}));
}

// Saving from the toolbar goes through the save dialog. If the dialog is cancelled, the document
// opened here stays "YES". If it answers with a path, the document is saved and the info line
// reads "File Saved".
TEST_F(TagTest, ToolbarSaveIsTheSaveCommand)
{
    openDocument("text");
    dialogs->expect(ScriptedCommonDialogs::Kind::Save);
    click("Command3D1(1)");
    EXPECT_EQ(activeDocument()->savedState(), "YES") << "cancelled: nothing changes";
    const QString path = home() + "/saved.html";
    // The document is marked "NO" first, so the second "YES" can only come from the save.
    activeDocument()->setSavedState("NO");
    dialogs->expect(ScriptedCommonDialogs::Kind::Save, path);
    click("Command3D1(0)");
    EXPECT_EQ(activeDocument()->savedState(), "YES");
    EXPECT_EQ(main().info(), "File Saved");
}

} // namespace
} // namespace tavro::test
