/*
 * Tests the reading and writing of a document's BODY tag and the dialog that edits its colours.
 * The BodyTagTest cases call ReadBodyTag, StartTagLength and BodyTag directly, with small
 * functions that look up colour names; the DocumentColoursTest cases open a document in the
 * running application, choose mnudocclx, drive the dialog through its children's object names and
 * compare the document text after Command1. meaning() is a second, pattern-based reader used to
 * check that a rewritten tag keeps each attribute's value. ColourNamesFileTest keeps COLOR.DAT in
 * the test's home so that a pipe, a device link or an oversized file can take its place.
 */
#include "support/AppFixture.h"
#include "support/SpecialFiles.h"

#include "builders/DocumentColoursDialog.h"
#include "documents/DocumentWindow.h"
#include "platform/ProfileFile.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <map>

namespace tavro::test {
namespace {

using Kind = ScriptedCommonDialogs::Kind;

// A name lookup that knows no colour: it answers "unknown", the same answer the shipped file gives
// for a name it lacks.
QString noNames(const QString &) { return QStringLiteral("unknown"); }

// Indexes follow BodyTag's targets: 0 TEXT, 1 LINK, 2 ALINK, 3 VLINK, 4 BGCOLOR. Names reach the
// lookup in upper case, which is why "red" and "Yellow" resolve.
TEST(BodyTagTest, ReadingAnExistingTag)
{
    const auto names = [](const QString &name) {
        if (name == u"RED")
            return QStringLiteral("#FF0000");
        return name == u"YELLOW" ? QStringLiteral("#ffff00") : QStringLiteral("unknown"); // edited by hand
    };
    BodyColours b = ReadBodyTag("<BODY TEXT = \"red\">", names);
    EXPECT_TRUE(b.used[0]);
    EXPECT_EQ(b.colour[0], QColor(255, 0, 0));

    b = ReadBodyTag("<body link=Yellow>", names);
    EXPECT_EQ(b.colour[1], QColor(255, 255, 0));
    // A value that resolves leaves nothing in unread; unread holds only values that could not be
    // read as colours.
    EXPECT_FALSE(b.unread[1].has_value());

    b = ReadBodyTag("<BODY LINK=\"#112233\" VLINK=\"#445566\">", noNames);
    EXPECT_FALSE(b.used[0]);
    EXPECT_TRUE(b.used[1] && b.used[3]);
    EXPECT_FALSE(b.used[2]);
    EXPECT_EQ(b.colour[1], QColor(0x11, 0x22, 0x33)) << "LINK is not read from VLINK";
    EXPECT_EQ(b.colour[3], QColor(0x44, 0x55, 0x66));

    // BGPROPERTIES="fixed" is read as the watermark flag, and BACKGROUND as the image name, kept
    // as written.
    b = ReadBodyTag("<body bgcolor=\"#ffffff\" background=\"img/bg.gif\" bgproperties=\"fixed\">", noNames);
    EXPECT_TRUE(b.used[4]);
    EXPECT_EQ(b.colour[4], QColor(Qt::white));
    ASSERT_TRUE(b.image.has_value());
    EXPECT_EQ(*b.image, "img/bg.gif");
    EXPECT_TRUE(b.watermark);

    // A value that is no colour leaves its target as it was, and is given back as written.
    b = ReadBodyTag("<BODY TEXT=zz LINK=\"#12345\">", noNames);
    EXPECT_TRUE(b.used[0] && b.used[1]);
    // The unreadable values leave the defaults in place: TEXT black and LINK blue, the same
    // colours BodyTag writes for targets that are on but unset.
    EXPECT_EQ(b.colour[0], QColor(0, 0, 0));
    EXPECT_EQ(b.colour[1], QColor(0, 0, 0xFF));
    // Tag case 1 writes body in lower case, yet both unread values go back with their own names
    // and quoting.
    EXPECT_EQ(BodyTag(b, 1), "<body TEXT=zz LINK=\"#12345\">");
    b.unread[0].reset(); // as when the user gives Text a colour
    b.colour[0] = QColor(0x12, 0x34, 0x56);
    // With TEXT's unread value cleared, the new colour is written in upper case while LINK still
    // goes back as it was written.
    EXPECT_EQ(BodyTag(b, 0), "<BODY TEXT=\"#123456\" LINK=\"#12345\">");

    // Empty text, plain words, a longer name that begins with body, and another element are all no
    // BODY tag: no target is used, no image is set and nothing is kept.
    for (const QString notABodyTag : {"", "hello world", "<bodyguard text=red>", "<font color=red>"}) {
        b = ReadBodyTag(notABodyTag, noNames);
        EXPECT_FALSE(b.used[0] || b.used[1] || b.used[2] || b.used[3] || b.used[4] || b.image) << notABodyTag.toStdString();
        EXPECT_TRUE(b.kept.isEmpty()) << notABodyTag.toStdString();
    }
}

// StartTagLength counts up to and including the first > outside quotes and returns -1 when there
// is none; a quote opens only where a value begins.
TEST(BodyTagTest, TheTagEndsAtTheFirstGreaterThanOutsideQuotes)
{
    const struct
    {
        QString tag;
        QString after;
    } closed[] = {
        {"<body>", "x"},
        {"<body onload=\"if (a>b) go()\">", "x"},
        {"<body title='1 > 0'\n\tclass=x>", "y>"},
        {"<body class=a\"b>", "c\">"}, // a quote inside a bare value opens nothing
        {"<body it's>", "'>"},         // nor does one in a name
    };
    for (const auto &c : closed)
        EXPECT_EQ(StartTagLength(c.tag + c.after), c.tag.size()) << c.tag.toStdString();
    for (const QString open : {"<body onload=\"a>", "<body", "<body text=red"})
        EXPECT_EQ(StartTagLength(open), -1) << open.toStdString();
}

// Reads names through the COLOR.DAT built beside the program, from its Colors section, and checks
// sample spellings, in mixed case and with grey, against the expected values.
TEST(BodyTagTest, TheShippedColourNamesAreTheOnesBrowsersKnow)
{
    const QString file = QStringLiteral(TAVRO_BUILT_PROGRAM_DIR) + "/COLOR.DAT";
    const auto names = [&file](const QString &name) { return ProfileFile::read(file, "Colors", name); };
    const struct
    {
        QString written;
        QColor colour;
    } cases[] = {{"red", QColor(0xFF, 0, 0)},         {"rebeccapurple", QColor(0x66, 0x33, 0x99)},
                 {"LightGoldenRodYellow", QColor(0xFA, 0xFA, 0xD2)}, {"grey", QColor(0x80, 0x80, 0x80)},
                 {"navy", QColor(0, 0, 0x80)}};
    for (const auto &c : cases) {
        const BodyColours b = ReadBodyTag("<BODY TEXT=\"" + c.written + "\">", names);
        EXPECT_EQ(b.colour[0], c.colour) << c.written.toStdString();
    }
    EXPECT_EQ(names("NOSUCHCOLOUR"), "unknown");
}

// BodyTag writes BGCOLOR, TEXT, LINK, ALINK, VLINK, BGPROPERTIES and BACKGROUND in that order, in
// upper case for 0 and lower case for 1; the image name keeps its own case.
TEST(BodyTagTest, ComposingInBothCases)
{
    BodyColours back;
    back.used[4] = true;
    back.colour[4] = Qt::white;
    EXPECT_EQ(BodyTag(back, 0), "<BODY BGCOLOR=\"#FFFFFF\">");
    EXPECT_EQ(BodyTag(back, 1), "<body bgcolor=\"#ffffff\">");

    BodyColours all;
    all.used = {true, true, true, true, true};
    all.image = QString("Bg.GIF");
    all.watermark = true;
    EXPECT_EQ(BodyTag(all, 0), "<BODY BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" LINK=\"#0000FF\" ALINK=\"#FF0000\" "
                               "VLINK=\"#FF00FF\" BGPROPERTIES=\"FIXED\" BACKGROUND=\"Bg.GIF\">");
    EXPECT_EQ(BodyTag(all, 1), "<body bgcolor=\"#c0c0c0\" text=\"#000000\" link=\"#0000ff\" alink=\"#ff0000\" "
                               "vlink=\"#ff00ff\" bgproperties=\"fixed\" background=\"Bg.GIF\">");
    // With no target used and no image, only the element name is written.
    EXPECT_EQ(BodyTag(BodyColours{}, 0), "<BODY>");
}

// Finds the dialog as the top-level widget named colorbox, and its children by object name; a
// missing child is recorded as a failure naming it and comes back as null.
class DocumentColoursTest : public RunningAppFixture
{
protected:
    QWidget *dialog() { return topLevel("colorbox"); }
    template <typename T = QAbstractButton> T *child(const QString &name)
    {
        T *c = dialog() ? dialog()->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
};

// The TEXT colour from the tag shows in the label of target 0; after Command1 the dialog closes
// and BGCOLOR is written ahead of TEXT in BodyTag's order.
TEST_F(DocumentColoursTest, ReplacesTheBodyTagWithTheChosenColours)
{
    TextEditor *ed = openDocument("<HTML>\n<BODY TEXT=\"#FF0000\">\nx\n</BODY>\n</HTML>");
    choose("mnudocclx");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "  Choose Document Colors");
    EXPECT_TRUE(child<QCheckBox>("Check1(0)")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("Check1(4)")->isChecked());
    EXPECT_EQ(child<QWidget>("Label1(0)")->property("text").toString(), "#FF0000");
    child<QCheckBox>("Check1(4)")->click(); // Back becomes the colour being edited
    child("colorsel(7)")->click();           // white
    EXPECT_EQ(child<QWidget>("Label1(4)")->property("text").toString(), "#FFFFFF");
    child("Command1")->click();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(ed->text(), "<HTML>\n<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#FF0000\">\nx\n</BODY>\n</HTML>");
}

// Without a BODY tag the new one goes in at the caret, or before the selected text, which stays.
TEST_F(DocumentColoursTest, NoBodyTagPutsTheTagAtTheCaretAndTheImageGoesByName)
{
    const QString tag = "<body background=\"Bg.GIF\">";
    // start and length set the selection; the last two cases show that neither a longer name nor
    // an unclosed tag counts as the BODY tag.
    const struct
    {
        QString text;
        int start;
        int length;
        QString result;
    } cases[] = {
        {"ab", 1, 0, "a" + tag + "b"},
        {"x\n<p>intro</p>\n", 2, 12, "x\n" + tag + "<p>intro</p>\n"},
        {"<p>intro</p>", 0, 12, tag + "<p>intro</p>"},
        {"\n<bodyguard id=g> <Body-X>ab", 27, 0, "\n<bodyguard id=g> <Body-X>a" + tag + "b"},
        {"ab\n<body text=red", 1, 0, "a" + tag + "b\n<body text=red"}, // nothing ends that tag
    };
    // Tag case 1 gives the lower-case tag expected in tag; the chosen image name keeps its own
    // case.
    app->TagCase = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TextEditor *ed = openDocument(c.text, c.start, c.length);
        choose("mnudocclx");
        ASSERT_NE(dialog(), nullptr);
        // The Open dialog is scripted to return a file under pictures; only its file name reaches
        // Text1 and the tag.
        dialogs->expect(Kind::Open, home() + "/pictures/Bg.GIF");
        child("Command3D2")->click();
        EXPECT_TRUE(child<QCheckBox>("Check2")->isChecked());
        EXPECT_EQ(child<QLineEdit>("Text1")->text(), "Bg.GIF");
        EXPECT_EQ(dialogs->asked.back().request.title, "Select background image");
        child("Command1")->click();
        settle();
        EXPECT_EQ(ed->text(), c.result);
        // Drops this case's document and lets events run before the next case opens its own.
        activeDocument()->discard();
        settle();
    }
}

// While the image part is on, the Watermark box alone decides whether the background stays put;
// any file name is written so that the tag still reads.
TEST_F(DocumentColoursTest, TheImagePartIsWrittenAsTheBoxesSay)
{
    // Across the cases: with Watermark off a fixed BGPROPERTIES is dropped, every copy of it,
    // while any other value is kept as written; the name gets double quotes, single quotes when it
    // holds only double quotes, and &quot; for its double quotes when it holds both kinds.
    const struct
    {
        QString written;
        QString typed; // into the image name, after ticking Image; empty: left as it is
        bool watermark;
        QString composed;
    } cases[] = {
        {"<body bgproperties=fixed>", "x.gif", false, "<BODY BACKGROUND=\"x.gif\">"},
        {"<body bgproperties=fixed>", "x.gif", true, "<BODY BGPROPERTIES=\"FIXED\" BACKGROUND=\"x.gif\">"},
        {"<body background=\"a.gif\" bgproperties=\"fixed\" bgproperties=fixed>", "", false,
         "<BODY BACKGROUND=\"a.gif\">"},
        {"<body background=\"a.gif\" bgproperties=scroll>", "", false, "<BODY BACKGROUND=\"a.gif\" bgproperties=scroll>"},
        {"<body>", "it's \"q\".gif", false, "<BODY BACKGROUND=\"it's &quot;q&quot;.gif\">"},
        {"<body>", "say \"hi\".gif", false, "<BODY BACKGROUND='say \"hi\".gif'>"},
        {"<body>", "it's.gif", false, "<BODY BACKGROUND=\"it's.gif\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written.toStdString() + " + " + c.typed.toStdString());
        TextEditor *ed = openDocument("<html>\n" + c.written + "\n</html>");
        choose("mnudocclx");
        ASSERT_NE(dialog(), nullptr);
        // Image starts unticked in these cases, so one click turns it on before the name is typed
        // over.
        if (!c.typed.isEmpty()) {
            ASSERT_FALSE(child<QCheckBox>("Check2")->isChecked());
            child<QCheckBox>("Check2")->click();
            auto *name = child<QLineEdit>("Text1");
            name->selectAll();
            QTest::keyClicks(name, c.typed);
        }
        auto *watermark = child<QCheckBox>("Check3d3");
        // The Watermark box must be showing so that it can be clicked into the wanted state.
        ASSERT_TRUE(watermark->isVisible());
        if (watermark->isChecked() != c.watermark)
            watermark->click();
        child("Command1")->click();
        settle();
        EXPECT_EQ(ed->text(), "<html>\n" + c.composed + "\n</html>");
        activeDocument()->discard();
        settle();
    }
}

// After Command2 in the new-document dialog, the colours dialog opens for the new skeleton, and
// the colour chosen there goes into the skeleton's BODY tag.
TEST_F(DocumentColoursTest, NewDocumentSkeletonOffersItsColours)
{
    choose("mnunew");
    ASSERT_NE(topLevel("newdoc"), nullptr);
    topLevel("newdoc")->findChild<QAbstractButton *>("Command2")->click();
    settle();
    ASSERT_NE(dialog(), nullptr) << "the colours dialog follows the new skeleton";
    child<QCheckBox>("Check1(4)")->click();
    child("colorsel(7)")->click();
    child("Command1")->click();
    settle();
    EXPECT_TRUE(activeEditor()->text().contains("<BODY BGCOLOR=\"#FFFFFF\">\n")) << activeEditor()->text().toStdString();
}

/// What a browser makes of a start tag: each attribute's first value by lower-case name, colours
/// as "#rrggbb" where Qt reads them. Written apart from the dialog's reader, with a pattern.
std::map<QString, QString> meaning(const QString &tag)
{
    // Captures a name and then a double-quoted, single-quoted or bare value; an attribute with no
    // = leaves all three value groups empty.
    static const QRegularExpression attribute(
        R"re(\s+([^\s/>=]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]*)))?)re");
    static const QStringList colours = {"bgcolor", "text", "link", "alink", "vlink"};
    std::map<QString, QString> m;
    // The element name ends at the first white space, > or /, and attributes are matched from
    // there on.
    const qsizetype nameEnd = tag.indexOf(QRegularExpression(R"([\s>/])"));
    // The element name is stored, lower-cased, under the key <, so that tags with different names
    // compare unequal.
    m["<"] = tag.left(nameEnd).toLower();
    auto it = attribute.globalMatch(tag, nameEnd);
    while (it.hasNext()) {
        const QRegularExpressionMatch a = it.next();
        const QString name = a.captured(1).toLower();
        // At most one of the three groups matches, so joining them gives the value whatever its
        // quoting.
        QString value = a.captured(2) + a.captured(3) + a.captured(4);
        // QColor::fromString reads both #rgb forms and colour names, so #f00, red and #FF0000 all
        // come out as #ff0000.
        const QColor colour = QColor::fromString(value.trimmed());
        if (colours.contains(name) && colour.isValid())
            value = colour.name();
        if (name == u"bgproperties")
            value = value.toLower();
        // try_emplace leaves an existing entry alone, so a later duplicate cannot replace the
        // first value.
        m.try_emplace(name, value);
    }
    return m;
}

// OK with nothing changed, on BODY tags as people write them: the document keeps everything
// around the tag, and the tag keeps its meaning.
TEST_F(DocumentColoursTest, OkWithNothingChangedKeepsTagsAsPeopleWriteThem)
{
    // Readable colours come first in BodyTag's order, and other attributes follow in the order
    // written; a value that is no colour goes back as written in its target's place, and
    // BGPROPERTIES without an image goes back as written.
    const struct
    {
        QString written;
        int tagCase;
        QString composed;
        QString lead = {}; // text before the tag, which stays as it is
    } cases[] = {
        {"<body bgcolor=\"#ffffff\"\ntext=\"#000000\">", 0, "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">"},
        {"<BODY\n\tBGCOLOR=\"#FFFFFF\"\n\tTEXT=\"#000000\"\n\tLINK=\"#0000EE\">", 0,
         "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000EE\">"},
        {"<body bgcolor='#ffffff' text='#000080'>", 0, "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000080\">"},
        {"<body bgcolor=\"#f00\">", 0, "<BODY BGCOLOR=\"#FF0000\">"},
        {"<body background=\"my bg.gif\">", 0, "<BODY BACKGROUND=\"my bg.gif\">"},
        {"<body onload=\"init()\" class=\"home\">", 0, "<BODY onload=\"init()\" class=\"home\">"},
        {"<body bgcolor=white text=navy link=red>", 0, "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000080\" LINK=\"#FF0000\">"},
        {"<BODY TEXT = \"yellow\"   style=\"margin: 0;\n  padding: 0\">", 0,
         "<BODY TEXT=\"#FFFF00\" style=\"margin: 0;\n  padding: 0\">"},
        {"<body onload=\"if (a>b) go()\" bgcolor=\"#000000\">", 0, "<BODY BGCOLOR=\"#000000\" onload=\"if (a>b) go()\">"},
        {"<body text=\"#12345\" link=\"bluish\" vlink=\"#800080\">", 0,
         "<BODY text=\"#12345\" link=\"bluish\" VLINK=\"#800080\">"},
        {"<body bgcolor=\"#FFFFFF\" background=\"paper.gif\" bgproperties=\"fixed\" id=top>", 0,
         "<BODY BGCOLOR=\"#FFFFFF\" BGPROPERTIES=\"FIXED\" BACKGROUND=\"paper.gif\" id=top>"},
        {"<body bgproperties=fixed>", 0, "<BODY bgproperties=fixed>"},
        {"<body>", 0, "<BODY>"},
        {"<Body vlink=\"#551A8B\" alink=\"#ff0000\" link=\"#0000ee\" data-x='say \"hi\"'>", 0,
         "<BODY LINK=\"#0000EE\" ALINK=\"#FF0000\" VLINK=\"#551A8B\" data-x='say \"hi\"'>"},
        {"<body bgcolor=\"#ffffff\" />", 0, "<BODY BGCOLOR=\"#FFFFFF\" />"},
        {"<body background=img/bg.gif text=\"#FFF\" nowrap>", 0,
         "<BODY TEXT=\"#FFFFFF\" BACKGROUND=\"img/bg.gif\" nowrap>"},
        {"<BODY BGCOLOR=\"#FFFFFF\" onLoad=\"Init()\">", 1, "<body bgcolor=\"#ffffff\" onLoad=\"Init()\">"},
        {"<body background='it\"s.gif'>", 1, "<body background='it\"s.gif'>"},
        {"<body bgcolor=red>", 0, "<BODY BGCOLOR=\"#FF0000\">", "<bodyguard id=g>\n<BODY-X>\n"},
        {"<body onload=\"a>", 0, "<BODY onload=\"a>"}, // a quote nothing closes
        // Signs are no hex digits: these are no colours, and go back as written.
        {"<body text=#-1-1-1 link=\"#+1+2+3\" bgcolor=\"-00000\">", 0,
         "<BODY bgcolor=\"-00000\" text=#-1-1-1 link=\"#+1+2+3\">"},
        // A stray "=" stays on its own: after "bare" it would give it a value.
        {"<body bare LINK=red = x>", 0, "<BODY = LINK=\"#FF0000\" bare x>"},
        // A quote that never closes, or an "=" with nothing after it, stays last, where it takes
        // in nothing it did not before.
        {"<body text=red bgcolor='x>", 0, "<BODY TEXT=\"#FF0000\" bgcolor='x>"},
        {"<body link=red text=>", 0, "<BODY LINK=\"#FF0000\" text=>"},
    };
    // The tag sits between fixed text so that the check also proves nothing outside the tag moves.
    const QString before = "<html>\n<head><title>t</title></head>\n";
    const QString after = "\n<p>x</p>\n</body>\n</html>\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        // Tag case changes only the names and values the dialog writes; other attributes, such as
        // onLoad, keep their own case.
        app->TagCase = c.tagCase;
        TextEditor *ed = openDocument(before + c.lead + c.written + after);
        choose("mnudocclx");
        ASSERT_NE(dialog(), nullptr);
        child("Command1")->click();
        settle();
        EXPECT_EQ(ed->text(), before + c.lead + c.composed + after);
        // meaning() reads tags apart from ReadBodyTag, so equal maps show that every attribute
        // kept its value, with colours compared as #rrggbb.
        EXPECT_EQ(meaning(c.composed), meaning(c.written));
        activeDocument()->discard();
        settle();
    }
}

// The current target is the one read last, and whatever colour the user gives it ticks its box.
TEST_F(DocumentColoursTest, AColourGivenToATargetIsWritten)
{
    // Four ways of giving red to the current target: a swatch, the three scroll bars, typing into
    // the three number boxes, and the scripted colour dialog.
    const std::function<void()> swatchRed = [this] { child("colorsel(16)")->click(); };
    const std::function<void()> barRed = [this] {
        auto *bar = child<QScrollBar>("HScroll1(0)");
        auto *green = child<QScrollBar>("HScroll1(1)");
        auto *blue = child<QScrollBar>("HScroll1(2)");
        bar->setValue(255);
        green->setValue(0);
        blue->setValue(0);
    };
    const std::function<void()> typedRed = [this] {
        for (int i = 0; i < 3; ++i) {
            auto *box = child<QLineEdit>(QStringLiteral("Text3(%1)").arg(i));
            box->selectAll();
            QTest::keyClicks(box, i == 0 ? "255" : "0");
        }
    };
    const std::function<void()> customRed = [this] {
        dialogs->expect(Kind::Color, QColor(Qt::red));
        child("Command3D1")->click();
    };
    // On the default black TEXT, one click of Command3(1) gives #101010.
    const std::function<void()> lighter = [this] { child("Command3(1)")->click(); };
    // current is the target the dialog starts on; in these cases it is the lowest-numbered target
    // the tag sets, or 0 when it sets none.
    const struct
    {
        QString written;
        int current;
        std::function<void()> give;
        QString composed;
    } cases[] = {
        {"<body bgcolor=\"#ffffff\">", 4, swatchRed, "<BODY BGCOLOR=\"#FF0000\">"},
        {"<body text=\"#000000\" link=\"#0000ff\">", 0, swatchRed, "<BODY TEXT=\"#FF0000\" LINK=\"#0000FF\">"},
        {"<body vlink=\"#800080\" link=\"#0000ff\">", 1, swatchRed, "<BODY LINK=\"#FF0000\" VLINK=\"#800080\">"},
        {"<body text=\"bluish\">", 0, swatchRed, "<BODY TEXT=\"#FF0000\">"},
        {"<body>", 0, swatchRed, "<BODY TEXT=\"#FF0000\">"},
        {"<body>", 0, barRed, "<BODY TEXT=\"#FF0000\">"},
        {"<body>", 0, typedRed, "<BODY TEXT=\"#FF0000\">"},
        {"<body>", 0, customRed, "<BODY TEXT=\"#FF0000\">"},
        {"<body>", 0, lighter, "<BODY TEXT=\"#101010\">"},
        {"<bodyguard text=blue>\n<body link=\"#0000ff\">", 1, swatchRed, "<bodyguard text=blue>\n<BODY LINK=\"#FF0000\">"},
        {"<body onload=\"a>", 0, swatchRed, "<BODY TEXT=\"#FF0000\" onload=\"a>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written.toStdString() + " -> " + c.composed.toStdString());
        TextEditor *ed = openDocument("<html>\n" + c.written + "\n</html>");
        choose("mnudocclx");
        auto *colours = qobject_cast<DocumentColoursDialog *>(dialog());
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->currentTarget(), c.current);
        c.give();
        // Giving a colour ticks that target's box, even when the tag did not set that target.
        EXPECT_TRUE(child<QCheckBox>(QStringLiteral("Check1(%1)").arg(c.current))->isChecked());
        child("Command1")->click();
        settle();
        EXPECT_EQ(ed->text(), "<html>\n" + c.composed + "\n</html>");
        activeDocument()->discard();
        settle();
    }
}

// Settings moved by TAVRO32_HOME (here an empty folder) leave the colour names and the help where
// the program is.
TEST_F(DocumentColoursTest, ColourNamesAndHelpAreFoundBesideTheProgram)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    // The home must differ from the program folder, otherwise the test could not tell where the
    // files were found.
    ASSERT_NE(QDir(home()).absolutePath(), QDir(programDir).absolutePath());
    EXPECT_EQ(help->file, programDir + "/tavro32.qhc");
    EXPECT_TRUE(QFileInfo::exists(help->file));

    TextEditor *ed = openDocument("<HTML>\n<BODY TEXT=\"yellow\" LINK=\"Navy\">");
    choose("mnudocclx");
    // Both names resolve through the COLOR.DAT beside the program, although the home folder holds
    // none.
    EXPECT_EQ(child<QWidget>("Label1(0)")->property("text").toString(), "#FFFF00");
    EXPECT_EQ(child<QWidget>("Label1(1)")->property("text").toString(), "#000080");
    child("Command1")->click();
    settle();
    EXPECT_EQ(ed->text(), "<HTML>\n<BODY TEXT=\"#FFFF00\" LINK=\"#000080\">");
}

// COLOR.DAT in a folder of the test's own, where something other than a file can stand.
class ColourNamesFileTest : public DocumentColoursTest
{
protected:
    QString colourFile() const { return home() + "/COLOR.DAT"; }
    // Passes the home folder and the test's own COLOR.DAT path to Settings, so names are looked up
    // in the file this fixture controls.
    std::unique_ptr<Settings> makeSettings() override
    {
        return std::make_unique<Settings>(home(), colourFile());
    }
};

// For each kind, the dialog still opens without blocking, one message names the file, unresolved
// names stay as written in the labels and in the tag, and the file is left as it was.
TEST_F(ColourNamesFileTest, APipeOrADeviceInItsPlaceIsNamedAndTheNamesStayAsWritten)
{
    for (const SpecialFile kind : {SpecialFile::Pipe, SpecialFile::LinkToDevZero, SpecialFile::Huge}) {
        SCOPED_TRACE(name(kind));
        TearDown();
        SetUp();
        ASSERT_TRUE(makeSpecialFile(kind, colourFile()));
        TextEditor *ed = openDocument("<HTML>\n<BODY TEXT=\"yellow\" LINK=\"#000080\">");
        // The message box is given its Ok answer before mnudocclx raises it.
        messages->expect(MessageBoxes::Answer::Ok);
        StuckReaderWatch watch(colourFile());
        choose("mnudocclx");
        settle();
        EXPECT_FALSE(watch.finish()) << "Ctrl+D waited on the pipe";
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(child<QWidget>("Label1(0)")->property("text").toString(), "yellow"); // no name is known
        EXPECT_EQ(child<QWidget>("Label1(1)")->property("text").toString(), "#000080");
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(messages->shown[0].text.startsWith(colourFile() + " is ")) << messages->shown[0].text.toStdString();
        child("Command1")->click();
        settle();
        EXPECT_EQ(ed->text(), "<HTML>\n<BODY TEXT=\"yellow\" LINK=\"#000080\">");
        EXPECT_TRUE(isStillSpecial(kind, colourFile()));
    }
}

} // namespace
} // namespace tavro::test
