#include "support/AppFixture.h"

#include "builders/DocumentColoursDialog.h"
#include "documents/DocumentWindow.h"
#include "platform/ProfileFile.h"
#include "platform/TextEditor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

namespace tavro::test {
namespace {

using Kind = ScriptedCommonDialogs::Kind;

QString noNames(const QString &) { return QStringLiteral("unknown"); }

TEST(BodyTagTest, ReadingAnExistingTag)
{
    const auto names = [](const QString &name) {
        return name == u"RED" ? QStringLiteral("#FF0000") : QStringLiteral("unknown");
    };
    BodyColours b = ReadBodyTag("<BODY TEXT = \"red\">", names);
    EXPECT_TRUE(b.used[0]);
    EXPECT_EQ(b.colour[0], QColor(255, 0, 0));

    b = ReadBodyTag("<BODY LINK=\"#112233\" VLINK=\"#445566\">", noNames);
    EXPECT_FALSE(b.used[0]);
    EXPECT_TRUE(b.used[1] && b.used[3]);
    EXPECT_FALSE(b.used[2]);
    EXPECT_EQ(b.colour[1], QColor(0x11, 0x22, 0x33)) << "LINK is not read from VLINK";
    EXPECT_EQ(b.colour[3], QColor(0x44, 0x55, 0x66));

    b = ReadBodyTag("<body bgcolor=\"#ffffff\" background=\"img/bg.gif\" bgproperties=\"fixed\">", noNames);
    EXPECT_TRUE(b.used[4]);
    EXPECT_EQ(b.colour[4], QColor(Qt::white));
    ASSERT_TRUE(b.image.has_value());
    EXPECT_EQ(*b.image, "img/bg.gif");
    EXPECT_TRUE(b.watermark);

    b = ReadBodyTag("<BODY TEXT=zz>", noNames);
    EXPECT_EQ(b.colour[0], QColor(0, 0, 0)) << "a value that is no colour reads as black";
    b = ReadBodyTag("", noNames);
    EXPECT_FALSE(b.used[0] || b.used[1] || b.used[2] || b.used[3] || b.used[4] || b.image);
}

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
    EXPECT_EQ(BodyTag(BodyColours{}, 0), "<BODY>");
}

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

TEST_F(DocumentColoursTest, NoBodyTagPutsTheTagAtTheCaretAndTheImageGoesByName)
{
    app->TagCase = 1;
    TextEditor *ed = openDocument("ab", 1, 0);
    choose("mnudocclx");
    dialogs->expect(Kind::Open, home() + "/pictures/Bg.GIF");
    child("Command3D2")->click();
    EXPECT_TRUE(child<QCheckBox>("Check2")->isChecked());
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "Bg.GIF");
    EXPECT_EQ(dialogs->asked.back().request.title, "Select background image");
    child("Command1")->click();
    settle();
    EXPECT_EQ(ed->text(), "a<body background=\"Bg.GIF\">b");
}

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

} // namespace
} // namespace tavro::test
