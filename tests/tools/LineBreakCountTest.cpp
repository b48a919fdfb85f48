/*
 * Checks that the byte counts the program shows and acts on treat a CR LF line break as two bytes,
 * although the editor holds each break as one character. Files are written to disk with chosen
 * breaks and opened through the same path a user's open takes. The size checks in the status bar,
 * in the tag-pair check and in tag removal are then compared for CR LF and LF files of the same
 * text.
 */
#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QLabel>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;

/// A file saved with CR LF breaks counts each break as two bytes, wherever the program counts.
class LineBreakCountTest : public RunningAppFixture
{
protected:
    TextEditor *openFile(const QByteArray &bytes)
    {
        // The file is opened through the application's open command, so the document keeps its
        // on-disk size.
        OpenDocumentFile(*app, main(), writeFile("page.html", bytes));
        return activeEditor();
    }
    const QString longJob = "This may take a long time to complete. \nDo you want to continue?";
};

TEST_F(LineBreakCountTest, CheckerReportsTheBytesTheStatusBarShows)
{
    // Four CR LF breaks: 67 characters in the editor plus one extra byte per break gives 71.
    openFile("<HTML>\r\n<HEAD><TITLE>t</TITLE></HEAD>\r\n<BODY><B>x</B></BODY>\r\n</HTML>\r\n");
    ASSERT_EQ(main().statusPanel()->byteLabel()->text(), "71");
    messages->expect(Answer::Ok);
    choose("mnuctp");
    EXPECT_EQ(main().info(), "Finished Checking Document   -  71 bytes");
}

TEST_F(LineBreakCountTest, TagRemovalLimitsCountBreaksAsOnDisk)
{
    // 3,508 characters in the editor, 7,008 bytes on disk: over both limits only when the
    // breaks count two.
    const QByteArray bytes = "<B>x</B>" + QByteArray("\r\n").repeated(3500);
    TextEditor *ed = openFile(bytes);

    ed->select(0, ed->textLength());
    // With the whole text selected, one question is asked; answering No leaves the text unchanged.
    messages->expect(Answer::No);
    choose("mnurt");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, longJob);
    EXPECT_EQ(messages->shown[0].title, "Remove All HTML Tags");

    messages->shown.clear();
    // Placing the caret at 0 leaves nothing selected, so removal applies to the whole document and
    // the long-job question comes second.
    ed->setSelStart(0);
    messages->expect(Answer::Yes);
    messages->expect(Answer::No);
    choose("mnurt");
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1].text, longJob) << "a whole document over 6,000 bytes asks first";
    // The No answer left the text as loaded, with every CR LF held as a single LF.
    EXPECT_EQ(ed->text(), QString::fromLatin1(bytes).replace("\r\n", "\n"));
}

TEST_F(LineBreakCountTest, LineFeedFilesCountOneByteABreak)
{
    TextEditor *ed = openFile("<B>x</B>" + QByteArray("\n").repeated(3500));
    ed->select(0, ed->textLength());
    choose("mnurt"); // 3,508 bytes: no question
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_FALSE(ed->text().contains(u'<'));
}

} // namespace
} // namespace tavro::test
