#include "support/AppFixture.h"
#include "support/Contrast.h"

#include "platform/PaletteColours.h"
#include "workspace/DialogFrame.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>
#include <functional>

namespace tavro::test {
namespace {

QPalette lightPalette()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

TEST(DesktopSchemeTest, AGtkThemeNameSaysWhetherItIsDark)
{
    const std::pair<const char *, bool> cases[] = {
        {"Adwaita:dark", true}, {"Adwaita-dark", true}, {"Breeze-Dark", true}, {" adwaita:DARK ", true},
        {"Adwaita", false},     {"", false},            {"Darkness", false},   {"HighContrast", false},
    };
    for (const auto &[name, dark] : cases)
        EXPECT_EQ(PaletteColours::isDarkThemeName(QString::fromLatin1(name)), dark) << name;
}

TEST(DesktopSchemeTest, ADarkThemeAskedForStartsWithTheDarkPalette)
{
    const KeepApplicationLook keep;
    const QPalette light = lightPalette();
    QApplication::setPalette(light);
    PaletteColours::useDesktopScheme(QStringLiteral("Adwaita"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), light.color(QPalette::Window)) << "a light theme";

    PaletteColours::useDesktopScheme(QStringLiteral("Adwaita:dark"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), PaletteColours::dark().color(QPalette::Base));
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");

    // A dark palette the desktop handed over is its own business.
    QPalette handed(QColor(0x20, 0x20, 0x40));
    handed.setColor(QPalette::Window, QColor(0x10, 0x10, 0x30));
    QApplication::setPalette(handed);
    PaletteColours::useDesktopScheme(QStringLiteral("Adwaita:dark"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x10, 0x30));
}

class DialogColoursTest : public RunningAppFixture
{
};

TEST_F(DialogColoursTest, OwnColoursFollowTheThemeWhileADialogIsUp)
{
    const KeepApplicationLook keep;
    openDocument("<HTML>\n<BODY>\n<P>words</P>\n</BODY>\n</HTML>\n");
    const struct
    {
        const char *item;
        const char *dialog;
        std::function<void(QWidget *, const QPalette &)> check;
    } cases[] = {
        {"mnuframez", "framez",
         [](QWidget *d, const QPalette &theme) {
             const QImage drawn = d->findChild<QWidget *>("scx")->grab().toImage();
             EXPECT_EQ(QColor(drawn.pixel(2, 2)), theme.color(QPalette::Base)) << "the browser window's paper";
         }},
        {"mnulink", "linkage",
         [](QWidget *d, const QPalette &theme) {
             // An empty protocol adds nothing: the window's colour; a link does: an edit box's paper.
             EXPECT_EQ(d->findChild<QComboBox *>("Combo1")->palette().color(QPalette::Base),
                       theme.color(QPalette::Window));
             EXPECT_EQ(d->findChild<QComboBox *>("Combo1")->palette().color(QPalette::Text),
                       theme.color(QPalette::Text));
             d->findChild<QComboBox *>("Combo3")->setCurrentText("_top");
             EXPECT_EQ(d->findChild<QComboBox *>("Combo3")->palette().color(QPalette::Base),
                       theme.color(QPalette::Base));
             d->findChild<QComboBox *>("Combo3")->setCurrentText("(none)");
         }},
        {"mnutug", "tips",
         [](QWidget *d, const QPalette &theme) {
             const QLabel *title = d->findChild<QLabel *>("title");
             EXPECT_GE(wcagContrast(title->palette().color(QPalette::WindowText), theme.color(QPalette::Window)), 4.5);
             const QLabel *tag = d->findChild<QLabel *>("example(1)");
             EXPECT_EQ(tag->palette().color(QPalette::Window), theme.color(QPalette::Active, QPalette::Highlight));
         }},
        {"mnuaboot", "about",
         [](QWidget *d, const QPalette &theme) {
             // 24-point bold letters: large text, which reads at 3 to 1.
             const QLabel *version = d->findChild<QLabel *>("Label1(0)");
             EXPECT_GE(wcagContrast(version->palette().color(QPalette::WindowText), theme.color(QPalette::Window)), 3.0);
         }},
    };
    const struct
    {
        const char *name;
        QPalette palette;
    } themes[] = {{"dark", PaletteColours::dark()}, {"light", lightPalette()}, {"dark again", PaletteColours::dark()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        choose(c.item);
        DialogFrame *d = DialogFrame::findOpen(main(), QString::fromLatin1(c.dialog));
        ASSERT_NE(d, nullptr);
        for (const auto &theme : themes) {
            SCOPED_TRACE(theme.name);
            QApplication::setPalette(theme.palette);
            settle();
            c.check(d, theme.palette);
        }
        d->reject();
        settle();
    }
    // Behind the documents: dark grey on a light theme, darker than the window on a dark one.
    QApplication::setPalette(lightPalette());
    settle();
    auto *mdi = main().findChild<QMdiArea *>("mdiArea");
    EXPECT_EQ(mdi->background().color(), QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(PaletteColours::dark());
    settle();
    EXPECT_LT(mdi->background().color().lightness(), PaletteColours::dark().color(QPalette::Window).lightness());
}

} // namespace
} // namespace tavro::test
