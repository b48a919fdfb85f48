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

const QString kValid = "<html><head><title>x</title></head><body></body></html>";

/// Every message the check gives for `text`, row by row, as if OK were pressed each time.
QStringList allMessages(const QString &text)
{
    const TPC::Counts c = TPC::count(text);
    QStringList out;
    for (int r = 0; r < TPC::kRows; ++r)
        for (const QString &m : TPC::messages(TPC::rows()[r], c.opening[r], c.closing[r]))
            out << m;
    return out;
}

TEST(TagPairCheckTest, Messages)
{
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

TEST(TagPairCheckTest, OnePassCountsAsTheRoutineCounts)
{
    QStringList texts = {"<<B>>", "<b><B><B>x</b>", "-->-->--->", "<!--<!---->", "<A <A  </a>", "<th<th<TH"};
    QRandomGenerator rng(7);
    const QString alphabet = "<>/!-ABHTtdlu1 \n";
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
    EXPECT_EQ(main().infoLabel()->text(), "Match check Aborted.");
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
    EXPECT_EQ(main().infoLabel()->text(), TPC::finishedCaption(kValid.size() + 4));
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
    EXPECT_EQ(run({good}, &code), good + ": Finished Checking Document\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(run({good, bad}, &code),
              good + ": Finished Checking Document\n" + bad + ": Missing  3 closing Bold tags!\n");
    EXPECT_EQ(code, 1);
    const QString missing = dir.filePath("none.html");
    EXPECT_TRUE(run({bad, missing}, &code).contains("tavro32: cannot read " + missing + ": "));
    EXPECT_EQ(code, 2);
}

} // namespace
} // namespace tavro::test
