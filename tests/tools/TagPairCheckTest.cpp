/*
 * Tests the tag-pair check, which counts the opening and closing texts of each row of a fixed
 * table of elements and reports rows whose counts differ or, for elements that must occur once,
 * exceed one. The pure functions are tested first: message wording, ASCII-only case folding, and
 * agreement between the one-pass counter and a per-text occurrence count. Then the check is run as
 * a menu command through scripted message boxes, and finally as a command-line run with and
 * without line and column positions. allMessages reproduces what the interactive check shows when
 * every message is answered OK.
 */
#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tools/CommandLineCheck.h"
#include "tools/TagPairCheck.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
namespace TPC = TagPairCheck;
using namespace Qt::StringLiterals;

const QString kValid = "<html><head><title>x</title></head><body></body></html>";

/// Every message the check gives for `text`, row by row, as if OK were pressed each time.
QStringList allMessages(const QString &text)
{
    // count gives per-row opening and closing totals in one pass over the text; messages turns one
    // row's pair of totals into its message texts.
    const TPC::Counts c = TPC::count(text);
    QStringList out;
    for (int r = 0; r < TPC::kRows; ++r)
        for (const QString &m : TPC::messages(TPC::rows()[r], c.opening[r], c.closing[r]))
            out << m;
    return out;
}

TEST(TagPairCheckTest, Messages)
{
    // A row missing exactly one side says "1"; several use two spaces before the count, as in
    // "Missing  3". Elements that must occur once say "Too Many (n)" or "Missing opening/closing".
    const std::pair<QString, QStringList> cases[] = {
        {kValid, {}},
        {"<HTML><Title></Title><body></BODY></html>", {"Missing opening Head tag!", "Missing closing Head tag."}},
        {"<HEAD></HEAD>" + kValid, {"Too Many (2) opening Head tags.", "Too Many (2) closing Head tags."}},
        {"<HEAD>" + kValid, {"Too Many (2) opening Head tags."}},
        {kValid + "<B>x", {"Missing 1 closing Bold tag!"}},
        {kValid + "<B><b><B>", {"Missing  3 closing Bold tags!"}},
        {kValid + "</B></B>", {"Missing  2 opening Bold tags!"}},
        {kValid + "<A NAME=x>", {"Missing 1 closing A elements tag!"}},
        {kValid + "<A\nHREF=x></A>", {"Missing 1 opening A elements tag!"}},
        {kValid + "<B >x</B>", {"Missing 1 opening Bold tag!"}},
        {kValid + "<!-- <B> -->", {"Missing 1 closing Bold tag!"}},
        {kValid + "<THEAD>", {"Missing 1 closing Table header tag!"}},
        {kValid + "<TABLE BORDER=1></table><h1 align=center></H1>", {}},
        {kValid + "<!-- open", {"Missing 1 closing Comment tag!"}},
        {kValid + "<UL><ul>", {"Missing  2 closing Unordered List (UL) tags!"}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(allMessages(text), expected) << text.toStdString();
    EXPECT_EQ(TPC::finishedCaption(274), "Finished Checking Document   -  274 bytes");
}

// Tag names are matched with an ASCII-only case fold: a letter outside ASCII that Unicode folds
// to an ASCII one (long s to "s", the Kelvin sign to "k") matches only itself, in the check and in
// the counting routine alike.
TEST(TagPairCheckTest, LettersOutsideAsciiAreNotTagLetters)
{
    const struct
    {
        QString text;
        QString what;
        qsizetype count;
    } cases[] = {
        {u"<\u017Fub>x</\u017FUB>"_s, "<Sub>", 0},
        {u"<\u017Fub>x</\u017FUB>"_s, u"<\u017Fub>"_s, 1},
        {u"<\u017Fub>x</\u017FUB>"_s, u"</\u017Fub>"_s, 1},
        {u"<sub><SUB>"_s, u"<\u017Fub>"_s, 0},
        {u"<BLOC\u212AQUOTE><blockquote>"_s, "<BLOCKQUOTE>", 1},
        {u"<Blin\u212A></BLINK>"_s, "</Blink>", 1},
        {u"<Blin\u212A></BLINK>"_s, "<Blink>", 0},
        {u"<\u017Ftrong><\u017Fmall><\u017Fup>"_s, "<Strong>", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TPC::countOccurrences(c.text, c.what), c.count) << c.text.toStdString() << " / " << c.what.toStdString();

    const QString doc = kValid + u"<\u017Fub></sub><BLOC\u212AQUOTE></BLOCKQUOTE>"_s;
    EXPECT_EQ(allMessages(doc),
              (QStringList{"Missing 1 opening Block Quote tag!", "Missing 1 opening Subscript tag!"}));
}

// The one-pass counter must give, for every row, the same totals as counting that row's texts
// separately.
TEST(TagPairCheckTest, OnePassCountsAsTheRoutineCounts)
{
    QStringList texts = {"<<B>>", "<b><B><B>x</b>", "-->-->--->", "<!--<!---->", "<A <A  </a>", "<th<th<TH",
                         u"<\u017Fub></sub><SUB></\u017FUB>"_s, u"<BLOC\u212AQUOTE></blockquote><blin\u212A>"_s};
    // A fixed seed makes the 300 random texts, each 0 to 59 characters long, the same on every
    // run.
    QRandomGenerator rng(7);
    // Long s and the Kelvin sign fold to "s" and "k" in Unicode's rules, but are not tag letters.
    const QString alphabet = u"<>/!-ABHTtdlu1 \nSsKk\u017F\u212A"_s;
    for (int n = 0; n < 300; ++n) {
        QString t;
        for (int k = 0, len = rng.bounded(60); k < len; ++k)
            t += alphabet[rng.bounded(alphabet.size())];
        texts << t;
    }
    for (const QString &t : texts) {
        const TPC::Counts c = TPC::count(t);
        for (int r = 0; r < TPC::kRows; ++r) {
            const auto &row = TPC::rows()[r];
            ASSERT_EQ(c.opening[r], TPC::countOccurrences(t, QString::fromLatin1(row.opening))) << t.toStdString();
            ASSERT_EQ(c.closing[r], TPC::countOccurrences(t, QString::fromLatin1(row.closing))) << t.toStdString();
        }
    }
}

class CheckCommandTest : public RunningAppFixture
{
};

// Cancel on the first message of a row still shows that row's second message, then aborts the
// check with the "Aborted" info text.
TEST_F(CheckCommandTest, CancelStopsAfterTheRow)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    doc->editor()->setText("<B>no head");
    doc->setSavedState("YES");
    doc->editor()->select(3, 2);
    messages->expect(Answer::Cancel); // "Missing opening Head tag!"
    messages->expect(Answer::Ok);     // the row still says "Missing closing Head tag."
    choose("mnuctp");
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "Missing opening Head tag!");
    EXPECT_EQ(messages->shown[0].buttons, MessageBoxes::Buttons::OkCancel);
    EXPECT_EQ(messages->shown[0].icon, MessageBoxes::Icon::Exclamation);
    EXPECT_EQ(messages->shown[1].text, "Missing closing Head tag.");
    EXPECT_EQ(main().info(), "Match check Aborted.");
    EXPECT_EQ(doc->editor()->text(), "<B>no head");
    EXPECT_EQ(doc->savedState(), "YES") << "checking changes nothing";
    EXPECT_EQ(doc->editor()->selStart(), 3) << "and leaves the selection where it was";
    EXPECT_EQ(doc->editor()->selLength(), 2);
}

TEST_F(CheckCommandTest, OkOnEveryMessageRunsToTheEnd)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    doc->editor()->setText(kValid + "<B>x");
    messages->expect(Answer::Ok);
    messages->expect(Answer::Ok);
    choose("mnuctp");
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "Missing 1 closing Bold tag!");
    EXPECT_EQ(messages->shown[1].text, "Finished Checking Document");
    EXPECT_EQ(messages->shown[1].buttons, MessageBoxes::Buttons::Ok);
    // The caption counts the editor's characters, here kValid plus the four of "<B>x".
    EXPECT_EQ(main().info(), TPC::finishedCaption(kValid.size() + 4));
}

/// One document that gives every row of the check a message of its own. The four elements that
/// must occur once open twice and close three times; every other element opens three times, in
/// more than one form (with attributes where its opening text is a prefix), and closes twice.
/// Each opening and closing text also stands one character off, its last character made "X>"
/// ("<BX>", "<TX>", "</TDX>"), once in the whole document. No text of the table stands exactly
/// once, so a row whose text loses, gains or changes a character reports other counts.
const char *const kEveryRow[] = {
    "<head><HEAD> </head></Head></HEAD> <HeadX></HeadX>",
    "<html lang=en><HTML> </html></HTML></Html> <HTMX></HTMLX>",
    "<body bgcolor=white><BODY> </body></BODY></Body> <BodX></BodyX>",
    "<title><TITLE> </title></TITLE></Title> <TitleX></TitleX>",
    "<!-- one --> <!--two--> <!--three <!-X> --X> x->y",
    "<A HREF=a.html></A> <a name=top></a> <A TARGET=_top> <A\nHREF=b.html> <AX></AX>",
    "<ADDRESS><address></ADDRESS><Address></address> <ADDRESSX></ADDRESSX>",
    "<B><b></B><B></b> <BX></BX>",
    "<BIG><big></BIG><Big></big> <BIGX></BIGX>",
    "<BLINK><blink></Blink><Blink></blink> <BlinkX></BlinkX>",
    "<BLOCKQUOTE><blockquote></BLOCKQUOTE><BlockQuote></blockquote> <BLOCKQUOTEX></BLOCKQUOTEX>",
    "<CENTER><center></CENTER><Center></center> <CENTERX></CENTERX>",
    "<CITE><cite></Cite><Cite></cite> <CiteX></CiteX>",
    "<CODE><code></Code><Code></code> <CodeX></CodeX>",
    "<DL><dl compact></DL><DL></dl> <DX></DLX>",
    "<EM><em></EM><Em></em> <EMX></EMX>",
    "<FONT><font size=2></FONT><FONT color=red></font> <FONX></FONTX>",
    "<H1><h1 align=center></H1><H1></h1> <HX></H1X>",
    "<H2><h2 align=center></H2><H2></h2> </H2X>",
    "<H3><h3 align=center></H3><H3></h3> </H3X>",
    "<H4><h4 align=center></H4><H4></h4> </H4X>",
    "<H5><h5 align=center></H5><H5></h5> </H5X>",
    "<H6><h6 align=center></H6><H6></h6> </H6X>",
    "<I><i></I><I></i> <IX></IX>",
    "<OL><ol type=a></OL><OL></ol> <OX></OLX>",
    "<PRE><pre width=80></PRE><PRE></pre> <PRX></PREX>",
    "<SMALL><small></Small><Small></small> <SmallX></SmallX>",
    "<SUB><sub></Sub><Sub></sub> <SubX></SubX>",
    "<SUP><sup></Sup><Sup></sup> <SupX></SupX>",
    "<STRONG><strong></Strong><Strong></strong> <StrongX></StrongX>",
    "<Table><table border=1></table><TABLE></TABLE> <TablX></tableX>",
    "<TH><th colspan=2></TH><TH></th> <TX></THX>",
    "<TD><td align=left></TD><TD></td> </TDX>",
    "<TR><tr valign=top></TR><TR></tr> </TRX>",
    "<TT><tt></TT><Tt></tt> <TTX></TTX>",
    "<U><u></U><U></u> <UX></UX>",
    "<UL><ul type=disc></UL><UL></ul> </ULX>",
};

TEST_F(CheckCommandTest, EveryRowCountsItsOwnTexts)
{
    QString text;
    for (const char *line : kEveryRow)
        text += QString::fromLatin1(line) + '\n';
    TextEditor *ed = openDocument(text);
    QStringList expected;
    // The four elements that must occur once open twice and close three times in kEveryRow, so
    // each gives two "Too Many" messages.
    for (const char *name : {"Head", "HTML", "Body", "Title"}) {
        expected << QString("Too Many (2) opening %1 tags.").arg(name);
        expected << QString("Too Many (3) closing %1 tags.").arg(name);
    }
    // Every other element opens three times and closes twice: one missing closing tag each.
    for (const char *name :
         {"Comment", "A elements", "Address", "Bold", "Big", "Blink", "Block Quote", "Center", "Cite", "Code",
          "Definition List", "Emphasis", "Font", "header 1", "header 2", "header 3", "header 4", "header 5", "header 6",
          "Italics", "Ordered List (OL)", "Pre-formatted", "Small", "Subscript", "Superscript", "Strong", "Table",
          "Table header", "Table Data", "Table Row", "Typewriter", "Underline", "Unordered List (UL)"})
        expected << QString("Missing 1 closing %1 tag!").arg(name);
    // 4 × 2 + 33 = 41 messages before the final one.
    ASSERT_EQ(expected.size(), 41);
    expected << "Finished Checking Document";
    for (int i = 0; i < expected.size(); ++i)
        messages->expect(Answer::Ok);

    choose("mnuctp");
    QStringList texts;
    for (const auto &box : messages->shown)
        texts << box.text;
    ASSERT_EQ(texts.join('\n').toStdString(), expected.join('\n').toStdString());
    using Shown = ScriptedMessageBoxes::Shown;
    // Every finding is asked with OK and Cancel; only the last box, the finish, has OK alone.
    for (std::size_t i = 0; i + 1 < messages->shown.size(); ++i) {
        const Shown &box = messages->shown[i];
        EXPECT_EQ(box, (Shown{box.text, MessageBoxes::Buttons::OkCancel, MessageBoxes::Icon::Exclamation, ""}));
    }
    EXPECT_EQ(messages->shown.back(),
              (Shown{"Finished Checking Document", MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation, ""}));
    // This document has LF breaks only, so its byte count equals its character count.
    EXPECT_EQ(main().info(), QString("Finished Checking Document   -  %1 bytes").arg(text.size()));
    EXPECT_EQ(ed->text(), text);
}

TEST(CommandLineCheckTest, OutputAndExitStatus)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString good = write("good.html", kValid.toUtf8());
    const QString bad = write("bad.html", (kValid + "<B><B><B>").toUtf8());
    // Runs the check with both streams sent to temporary files, then reads both back, output
    // first, as one text.
    const auto run = [](const QStringList &files, int *code) {
        FILE *out = std::tmpfile();
        FILE *err = std::tmpfile();
        *code = runCommandLineCheck(files, out, err);
        QString text;
        for (FILE *f : {out, err}) {
            std::rewind(f);
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                text += QString::fromUtf8(buf, static_cast<qsizetype>(n));
            std::fclose(f);
        }
        return text;
    };
    int code = -1;
    // Exit status is 0 when no file has a finding, 1 when some file has one, and 2 when a file
    // cannot be read.
    EXPECT_EQ(run({good}, &code), good + ": Finished Checking Document\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(run({good, bad}, &code),
              good + ": Finished Checking Document\n" + bad + ": Missing  3 closing Bold tags!\n");
    EXPECT_EQ(code, 1);
    const QString missing = dir.filePath("none.html");
    // The text for the unreadable file starts with a "cannot read" line naming that file.
    EXPECT_TRUE(run({bad, missing}, &code).contains("tavro32: cannot read " + missing + ": "));
    EXPECT_EQ(code, 2);
}

TEST(CommandLineCheckTest, WhereGivesEachFindingTheLineAndColumnOfItsTag)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QString &text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    };
    const auto run = [](const QStringList &files, bool where, int *code) {
        FILE *out = std::tmpfile();
        *code = runCommandLineCheck(files, out, stderr, where);
        std::rewind(out);
        QByteArray bytes;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, out)) > 0)
            bytes.append(buf, static_cast<qsizetype>(n));
        std::fclose(out);
        return QString::fromUtf8(bytes);
    };
    // Hand-written, over several lines, CR LF breaks, a character outside the BMP before a tag.
    const QString page = write("page.html", "<html><head><title>x</title></head>\r\n<body>\r\n<B>one <b>two</B>\r\n"
                                            "  <table border=1><tr><td>\u00E9\U0001D11E <UL>x</ul></UL>\r\n</body></html>");
    const QString heads = write("heads.html", kValid + "\n<HEAD>");
    const QString title = write("title.html", "<html><head>x</title></head><body></body></html>");
    const QString good = write("good.html", kValid);
    int code = -1;
    const QString where = run({page, heads, title, good}, true, &code);
    EXPECT_EQ(code, 1);
    // Within a file, findings follow the order of the table's rows, not their position in the
    // text: Table Data at column 23 comes before Table Row at 19. Columns count characters, and
    // the one outside the BMP counts once, which puts the extra </UL> at 40. A CR LF ends a line
    // once.
    EXPECT_EQ(where.toStdString(), (page + ":3:1: Missing 1 closing Bold tag!\n"
                                    + page + ":4:3: Missing 1 closing Table tag!\n"
                                    + page + ":4:23: Missing 1 closing Table Data tag!\n"
                                    + page + ":4:19: Missing 1 closing Table Row tag!\n"
                                    + page + ":4:40: Missing 1 opening Unordered List (UL) tag!\n"
                                    + heads + ":2:1: Too Many (2) opening Head tags.\n"
                                    + title + ":1:14: Missing opening Title tag!\n")
                                       .toStdString());
    // The same findings as without --where, in the same order.
    const QString plain = run({page, heads, title}, false, &code);
    QStringList messages;
    for (const QString &line : where.split('\n', Qt::SkipEmptyParts))
        messages << line.section(": ", 1);
    QStringList plainMessages;
    for (const QString &line : plain.split('\n', Qt::SkipEmptyParts))
        plainMessages << line.section(": ", 1);
    EXPECT_EQ(messages, plainMessages);
    EXPECT_EQ(run({good}, true, &code), "");
    EXPECT_EQ(code, 0);

    // A whole-document finding with no tag to point at stands at the top.
    const QString bare = write("bare.txt", "no markup");
    // A finding with no tag to point at is placed at 1:1.
    EXPECT_TRUE(run({bare}, true, &code).startsWith(bare + ":1:1: Missing opening Head tag!\n"));
}

} // namespace
} // namespace tavro::test
