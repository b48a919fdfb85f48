#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "platform/TextFile.h"

#include <QClipboard>
#include <QAbstractButton>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;

const QString kNul = QString(QChar(0x2400));
const QString kLf = QString(QChar(0x240A));
const QString kCr = QString(QChar(0x240D));
// What each of them is in UTF-8.
const QByteArray kNulUtf8 = "\xE2\x90\x80";
const QByteArray kLfUtf8 = "\xE2\x90\x8A";
const QByteArray kCrUtf8 = "\xE2\x90\x8D";

const ScriptedMessageBoxes::Shown kBinaryQuestion{
    "This binary document holds characters that are not single bytes (above U+00FF).\n"
    "Save the file's bytes as they were and only those characters as UTF-8?",
    MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation, ""};

class BinaryDocumentTest : public RunningAppFixture
{
protected:
    /// Types each character as a key of its own, as a keyboard layout or compose key gives it
    /// (keyClicks spells Latin-1 only).
    static void typeKeys(QWidget *target, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    static QClipboard *clipboard() { return QGuiApplication::clipboard(); }
    DocumentWindow *open(const QString &name, const QByteArray &bytes)
    {
        DocumentWindow *doc = OpenDocumentFile(*app, main(), writeFile(name, bytes));
        EXPECT_NE(doc, nullptr);
        if (doc)
            EXPECT_EQ(doc->format().encoding, TextFormat::Encoding::Binary) << name.toStdString();
        return doc;
    }
    /// Saves the active document and gives its file's bytes.
    QByteArray save(DocumentWindow *doc)
    {
        choose("mnusave");
        return fileBytes(doc->caption());
    }
};

// A NUL, CR LF line breaks (the most frequent), a CR and an LF on their own.
const QByteArray kBytes("GIF\0\r\nA\rB\nC\r\n\r\n", 15);

TEST_F(BinaryDocumentTest, TypedStandInsAreCharactersTheFilesBytesStayBytesThroughUndoAndRedo)
{
    DocumentWindow *doc = open("image.gif", kBytes);
    ASSERT_NE(doc, nullptr);
    TextEditor *ed = doc->editor();
    ASSERT_EQ(ed->text(), "GIF" + kNul + "\nA" + kCr + "B" + kLf + "C\n\n");

    // Typed at the end, and in the middle, next to the file's own stand-ins.
    ed->setSelStart(ed->textLength());
    typeKeys(ed, kNul + kLf + kCr + "x");
    ed->setSelStart(4); // after the file's NUL
    typeKeys(ed, kNul);
    const QByteArray expected = QByteArray("GIF\0", 4) + kNulUtf8 + QByteArray("\r\nA\rB\nC\r\n\r\n", 11) + kNulUtf8
                                + kLfUtf8 + kCrUtf8 + "x";
    messages->expect(Answer::Yes);
    EXPECT_EQ(save(doc), expected);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], kBinaryQuestion);

    // Undone back to the file and done again, each stand-in is what it was.
    for (int i = 0; i < 5; ++i)
        choose("mnuundel");
    EXPECT_EQ(ed->text(), "GIF" + kNul + "\nA" + kCr + "B" + kLf + "C\n\n");
    EXPECT_EQ(save(doc), kBytes) << "all undone: the file's bytes";
    for (int i = 0; i < 5; ++i)
        choose("mnuredo");
    EXPECT_EQ(save(doc), expected) << "all redone";
    EXPECT_EQ(messages->shown.size(), 1u) << "asked once for the document";

    // A byte deleted and typed in again as its stand-in is a character now.
    ed->select(3, 1);
    typeKeys(ed, kNul);
    EXPECT_EQ(save(doc), "GIF" + kNulUtf8 + expected.mid(4));
}

TEST_F(BinaryDocumentTest, PastedStandInsAreCharactersAndAPastedNulIsTheByte)
{
    DocumentWindow *doc = open("data.bin", kBytes);
    ASSERT_NE(doc, nullptr);
    TextEditor *ed = doc->editor();
    // From another program: the characters, and a NUL, as text.
    clipboard()->setText(kNul + QChar(0) + kCr + kLf + "y");
    ed->setSelStart(0);
    choose("mnupaste");
    messages->expect(Answer::Yes);
    EXPECT_EQ(save(doc), kNulUtf8 + QByteArray(1, '\0') + kCrUtf8 + kLfUtf8 + "y" + kBytes);
    // The keys of a paste that the editor itself takes (Shift+Insert), dropped text alike.
    ed->setSelStart(ed->textLength());
    QTest::keyClick(ed, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(save(doc), kNulUtf8 + QByteArray(1, '\0') + kCrUtf8 + kLfUtf8 + "y" + kBytes + kNulUtf8
                             + QByteArray(1, '\0') + kCrUtf8 + kLfUtf8 + "y");
}

TEST_F(BinaryDocumentTest, CopiedBytesAreBytesAndCopiedCharactersAreCharactersBothWays)
{
    // LF the line break: the lone CR is shown as a stand-in.
    const QByteArray bytes("A\0B\rC\nD", 7);
    DocumentWindow *binary = open("one.bin", bytes);
    ASSERT_NE(binary, nullptr);
    TextEditor *bin = binary->editor();
    bin->setSelStart(bin->textLength());
    typeKeys(bin, kNul); // a character
    bin->select(0, bin->textLength());
    choose("mnucopy");
    EXPECT_EQ(clipboard()->text(), QString("A") + QChar(0) + "B\rC\nD" + kNul)
        << "other programs get the bytes as control characters, the character as itself";

    // Into a UTF-8 document: the NUL arrives as a NUL, the CR as a line break, the character
    // as its UTF-8.
    const QString page = writeFile("page.html", "<P>\n");
    DocumentWindow *utf8 = OpenDocumentFile(*app, main(), page);
    ASSERT_NE(utf8, nullptr);
    ASSERT_EQ(utf8->format().encoding, TextFormat::Encoding::Utf8);
    utf8->editor()->setSelStart(3);
    choose("mnupaste");
    EXPECT_EQ(save(utf8), QByteArray("<P>A\0B\nC\nD", 10) + kNulUtf8 + "\n");

    // And back: from the UTF-8 document into another binary one, the NUL is a byte and the
    // stand-in a character again.
    utf8->editor()->select(3, 8);
    choose("mnucopy");
    DocumentWindow *other = open("two.bin", QByteArray("\0", 1));
    ASSERT_NE(other, nullptr);
    other->editor()->setSelStart(1);
    choose("mnupaste");
    messages->expect(Answer::Yes);
    EXPECT_EQ(save(other), QByteArray("\0A\0B\nC\nD", 8) + kNulUtf8);

    // From one binary document into another, every byte stays the byte (the lone CR too) and
    // the character the character.
    main().activateDocument(binary);
    bin->select(0, bin->textLength());
    choose("mnucopy");
    DocumentWindow *third = open("three.bin", QByteArray("\0", 1));
    ASSERT_NE(third, nullptr);
    third->editor()->setSelStart(0);
    choose("mnupaste");
    messages->expect(Answer::Yes);
    EXPECT_EQ(save(third), bytes + kNulUtf8 + QByteArray("\0", 1));
}

TEST_F(BinaryDocumentTest, ALineHeldInPiecesKeepsItsBytesAndCharactersWhenCopied)
{
    // One line of 9000 bytes with a NUL in every three, held in pieces; characters typed near
    // its start and its end, in other pieces than each other.
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += QByteArray("ab\0", 3);
    DocumentWindow *source = open("long.bin", bytes);
    ASSERT_NE(source, nullptr);
    TextEditor *ed = source->editor();
    ed->setSelStart(8998);
    typeKeys(ed, kNul);
    ed->setSelStart(2);
    typeKeys(ed, kNul);
    QByteArray expected = bytes;
    expected.insert(8998, kNulUtf8);
    expected.insert(2, kNulUtf8);
    messages->expect(Answer::Yes);
    EXPECT_EQ(save(source), expected);
    EXPECT_EQ(ed->typedStandIns(), (std::vector<qsizetype>{2, 8999}));

    // Copied whole into another binary document, where it goes in as pieces again.
    ed->select(0, ed->textLength());
    choose("mnucopy");
    DocumentWindow *copy = open("copy.bin", QByteArray("\0", 1));
    ASSERT_NE(copy, nullptr);
    copy->editor()->setSelStart(1);
    choose("mnupaste");
    messages->expect(Answer::Yes);
    EXPECT_EQ(save(copy), QByteArray("\0", 1) + expected);
    EXPECT_EQ(copy->editor()->typedStandIns(), (std::vector<qsizetype>{3, 9000}));
}

TEST_F(BinaryDocumentTest, ABinaryFileInsertedGoesInAsItsBytes)
{
    const QString inserted = writeFile("part.bin", QByteArray("a\0b\rc\nd", 7));
    DocumentWindow *binary = open("whole.bin", QByteArray("[\0]", 3));
    ASSERT_NE(binary, nullptr);
    binary->editor()->setSelStart(2);
    dialogs->expect(ScriptedCommonDialogs::Kind::Open, inserted);
    choose("mnuisf");
    EXPECT_EQ(save(binary), QByteArray("[\0a\0b\rc\nd]", 10));

    const QString page = writeFile("page.html", "[]");
    DocumentWindow *utf8 = OpenDocumentFile(*app, main(), page);
    ASSERT_NE(utf8, nullptr);
    utf8->editor()->setSelStart(1);
    dialogs->expect(ScriptedCommonDialogs::Kind::Open, inserted);
    choose("mnuisf");
    EXPECT_EQ(save(utf8), QByteArray("[a\0b\nc\nd]", 9)) << "a NUL as the NUL, the lone CR as a line break";
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(BinaryDocumentTest, TextMovedOrWrappedInATagKeepsItsBytesAndCharacters)
{
    DocumentWindow *doc = open("moved.bin", QByteArray("ab\0cd", 5));
    ASSERT_NE(doc, nullptr);
    TextEditor *ed = doc->editor();
    ed->setSelStart(5);
    typeKeys(ed, kNul); // "ab␀cd␀", the last one typed
    // The byte and the character together, moved to the front, as dragging does.
    ed->select(2, 4);
    ed->moveSelectionTo(0, false);
    EXPECT_EQ(ed->text(), kNul + "cd" + kNul + "ab");
    EXPECT_EQ(ed->typedStandIns(), (std::vector<qsizetype>{3}));
    messages->expect(Answer::Yes);
    EXPECT_EQ(save(doc), QByteArray("\0cd", 3) + kNulUtf8 + "ab");
    choose("mnuundel");
    EXPECT_EQ(save(doc), QByteArray("ab\0cd", 5) + kNulUtf8);

    // A tag wrapped around them: each stays what it was.
    ed->select(0, ed->textLength());
    choose("mnutb");
    EXPECT_EQ(ed->text(), "<B>ab" + kNul + "cd" + kNul + "</B>");
    EXPECT_EQ(save(doc), QByteArray("<B>ab\0cd", 8) + kNulUtf8 + "</B>");
}

TEST_F(BinaryDocumentTest, ACharacterAboveFfAsksBeforeItIsWrittenAsUtf8AmongTheBytes)
{
    // NULs and lone CRs throughout, and bytes that look like UTF-8.
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes += QByteArray("<\0P\r>\xE2\x90\x80\r\n", 10);
    DocumentWindow *doc = open("page.dat", bytes);
    ASSERT_NE(doc, nullptr);
    TextEditor *ed = doc->editor();
    ed->setSelStart(0);
    typeKeys(ed, QString::fromUtf8("\xE4\xB8\xAD")); // 中

    messages->expect(Answer::No);
    EXPECT_EQ(save(doc), bytes) << "declined: nothing written";
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], kBinaryQuestion);
    EXPECT_EQ(doc->savedState(), "NO");

    messages->expect(Answer::Yes);
    const QByteArray expected = "\xE4\xB8\xAD" + bytes;
    EXPECT_EQ(save(doc), expected) << "every NUL and CR kept, the new character in UTF-8";
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1], kBinaryQuestion);
    EXPECT_EQ(doc->format().encoding, TextFormat::Encoding::Binary);
    EXPECT_EQ(doc->savedState(), "YES");

    // Opened again, the file is the same binary file, and saved unedited it stays so.
    doc->discard();
    settle();
    DocumentWindow *again = open("page.dat", expected);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(save(again), expected);
    EXPECT_EQ(messages->shown.size(), 2u) << "bytes alone: nothing to ask";
}

TEST(BinaryEncodingTest, EachCharacterIsItsByteAndWhatNoByteHoldsIsUtf8)
{
    TextFormat format;
    format.encoding = TextFormat::Encoding::Binary;
    format.lineBreak = "\r\n";
    const QString text = "a" + kNul + "\n" + kCr + QChar(0xE9) + kLf + QString::fromUtf8("\xF0\x9F\x98\x80") + kNul;
    struct Case
    {
        TextFile::TypedStandIns typed;
        QByteArray bytes;
        bool oneByteEach;
    } cases[] = {
        {{}, QByteArray("a\0\r\n\r\xE9\n", 7) + "\xF0\x9F\x98\x80" + QByteArray(1, '\0'), false},
        {{1, 8}, "a" + kNulUtf8 + "\r\n\r\xE9\n\xF0\x9F\x98\x80" + kNulUtf8, false},
        {{3, 5}, QByteArray("a\0\r\n", 4) + kCrUtf8 + "\xE9" + kLfUtf8 + "\xF0\x9F\x98\x80" + QByteArray(1, '\0'),
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextFile::encode(text, format, c.typed), c.bytes) << c.typed.size();
    const QString bytesOnly = "a" + kNul + "\n" + kCr + QChar(0xE9) + kLf;
    EXPECT_TRUE(TextFile::canEncode(bytesOnly, format));
    EXPECT_FALSE(TextFile::canEncode(bytesOnly, format, {1}));
    EXPECT_FALSE(TextFile::canEncode(text, format));
}

// Change To is typed by the user: a stand-in in it is that character, through Change and Change
// All alike, while the file's own bytes around what it replaces stay bytes.
TEST_F(BinaryDocumentTest, AStandInInChangeToIsTheCharacterTyped)
{
    const auto child = [this](const char *name) {
        QWidget *d = topLevel("changeform");
        return d ? d->findChild<QAbstractButton *>(name) : nullptr;
    };
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "Change All" : "Change");
        DocumentWindow *doc = open(all ? "all.bin" : "one by one.bin", QByteArray("a\0x\rx", 5));
        ASSERT_NE(doc, nullptr);
        choose("mnufc");
        QWidget *d = topLevel("changeform");
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit *>("Text1")->setText("x");
        d->findChild<QLineEdit *>("Text2")->setText(kNul + kCr);
        child("SSCheck2")->click(); // from the top
        if (all) {
            messages->expect(Answer::No);
            child("Command3D4")->click();
        } else {
            child("Command3D1")->click();
            child("SSCommand2")->click(); // changes it and finds the next
            messages->expect(Answer::No);
            child("SSCommand2")->click(); // and none after it
        }
        settle();
        ASSERT_EQ(topLevel("changeform"), nullptr);
        messages->shown.clear();
        messages->expect(Answer::Yes);
        const QByteArray typed = kNulUtf8 + kCrUtf8;
        EXPECT_EQ(save(doc), QByteArray("a\0", 2) + typed + "\r" + typed);
        doc->discard();
        settle();
    }
}

} // namespace
} // namespace tavro::test
