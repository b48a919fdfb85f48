/*
 * Tests the image builder. ImageTag composes an IMG tag from an ImageChoice, ImageFileSize reads
 * width and height from a file's header, and the "lodeimage" dialog browses for a file, fills in
 * its source, sizes and description, and inserts the tag. When the chosen file lies outside the
 * document's folder, the dialog may ask to copy it in, and asks again before replacing a file of
 * the same name there; symbolic links that lead into the folder count as the folder. Settings
 * written before the dialog opens decide what goes into the description and whether sizes are
 * filled.
 */
#include "support/AppFixture.h"

#include "builders/ImageDialog.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Kind = ScriptedCommonDialogs::Kind;

TEST(ImageTagTest, AttributesAndCase)
{
    ImageChoice photo;
    photo.source = "photo.gif";
    photo.border = "0";
    photo.align = "LEFT";
    photo.width = " 120";
    photo.height = " 80";
    photo.description = "image photo.gif (2048 bytes) ";
    ImageChoice plain;
    plain.source = "photo.gif";
    ImageChoice maps;
    maps.align = "TEXTTOP";
    maps.isMap = maps.useMap = true;
    maps.lowSource = "low.gif";
    // Bad values are dropped: a border with a quote in it, a height that is not a number, and
    // Default in any case or spacing; 4.6 is rounded to 5, -3 is raised to 0, and 50% is kept.
    ImageChoice typed;
    typed.border = "2\">";
    typed.hspace = "4.6";
    typed.vspace = "-3";
    typed.width = "50%";
    typed.height = "abc";
    typed.align = " dEFAULT ";
    // Under tagCase 0 border, align, width, height, ismap, hspace and vspace are still lower case,
    // while SRC, ALT, USEMAP and LOWSRC follow the case; sizes lose their blanks, and an empty
    // USEMAP is still written.
    const struct
    {
        ImageChoice c;
        int tagCase;
        QString tag;
    } cases[] = {
        {photo, 0,
         "<IMG SRC=\"photo.gif\" border=0 align=left width=\"120\" height=\"80\" ALT=\"image photo.gif (2048 bytes) \">"},
        {plain, 1, "<img src=\"photo.gif\">"},
        {ImageChoice{}, 0, "<IMG SRC=\"\">"},
        {maps, 0, "<IMG SRC=\"\" align=texttop ismap USEMAP=\"\" LOWSRC=\"low.gif\">"},
        {maps, 1, "<img src=\"\" align=texttop ismap usemap=\"\" lowsrc=\"low.gif\">"},
        {typed, 0, "<IMG SRC=\"\" vspace=0 hspace=5 width=\"50%\">"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImageTag(c.c, c.tagCase), c.tag) << c.tag.toStdString();
}

/// A JPEG whose first bytes hold a thumbnail's frame header (FF C0, 16 by 16) before the real one.
QByteArray jpegWithThumbnailFirst(const QSize &size)
{
    // The encoder writes an ordinary JPEG first, and the extra segment is spliced in afterwards.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage(size, QImage::Format_RGB32).save(&buffer, "JPEG");
    // An APP1 segment right after the start marker, holding the bytes of a baseline frame header.
    const QByteArray fakeFrame("\xFF\xC0\x00\x11\x08\x00\x10\x00\x10\x03", 10);
    QByteArray app1("\xFF\xE1", 2);
    // A JPEG segment length counts its own two length bytes, then the four bytes of Exif, then the
    // copied header; it is written high byte first.
    const int length = 2 + 4 + fakeFrame.size();
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += QByteArray("Exif", 4) + fakeFrame;
    // Offset 2 is right after the start-of-image marker, so a header scan meets this segment
    // first.
    jpeg.insert(2, app1);
    return jpeg;
}

class ImageDialogTest : public RunningAppFixture
{
protected:
    QWidget *dialog() { return topLevel("lodeimage"); }
    template <typename T = QAbstractButton> T *child(const char *name)
    {
        T *c = dialog() ? dialog()->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Writes a blank RGB image under home, creating any missing folders first; progressive asks
    // the writer for a progressive scan, so the reader is tested on both kinds of JPEG.
    QString saveImage(const QString &name, const QSize &size, const char *format, bool progressive = false)
    {
        const QString path = QDir(home()).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImageWriter writer(path, format);
        writer.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(writer.write(QImage(size, QImage::Format_RGB32))) << writer.errorString().toStdString();
        return path;
    }
};

TEST_F(ImageDialogTest, SizesComeFromTheFileHeader)
{
    // Raw GIF bytes written without an encoder; the expected size is the one stated in its header.
    const QByteArray gif("GIF89a\x2C\x01\xC8\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x2C\x00\x00\x00\x00\x01\x00\x01\x00"
                         "\x00\x02\x02\x44\x01\x00\x3B",
                         35);
    const struct
    {
        QString path;
        QSize size;
    } cases[] = {
        {writeFile("a.gif", gif), QSize(300, 200)},
        {saveImage("b.jpg", QSize(41, 23), "JPEG"), QSize(41, 23)},
        {saveImage("c.jpg", QSize(42, 24), "JPEG", true), QSize(42, 24)},
        {saveImage("d.png", QSize(43, 25), "PNG"), QSize(43, 25)},
        {saveImage("e.bmp", QSize(44, 26), "BMP"), QSize(44, 26)},
        {writeFile("f.jpg", jpegWithThumbnailFirst(QSize(45, 27))), QSize(45, 27)},
    };
    for (const auto &c : cases) {
        const auto size = ImageFileSize(c.path);
        ASSERT_TRUE(size.has_value()) << c.path.toStdString();
        EXPECT_EQ(*size, c.size) << c.path.toStdString();
    }
    EXPECT_FALSE(ImageFileSize(writeFile("g.jpg", "not a picture")).has_value());
}

TEST_F(ImageDialogTest, ChosenImageBelowTheDocumentFillsTheDialog)
{
    // With all three description settings on, the file name and its byte count go into the ALT
    // text, and the sizes are filled from the file.
    writeSettings({{"Tags", "altimage", "1"}, {"Tags", "altname", "1"}, {"Tags", "altsize", "1"}});
    const QString png = saveImage("site/img/a.png", QSize(30, 20), "PNG");
    TextEditor *ed = openDocument("x", 1, 0);
    activeDocument()->setCaption(QDir(home()).filePath("site/index.html"));
    choose("mnutimage");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), "Configure Image");
    dialogs->expect(Kind::Open, png);
    child("SSCommand2")->click();
    EXPECT_EQ(dialogs->asked.back().request.title, "Select image file");
    // The source is made relative to the document's folder, site, since the image lies below it.
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "img/a.png");
    // Sizes read from the file are shown with a leading blank, which the IMG tag leaves out.
    EXPECT_EQ(child<QComboBox>("iwidth")->currentText(), " 30");
    EXPECT_EQ(child<QComboBox>("iheight")->currentText(), " 20");
    const QString size = QString::number(QFileInfo(png).size());
    EXPECT_EQ(child<QLineEdit>("Text2")->text(), "image a.png (" + size + " bytes) ");
    EXPECT_TRUE(messages->shown.empty()) << "no question for a file below the document";
    child("Command2")->click();
    // The tag is inserted at the caret, after the x.
    EXPECT_EQ(ed->text(), "x<IMG SRC=\"img/a.png\" width=\"30\" height=\"20\" ALT=\"image a.png (" + size + " bytes) \">");
    // The next image is looked for where this one came from.
    choose("mnutimage");
    dialogs->expect(Kind::Open);
    child("SSCommand2")->click();
    EXPECT_EQ(dialogs->asked.back().request.directory, QFileInfo(png).absolutePath());
    child("Command1")->click();
}

TEST_F(ImageDialogTest, ImagesElsewhereAreCopiedOnlyWhenTheUserSaysSo)
{
    // Automatic sizes are off, so the width box keeps Default and only the copying is tested.
    writeSettings({{"Tags", "imageautosize", "no"}});
    const QString elsewhere = saveImage("other/b.png", QSize(5, 5), "PNG");
    QDir(home()).mkpath("site");
    openDocument("x", 0, 0);
    activeDocument()->setCaption(QDir(home()).filePath("site/index.html"));
    choose("mnutimage");

    messages->expect(Answer::Yes);
    dialogs->expect(Kind::Open, elsewhere);
    child("SSCommand2")->click();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Copy image to Current directory?\n(Choose \"Yes\" if not sure)");
    EXPECT_EQ(messages->shown[0].buttons, MessageBoxes::Buttons::YesNo);
    EXPECT_EQ(messages->shown[0].icon, MessageBoxes::Icon::Question);
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "b.png");
    // Yes copies the file into the document's folder, and the source becomes its bare name.
    EXPECT_EQ(fileBytes(home() + "/site/b.png"), fileBytes(elsewhere));
    EXPECT_EQ(child<QComboBox>("iwidth")->currentText(), "Default") << "imageautosize no: sizes untouched";

    // A file of that name is there now: it is replaced only on a second yes.
    writeFile("site/b.png", "mine");
    messages->expect(Answer::Yes);
    messages->expect(Answer::No);
    dialogs->expect(Kind::Open, elsewhere);
    child("SSCommand2")->click();
    EXPECT_EQ(messages->shown.back().text, "b.png is already in the document's folder.\nReplace it with the chosen image?");
    EXPECT_EQ(fileBytes(home() + "/site/b.png"), "mine");

    // On a second yes it is replaced, keeping the chosen file's permissions; nothing is left over.
    QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // With both answers Yes the folder's file is replaced, and the permission bits set on the
    // chosen file above come along with it.
    messages->expect(Answer::Yes);
    messages->expect(Answer::Yes);
    dialogs->expect(Kind::Open, elsewhere);
    child("SSCommand2")->click();
    EXPECT_EQ(fileBytes(home() + "/site/b.png"), fileBytes(elsewhere));
    EXPECT_EQ(QFileInfo(home() + "/site/b.png").permissions(), QFileInfo(elsewhere).permissions());
    // Hidden files are listed too, so a temporary copy left beside b.png would show up here.
    EXPECT_EQ(QDir(home() + "/site").entryList(QDir::Files | QDir::Hidden), QStringList{"b.png"});
    dialog()->close();
}

TEST_F(ImageDialogTest, TheDocumentsOwnImageReachedThroughALinkIsNeverCopiedOntoItself)
{
    writeSettings({{"Tags", "imageautosize", "no"}});
    const QByteArray own = fileBytes(saveImage("site/b.png", QSize(5, 5), "PNG"));
    saveImage("site/img/a.png", QSize(5, 5), "PNG");
    const QString other = saveImage("other/c.png", QSize(6, 6), "PNG");
    // link points at site, so paths through it lead into the document's folder; the folder's c.png
    // is a link out to other.
    ASSERT_TRUE(QFile::link(home() + "/site", home() + "/link"));
    ASSERT_TRUE(QFile::link(other, home() + "/site/c.png"));
    openDocument("x", 0, 0);
    activeDocument()->setCaption(home() + "/site/index.html");
    choose("mnutimage");
    const struct
    {
        QString chosen, source;
    } cases[] = {
        {home() + "/link/b.png", "b.png"},
        {home() + "/link/img/a.png", "img/a.png"},
        {other, "c.png"}, // the folder's c.png is a link to it
    };
    // Each pick resolves to a file in or below the folder, so the source is relative and no
    // question is asked.
    for (const auto &c : cases) {
        dialogs->expect(Kind::Open, c.chosen);
        child("SSCommand2")->click();
        EXPECT_EQ(child<QLineEdit>("Text1")->text(), c.source);
    }
    EXPECT_TRUE(messages->shown.empty()) << "no copy, no question";
    EXPECT_EQ(fileBytes(home() + "/site/b.png"), own);
    EXPECT_TRUE(QFileInfo(home() + "/site/c.png").isSymLink());
    dialog()->close();
}

TEST_F(ImageDialogTest, AFailedCopyKeepsTheFileItWasToReplace)
{
    writeSettings({{"Tags", "imageautosize", "no"}});
    const QString elsewhere = saveImage("other/b.png", QSize(5, 5), "PNG");
    QDir(home()).mkpath("site");
    writeFile("site/b.png", "mine");
    openDocument("x", 0, 0);
    activeDocument()->setCaption(home() + "/site/index.html");
    choose("mnutimage");
    messages->expect(Answer::Yes);
    messages->expect(Answer::Yes);
    messages->expect(Answer::Ok);
    // The chosen file goes away while the user answers.
    messages->onShow = [&](const ScriptedMessageBoxes::Shown &shown) {
        if (shown.text.startsWith("b.png is already"))
            QFile::remove(elsewhere);
    };
    dialogs->expect(Kind::Open, elsewhere);
    child("SSCommand2")->click();
    ASSERT_EQ(messages->shown.size(), 3u);
    EXPECT_TRUE(messages->shown[2].text.startsWith("Could not copy " + elsewhere + " to " + home() + "/site/b.png: "))
        << messages->shown[2].text.toStdString();
    EXPECT_EQ(messages->shown[2].buttons, MessageBoxes::Buttons::Ok);
    EXPECT_EQ(messages->shown[2].icon, MessageBoxes::Icon::Exclamation);
    EXPECT_EQ(fileBytes(home() + "/site/b.png"), "mine");
    EXPECT_EQ(QDir(home() + "/site").entryList(QDir::Files | QDir::Hidden), QStringList{"b.png"}) << "nothing left over";
    dialog()->close();
}

TEST_F(ImageDialogTest, ReplacingALinkInTheFolderLeavesTheFileItPointsTo)
{
    writeSettings({{"Tags", "imageautosize", "no"}});
    const QString chosen = saveImage("other/b.png", QSize(5, 5), "PNG");
    QDir(home()).mkpath("site");
    QDir(home()).mkpath("shared");
    writeFile("shared/b.png", "shared by other sites");
    // The folder's b.png is a link into shared.
    ASSERT_TRUE(QFile::link(home() + "/shared/b.png", home() + "/site/b.png"));
    openDocument("x", 0, 0);
    activeDocument()->setCaption(home() + "/site/index.html");
    choose("mnutimage");
    messages->expect(Answer::Yes);
    messages->expect(Answer::Yes);
    dialogs->expect(Kind::Open, chosen);
    child("SSCommand2")->click();
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(fileBytes(home() + "/shared/b.png"), "shared by other sites");
    // Replacing swaps the link itself for a real copy, and the file it pointed to keeps its bytes.
    EXPECT_FALSE(QFileInfo(home() + "/site/b.png").isSymLink());
    EXPECT_EQ(fileBytes(home() + "/site/b.png"), fileBytes(chosen));
    dialog()->close();
}

TEST_F(ImageDialogTest, ACancelledBrowseChangesNothing)
{
    writeSettings({{"Tags", "altimage", "1"}});
    openDocument("x", 0, 0);
    choose("mnutimage");
    child<QLineEdit>("Text1")->setText("a.gif");
    child<QLineEdit>("Text2")->setText("typed by hand");
    dialogs->expect(Kind::Open); // cancelled
    child("SSCommand2")->click();
    // Both fields keep what was typed, the description too, even though altimage is on.
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "a.gif");
    EXPECT_EQ(child<QLineEdit>("Text2")->text(), "typed by hand");
    dialog()->close();
}

TEST_F(ImageDialogTest, UnsavedDocumentGetsTheBareNameAndAWord)
{
    const QString png = saveImage("other/c.png", QSize(5, 5), "PNG");
    TextEditor *ed = openDocument("", 0, 0);
    // Set after the document opens but before the dialog, so the inserted tag comes out lower
    // case.
    app->TagCase = 1;
    choose("mnutimage");
    messages->expect(Answer::Ok);
    dialogs->expect(Kind::Open, png);
    child("SSCommand2")->click();
    ASSERT_EQ(messages->shown.size(), 1u);
    // With no saved path there is nothing to make the source relative to, so the bare name is used
    // after the notice.
    EXPECT_EQ(messages->shown[0].text,
              "This HTML file has not yet been saved.\nImages should be copied to same directory as the file.");
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "c.png");
    auto *tabs = child<QTabWidget>("SSTab1");
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "General") << "the dialog opens on its first page";
    // Page 2 holds usemap; checking it shows Text4 for the map name.
    tabs->setCurrentIndex(2);
    child<QCheckBox>("usemap")->click();
    EXPECT_TRUE(child<QLineEdit>("Text4")->isVisible());
    child<QLineEdit>("Text4")->setText("#m");
    child("Command2")->click();
    EXPECT_EQ(ed->text(), "<img src=\"c.png\" width=\"5\" height=\"5\" usemap=\"#m\">");
}

// People type the list's "Default" in their own case; it still leaves the attribute out.
TEST_F(ImageDialogTest, DefaultTypedInAnyCaseWritesNoAttribute)
{
    // Three spellings of Default; each box is cleared and then typed into, so the edit holds
    // exactly the typed text, blanks included.
    for (const QString typed : {"default", "DEFAULT", " dEfault "}) {
        SCOPED_TRACE(typed.toStdString());
        TextEditor *ed = openDocument("", 0, 0);
        choose("mnutimage");
        ASSERT_NE(dialog(), nullptr);
        child<QLineEdit>("Text1")->setText("a.gif");
        for (const char *box : {"alignn", "Borderw", "hspace", "vspace", "iwidth", "iheight"}) {
            auto *combo = child<QComboBox>(box);
            ASSERT_NE(combo, nullptr);
            combo->lineEdit()->clear();
            QTest::keyClicks(combo->lineEdit(), typed);
            EXPECT_EQ(combo->currentText(), typed) << box;
        }
        child("Command2")->click();
        settle();
        EXPECT_EQ(dialog(), nullptr);
        // Only SRC is written, since every other box said Default.
        EXPECT_EQ(ed->text(), "<IMG SRC=\"a.gif\">");
        activeDocument()->discard();
        settle();
    }
}

TEST_F(ImageDialogTest, PreferencesWindowStoresWhatGoesIntoTheDescription)
{
    openDocument();
    choose("mnutimage");
    // SSCommand4 opens the preferences window for the description.
    child("SSCommand4")->click();
    QWidget *prefs = topLevel("imagepref");
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->windowTitle(), "Alt Prefs.");
    // Owned by the image dialog: owned by the main window, which is held back, the window manager
    // handed the activation to the main window and the window closed at once.
    ASSERT_NE(prefs->windowHandle(), nullptr);
    EXPECT_EQ(prefs->windowHandle()->transientParent(), dialog()->windowHandle());
    settle();
    ASSERT_EQ(topLevel("imagepref"), prefs) << "the window stays up";
    EXPECT_TRUE(prefs->isActiveWindow());
    prefs->findChild<QCheckBox *>("Check2")->click();
    prefs->findChild<QAbstractButton *>("Command1")->click();
    settle();
    // Command1 stores the three boxes in the Tags group after Check2 was clicked.
    EXPECT_EQ(setting("Tags", "altimage"), "0");
    EXPECT_EQ(setting("Tags", "altname"), "1");
    EXPECT_EQ(setting("Tags", "altsize"), "0");
    EXPECT_NE(dialog(), nullptr) << "the image dialog stays";
    dialog()->close();
}

} // namespace
} // namespace tavro::test
