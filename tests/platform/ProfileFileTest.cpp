/*
 * Tests reading and writing single values in an INI-style profile file, and the text-level helpers
 * behind it. read() answers "unknown" for a missing file, section or key, matches names regardless
 * of case and surrounding blanks, and by default cuts values at 254 characters. write() creates
 * the file when needed and edits one line or section in place, keeping comments, other lines and
 * the line-break style. quotedValue() and unquotedValue() let values with edge blanks or quotes
 * survive trimming. ProfileText is checked against the per-call functions over random edits.
 */
#include "platform/ProfileFile.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tavro::ProfileFile;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets its own temporary folder; the profile path lies inside it and the file starts
// absent.
class ProfileFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.path() + "/Tavro32.ini";
};

TEST_F(ProfileFileTest, MissingFileReadsUnknownAndIsNotCreated)
{
    EXPECT_EQ(ProfileFile::read(path, "Window Options", "Windowstate"), "unknown");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ProfileFile::write(path, "Window Options", "Windowstate", "Normal"));
    EXPECT_EQ(readBytes(path), "[Window Options]\nWindowstate=Normal\n");
}

TEST_F(ProfileFileTest, ValuesReadBackByTheFileRules)
{
    struct Case
    {
        const char *name;
        QString section, key, written, readSection, readKey, expected;
    };
    const QString long300(300, u'x');
    // The written key keeps its trailing blank yet is found without it. Leading blanks of a value
    // are dropped on read, so " 1200" reads as "1200".
    const Case cases[] = {
        {"empty value is empty, not unknown", "A", "k", "", "A", "k", ""},
        {"key with trailing blank", "Forms", "cu top ", " 1200", "Forms", "cu top ", "1200"},
        {"trailing-blank key found without it", "template", "Top ", "5", "template", "Top", "5"},
        {"names ignore case", "Window Font", "Name", "Arial", "WINDOW FONT", "name", "Arial"},
        {"names ignore surrounding blanks", "Tags", "Case", "Lower", "  Tags ", " Case  ", "Lower"},
        {"leading blank of a number dropped", "Forms", "sr top", " 1230", "Forms", "sr top", "1230"},
        {"negative number", "Forms", "sr left", "-60", "Forms", "sr left", "-60"},
        {"value cut at 254 characters", "Links", "link 0", long300, "Links", "link 0", long300.left(254)},
        {"equals sign inside a value", "Links", "link 1", "a=b=c", "Links", "link 1", "a=b=c"},
        {"non-ASCII value", "User info", "E-mail", QString::fromUtf8("jos\xC3\xA9@\xE2\x82\xAC.example"),
         "User info", "E-mail", QString::fromUtf8("jos\xC3\xA9@\xE2\x82\xAC.example")},
        {"other section is unknown", "A", "k", "v", "B", "k", "unknown"},
        {"other key is unknown", "A", "k", "v", "A", "kk", "unknown"},
    };
    for (const Case &c : cases) {
        QFile::remove(path);
        ASSERT_TRUE(ProfileFile::write(path, c.section, c.key, c.written)) << c.name;
        EXPECT_EQ(ProfileFile::read(path, c.readSection, c.readKey), c.expected) << c.name;
    }
}

TEST_F(ProfileFileTest, QuotedValuesReadBackExactlyAndStayReadable)
{
    struct Case
    {
        QString text;
        QByteArray line; // as it stands in the file
    };
    // Quotes are added when the value starts or ends with a blank, starts with a double or single
    // quote, or is "unknown", which would otherwise read as missing. Other values, including empty
    // ones and those with ';', '[' or '=', stand plain after the first '='.
    const Case cases[] = {
        {"<B>", "k=<B>"},
        {"<!-- ", "k=\"<!-- \""},
        {" -->", "k=\" -->\""},
        {"  ", "k=\"  \""},
        {"", "k="},
        {"\tx\t", "k=\"\tx\t\""},
        {QString::fromUtf8("\xC2\xA0&nbsp;"), "k=\"\xC2\xA0&nbsp;\""}, // a no-break space is a blank to the reader
        {"\"", "k=\"\"\""},
        {"\"x\"", "k=\"\"x\"\""},
        {"'x'", "k=\"'x'\""},
        {"'", "k=\"'\""},
        {"x\"", "k=x\""},
        {"a \"b\" c", "k=a \"b\" c"},
        {"unknown", "k=\"unknown\""},
        {";not a comment", "k=;not a comment"},
        {"[not a section]", "k=[not a section]"},
        {"a=b", "k=a=b"},
        {"C:\\dir\\", "k=C:\\dir\\"},
        {QString(300, u'y') + u' ', "k=\"" + QByteArray(300, 'y') + " \""},
    };
    for (const Case &c : cases) {
        QFile::remove(path);
        ASSERT_TRUE(ProfileFile::write(path, "S", "k", ProfileFile::quotedValue(c.text))) << c.line.constData();
        EXPECT_EQ(readBytes(path), "[S]\n" + c.line + "\n");
        // The -1 limit reads without the 254-character cut, so the 300-character case comes back
        // whole.
        const QString read = ProfileFile::read(path, "S", "k", -1);
        EXPECT_NE(read, "unknown") << c.line.constData();
        EXPECT_EQ(ProfileFile::unquotedValue(read), c.text) << c.line.constData();
    }

    // Values written plain, by hand or by earlier versions, read as the profile functions take them.
    writeBytes(path, "[S]\nplain= <B> \nboth=\"<B>\"\nsingle='<B>'\nmixed=\"<B>'\none=\"\nlong=" + QByteArray(300, 'z') + "\n");
    // Read and unquotedValue together drop the blanks around a plain value and one pair of
    // matching quotes; mismatched quotes or a lone quote are left as they stand.
    EXPECT_EQ(ProfileFile::unquotedValue(ProfileFile::read(path, "S", "plain")), "<B>");
    EXPECT_EQ(ProfileFile::unquotedValue(ProfileFile::read(path, "S", "both")), "<B>");
    EXPECT_EQ(ProfileFile::unquotedValue(ProfileFile::read(path, "S", "single")), "<B>");
    EXPECT_EQ(ProfileFile::unquotedValue(ProfileFile::read(path, "S", "mixed")), "\"<B>'");
    EXPECT_EQ(ProfileFile::unquotedValue(ProfileFile::read(path, "S", "one")), "\"");
    EXPECT_EQ(ProfileFile::read(path, "S", "long").size(), 254);
    EXPECT_EQ(ProfileFile::read(path, "S", "long", -1), QString(300, u'z'));
}

TEST_F(ProfileFileTest, WriteReplacesInPlaceAndKeepsEverythingElse)
{
    writeBytes(path, "; my notes\r\n[One]\r\na=1\r\n\r\n[Two]\r\nb=2\r\nstray line\r\n");
    // "one" and "A" find [One] and a=1 regardless of case, and the line is rewritten with the key
    // as given here, A.
    ASSERT_TRUE(ProfileFile::write(path, "one", "A", "10"));
    ASSERT_TRUE(ProfileFile::write(path, "One", "c", "3"));
    ASSERT_TRUE(ProfileFile::write(path, "Three", "d", "4"));
    // The new key goes after the section's last key, ahead of its blank line. The new section goes
    // at the end, and every added line uses the file's \r\n.
    EXPECT_EQ(readBytes(path), "; my notes\r\n[One]\r\nA=10\r\nc=3\r\n\r\n[Two]\r\nb=2\r\nstray line\r\n"
                               "[Three]\r\nd=4\r\n");
}

TEST_F(ProfileFileTest, DuplicatesFirstSectionAndFirstKeyWinAndNothingIsLost)
{
    const QByteArray original = "[S]\nk=first\nk=second\n[S]\nk=third\nm=other\n";
    writeBytes(path, original);
    EXPECT_EQ(ProfileFile::read(path, "S", "k"), "first");
    EXPECT_EQ(ProfileFile::read(path, "S", "m"), "unknown"); // only the first [S] is read
    ASSERT_TRUE(ProfileFile::write(path, "S", "k", "new"));
    EXPECT_EQ(readBytes(path), "[S]\nk=new\nk=second\n[S]\nk=third\nm=other\n");
}

TEST_F(ProfileFileTest, NothingWrittenCanChangeTheStructure)
{
    // Line breaks in a value become single spaces, a \r\n pair giving one, so a value cannot start
    // a new section or key.
    ASSERT_TRUE(ProfileFile::write(path, "S", "k", "line one\r\nline two\n[Evil]\nx=1"));
    EXPECT_EQ(ProfileFile::read(path, "S", "k"), "line one line two [Evil] x=1");
    EXPECT_EQ(ProfileFile::read(path, "Evil", "x"), "unknown");

    const QByteArray before = readBytes(path);
    // Names that contain '=', '[', ']', ';' or line breaks, or are empty or only blanks, are
    // refused. A refused write leaves the file byte for byte as before.
    for (const auto &[section, key] : std::vector<std::pair<QString, QString>>{
             {"S", "a=b"}, {"S", "[x]"}, {"S", "; c"}, {"S", "two\nlines"}, {"S", ""}, {"S", "  "},
             {"x]y", "k"}, {"a\nb", "k"}, {"", "k"}}) {
        EXPECT_FALSE(ProfileFile::write(path, section, key, "v")) << section.toStdString() << "/" << key.toStdString();
    }
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(ProfileFileTest, RemoveDeletesOnlyThatLine)
{
    writeBytes(path, "[template]\nname 0=A\nfile 0=/a.ttm\nname 1=B\n");
    // Keys match regardless of case, and removing an absent key still succeeds without changing
    // anything.
    EXPECT_TRUE(ProfileFile::remove(path, "template", "FILE 0"));
    EXPECT_EQ(readBytes(path), "[template]\nname 0=A\nname 1=B\n");
    EXPECT_TRUE(ProfileFile::remove(path, "template", "absent"));
    EXPECT_EQ(readBytes(path), "[template]\nname 0=A\nname 1=B\n");
}

TEST_F(ProfileFileTest, EncodingsAreReadAndKept)
{
    // Windows-1252: "é" is 0xE9, "€" is 0x80. Rewritten as UTF-8 without losing them.
    writeBytes(path, "[User info]\nName=Jos\xE9\nMoney=\x80\n");
    // These bytes are not valid UTF-8, so the file is read as Windows-1252; the next write stores
    // the whole file as UTF-8.
    EXPECT_EQ(ProfileFile::read(path, "User info", "Name"), QString::fromUtf8("Jos\xC3\xA9"));
    EXPECT_EQ(ProfileFile::read(path, "User info", "Money"), QString::fromUtf8("\xE2\x82\xAC"));
    ASSERT_TRUE(ProfileFile::write(path, "User info", "E-mail", "a@b"));
    EXPECT_EQ(readBytes(path), "[User info]\nName=Jos\xC3\xA9\nMoney=\xE2\x82\xAC\nE-mail=a@b\n");

    // A UTF-8 BOM stays where it was and is not part of the first section name.
    writeBytes(path, "\xEF\xBB\xBF[A]\nk=v\n");
    EXPECT_EQ(ProfileFile::read(path, "A", "k"), "v");
    ASSERT_TRUE(ProfileFile::write(path, "A", "k", "w"));
    EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF[A]\nk=w\n");
}

TEST_F(ProfileFileTest, DamagedFilesReadWhatTheyCanAndNeverCrash)
{
    const QByteArray cases[] = {
        "",                                    // empty
        "[Window Options",                     // truncated header
        "[Window Options]\nWindowstate=Max",   // no final line break
        QByteArray("\x00\x01\xFF[A]\x00=\n", 9), // binary
        QByteArray(200000, 'z') + "\n[Window Options]\nWindowstate=Normal\n", // very long line
        "=\n[]\n[ ]\n=x\n[Window Options]\n = \n",
    };
    for (const QByteArray &bytes : cases) {
        writeBytes(path, bytes);
        const QString v = ProfileFile::read(path, "Window Options", "Windowstate");
        // Whatever a damaged file holds, the answer is unknown or a value actually written, and a
        // later write must still succeed and read back.
        EXPECT_TRUE(v == "unknown" || v == "Max" || v == "Normal") << v.toStdString();
        EXPECT_TRUE(ProfileFile::write(path, "Window Options", "Window Top", " 15"));
        EXPECT_EQ(ProfileFile::read(path, "Window Options", "Window Top"), "15");
        // A value found before the write must still be found after it, so writing keeps the lines
        // it did not change.
        if (!v.isEmpty() && v != "unknown") {
            EXPECT_EQ(ProfileFile::read(path, "Window Options", "Windowstate"), v);
        }
    }
    writeBytes(path, "[Window Options]\nWindowstate=Max");
    EXPECT_EQ(ProfileFile::read(path, "Window Options", "Windowstate"), "Max");
}

TEST_F(ProfileFileTest, UnwritableFileReportsFailureAndKeepsRunning)
{
    // A folder where the file should be: nothing can be read or written there (even as root).
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(ProfileFile::read(path, "A", "k"), "unknown");
    EXPECT_FALSE(ProfileFile::write(path, "A", "k", "v"));
    EXPECT_FALSE(ProfileFile::remove(path, "A", "k"));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(ProfileFileTest, WritingLeavesNoTemporaryFilesBehind)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ProfileFile::write(path, "S", QString("k%1").arg(i), "v"));
    // QDir::Hidden lists dot-files too, so a leftover hidden temporary would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tavro32.ini"});
}

// ProfileText answers and writes as the one-at-a-time functions do, on texts people and other
// programs write: any line-break style, no final break, duplicates, comments, blanks around
// names, letters that fold to others (the long s and "s", the Kelvin sign and "k", a letter
// outside the BMP).
TEST(ProfileTextTest, AgreesWithLookupAndWithValueOneChangeAfterAnother)
{
    const QString texts[] = {
        "",
        "[A]\nk=1\n",
        "[A]\r\nk=1\r\n[B]\r\nm=2",
        "[A]\rk=1\r[b]\r",
        "; comment\nloose=1\n[ A ]\n k = 1 \n;k=2\nnote\n\n[B]\n[a]\nk=dup\nj=dup\n",
        "[A]",
        "[A]\nk=1\nk=2\n; trailing comment\n\n",
        QString::fromUtf8("[\xC5\xBF]\n\xE2\x84\xAA=kelvin\n[\xF0\x90\x90\x80]\nx=deseret\n"),
        "[A]\n=empty key\n[=]\nk=v\n[x\ny=z\n",
        "\n\n[A]\nk=1\n\r\n[C]\n",
    };
    const QString sections[] = {"A", "a", " A ", "B", "C", "New", "new ", "S", "s",
                                QString::fromUtf8("\xC5\xBF"), QString::fromUtf8("\xF0\x90\x90\xA8"), "x"};
    const QString keys[] = {"k", "K ", "j", "m", "new", "", "k\u212A", QString::fromUtf8("\xE2\x84\xAA"), "x", "y",
                            "a=b", "[k"};
    const QString values[] = {"v", " padded ", "two\nlines", "", "=", "1"};
    // A fixed seed makes every run apply the same edits. next is a linear congruential step whose
    // low eight bits, which repeat soonest, are dropped before the remainder, giving a value from
    // 0 to n-1.
    quint32 seed = 12345;
    const auto next = [&seed](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (const QString &text : texts) {
        for (int round = 0; round < 40; ++round) {
            // Each round starts both from the same text: batch is edited in place, while literal
            // is rebuilt by withValue after each change.
            tavro::ProfileText batch(text);
            QString literal = text;
            const int changes = 1 + static_cast<int>(next(8));
            for (int i = 0; i < changes; ++i) {
                const QString &section = sections[next(std::size(sections))];
                const QString &key = keys[next(std::size(keys))];
                const QString &value = values[next(std::size(values))];
                const auto written = ProfileFile::withValue(literal, section, key, value);
                // setValue must refuse exactly what withValue refuses, and only accepted changes
                // move literal on.
                EXPECT_EQ(batch.setValue(section, key, value), written.has_value());
                if (written)
                    literal = *written;
                // After every change, each section and key pair, including ones never written,
                // must look up the same in both.
                for (const QString &sec : sections)
                    for (const QString &k : keys)
                        ASSERT_EQ(batch.lookup(sec, k), ProfileFile::lookup(literal, sec, k))
                            << text.toStdString() << " / " << sec.toStdString() << " / " << k.toStdString();
            }
            ASSERT_EQ(batch.contents(), literal) << text.toStdString();
            // changed() must be true just when the final text differs from the start.
            EXPECT_EQ(batch.changed(), literal != text);
        }
    }
}

TEST(TextCodecTest, Windows1252RoundTripsEveryByte)
{
    QByteArray all;
    // Bytes 1 to 255; byte 0 is left out, so byte 0x80 sits at index 0x7F.
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = tavro::TextCodec::fromWindows1252(all);
    EXPECT_EQ(text.at(0x80 - 1), QChar(0x20AC));
    bool lossless = false;
    EXPECT_EQ(tavro::TextCodec::toWindows1252(text, &lossless), all);
    EXPECT_TRUE(lossless);
    tavro::TextCodec::toWindows1252(QString::fromUtf8("\xE2\x98\x83"), &lossless); // snowman
    // A character the code page lacks clears lossless.
    EXPECT_FALSE(lossless);
}

} // namespace
