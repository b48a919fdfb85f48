/*
 * Checks that colours stay readable under light and dark palettes. It covers four things: how
 * theme names are classed as dark, when PaletteColours::useDesktopScheme swaps in the program's
 * dark palette, how far icon outlines stand out against four palettes, and whether the tool
 * buttons, the table grid and some dialogs follow a palette change made while they are shown. Icon
 * contrast is measured on rendered pixels with wcagContrast. Each test that sets the application
 * palette holds a KeepApplicationLook for its length.
 */
#include "preview/Preview.h"
#include "support/AppFixture.h"
#include "support/Contrast.h"

#include "platform/PaletteColours.h"
#include "platform/PaletteIcons.h"
#include "tags/ToolSurfaces.h"
#include "workspace/DialogFrame.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <QLabel>
#include <QMdiArea>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>
#include <functional>

namespace tavro::test {
namespace {

// Fusion's standard palette serves as the light reference. The style object is only needed to ask
// for it and is freed on return.
QPalette lightPalette()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

TEST(DesktopSchemeTest, AGtkThemeNameSaysWhetherItIsDark)
{
    // A dark marker after ':' or as a "-dark" suffix counts, with case and surrounding blanks
    // ignored. "Darkness" only starts with the word and is not dark, nor are an empty name and
    // "HighContrast".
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
    // The test starts from the light palette, so a light theme name can be shown to leave Window
    // as it was.
    QApplication::setPalette(light);
    PaletteColours::useDesktopScheme(QStringLiteral("Adwaita"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), light.color(QPalette::Window)) << "a light theme";

    // Asking for a dark theme while the palette is still light replaces it with the program's dark
    // palette and the Fusion style.
    PaletteColours::useDesktopScheme(QStringLiteral("Adwaita:dark"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), PaletteColours::dark().color(QPalette::Base));
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");

    // A dark palette the desktop handed over is its own business.
    QPalette handed(QColor(0x20, 0x20, 0x40));
    handed.setColor(QPalette::Window, QColor(0x10, 0x10, 0x30));
    // With an already dark palette in place, useDesktopScheme keeps it: Window stays
    // 0x10,0x10,0x30 instead of taking the program's dark grey.
    QApplication::setPalette(handed);
    PaletteColours::useDesktopScheme(QStringLiteral("Adwaita:dark"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x10, 0x30));
}

/// A dark palette as a desktop's platform theme hands it over, in other greys than the program's.
QPalette handedDarkPalette()
{
    QPalette p(QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x35, 0x84, 0xe4));
    return p;
}

/// A light palette with a tinted window, as some desktops have.
QPalette tintedLightPalette()
{
    QPalette p(QColor(0xd6, 0xdb, 0xe4));
    p.setColor(QPalette::Window, QColor(0xc8, 0xd0, 0xdc));
    p.setColor(QPalette::Base, Qt::white);
    return p;
}

/// How an icon's outline (its drawn pixels where they meet the background: the edge the eye
/// finds the shape by) stands against `background`, measured on the picture rendered at 48
/// pixels, where a stroke is several pixels wide and its core is fully drawn.
struct Outline
{
    // `pixels` counts outline pixels. `worst` starts at 21, the highest WCAG ratio (black on
    // white), so any measured pixel lowers it.
    int pixels = 0;
    int readable = 0; // of them, at 3 to 1 or more
    double worst = 21;
};

Outline outlineOf(const QIcon &icon, const QColor &background)
{
    // The pixmap is converted to ARGB32 so that qAlpha and qRed read straight, non-premultiplied
    // channels.
    const QImage image = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    // Points outside the image read as fully transparent, so a drawn pixel on the border counts as
    // edge.
    const auto alpha = [&](int x, int y) {
        return x < 0 || y < 0 || x >= image.width() || y >= image.height() ? 0 : qAlpha(image.pixel(x, y));
    };
    Outline o;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only nearly opaque pixels (alpha of 230 or more out of 255) are measured: the
            // stroke's core, not its anti-aliased fringe.
            if (alpha(x, y) < 230)
                continue;
            bool edge = false;
            // A pixel is edge when any pixel in the 5x5 square around it is nearly transparent
            // (alpha under 25).
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2 && !edge; ++dx)
                    edge = alpha(x + dx, y + dy) < 25;
            if (!edge)
                continue;
            const QRgb p = image.pixel(x, y);
            const double a = qAlpha(p) / 255.0;
            // Blends the pixel over the background by its alpha. For example, alpha 240 gives a =
            // 0.941, so red 0 over a background red of 255 gives qRound(255 × 0.059) = 15.
            const auto over = [a](int top, int below) { return qRound(top * a + below * (1 - a)); };
            const QColor drawn(over(qRed(p), background.red()), over(qGreen(p), background.green()),
                               over(qBlue(p), background.blue()));
            const double c = wcagContrast(drawn, background);
            ++o.pixels;
            // The comparison adds 1 for each pixel at 3 to 1 or more.
            o.readable += c >= 3.0;
            o.worst = std::min(o.worst, c);
        }
    }
    return o;
}

// Four palettes, each built fresh through its function when a test asks for it.
const struct
{
    const char *name;
    QPalette (*palette)();
} kPalettes[] = {
    {"light", lightPalette},
    {"the program's dark", PaletteColours::dark},
    {"a desktop's dark", handedDarkPalette},
    {"tinted light", tintedLightPalette},
};

/// Nine in ten of the outline's pixels at 3 to 1: the rest are the corners of strokes, where
/// anti-aliasing leaves a pixel or two half drawn.
void expectStandsOut(const QIcon &icon, const QPalette &palette, const QString &what)
{
    // The icon is checked against both the Window and the Button colour of the palette.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
        const QColor background = palette.color(role);
        const Outline o = outlineOf(icon, background);
        // More than 20 outline pixels are required; fewer means the icon drew next to nothing.
        ASSERT_GT(o.pixels, 20) << what.toStdString() << ": nothing drawn";
        // Integer arithmetic: 100 outline pixels need 90 readable, and 25 need 22 (225 / 10).
        EXPECT_GE(o.readable, o.pixels * 9 / 10)
            << what.toStdString() << " on " << background.name().toStdString() << ": " << o.readable << " of "
            << o.pixels << " outline pixels at 3:1, the weakest at " << o.worst << ":1";
    }
}

TEST(IconContrastTest, EveryPictureStandsOutOnLightAndDarkPalettes)
{
    const KeepApplicationLook keep;
    // Every SVG under :/icons/tb is checked. Requiring at least 40 keeps an empty or wrong listing
    // from passing.
    const QStringList pictures = QDir(QStringLiteral(":/icons/tb")).entryList({QStringLiteral("*.svg")});
    ASSERT_GE(pictures.size(), 40);
    for (const auto &theme : kPalettes) {
        SCOPED_TRACE(theme.name);
        QApplication::setPalette(theme.palette());
        for (const QString &file : pictures) {
            // The name without extension ("x.svg" gives "x") is what PaletteIcons::icon is asked
            // for.
            const QString name = QFileInfo(file).completeBaseName();
            // Each icon is measured against QApplication::palette() as it stands after the set,
            // not the theme's own palette.
            expectStandsOut(PaletteIcons::icon(name), QApplication::palette(), name);
        }
    }
}

class DialogColoursTest : public RunningAppFixture
{
};

TEST_F(DialogColoursTest, TheToolButtonsFollowThePalette)
{
    const KeepApplicationLook keep;
    openDocument("<P>words</P>\n");
    main().show();
    choose("mnutbx"); // the tool box: its own window
    ToolBoxWindow *box = main().toolViews().toolBoxWindow();
    ASSERT_NE(box, nullptr);
    QList<QToolButton *> buttons = box->findChildren<QToolButton *>();
    // Buttons of both tool bars join those of the tool box; at least 90 in all are expected.
    for (int bar : {0, 1})
        buttons += main().toolViews().toolBar(bar)->findChildren<QToolButton *>();
    ASSERT_GE(buttons.size(), 90);
    for (const auto &theme : kPalettes) {
        SCOPED_TRACE(theme.name);
        QApplication::setPalette(theme.palette());
        settle();
        for (QToolButton *b : buttons) {
            // The launch button shows the chosen browser's own picture.
            if (b->objectName().startsWith(QLatin1String("Command3D16")))
                continue;
            // Each button is measured against its own palette. Its accessible name is added to the
            // label so a failure names the button.
            expectStandsOut(b->icon(), b->palette(), b->objectName() + u' ' + b->accessibleName());
        }
        // Its own picture, shown when no browser gives one.
        expectStandsOut(Preview::defaultLaunchIcon(), buttons.first()->palette(), QStringLiteral("default launch picture"));
    }
}

TEST_F(DialogColoursTest, TheTableGridsLinesStandOut)
{
    const KeepApplicationLook keep;
    openDocument("<P>words</P>\n");
    choose("mnutabxx");
    DialogFrame *d = DialogFrame::findOpen(main(), QStringLiteral("tablex"));
    ASSERT_NE(d, nullptr);
    auto *grid = d->findChild<QWidget *>("Grid1");
    ASSERT_NE(grid, nullptr);
    for (const auto &theme : kPalettes) {
        SCOPED_TRACE(theme.name);
        QApplication::setPalette(theme.palette());
        settle();
        const QImage drawn = grid->grab().toImage();
        const QColor paper = grid->palette().color(QPalette::Base);
        // The first cell's paper, then its right edge: the grid line between two cells.
        ASSERT_EQ(QColor(drawn.pixel(3, 3)), paper);
        // The scan starts inside the first cell at (3,3) and moves right along row 3 until the
        // colour leaves the paper. The first such pixel is the grid line.
        int line = 3;
        while (line < drawn.width() && QColor(drawn.pixel(line, 3)) == paper)
            ++line;
        // If the whole row is paper, no line was drawn and the test stops here.
        ASSERT_LT(line, drawn.width());
        // The grid line must reach 3 to 1 against the cell paper.
        EXPECT_GE(wcagContrast(QColor(drawn.pixel(line, 3)), paper), 3.0)
            << QColor(drawn.pixel(line, 3)).name().toStdString() << " on " << paper.name().toStdString();
    }
    d->reject();
    settle();
}

TEST_F(DialogColoursTest, OwnColoursFollowTheThemeWhileADialogIsUp)
{
    const KeepApplicationLook keep;
    openDocument("<HTML>\n<BODY>\n<P>words</P>\n</BODY>\n</HTML>\n");
    const struct
    {
        const char *item;
        const char *dialog;
        // The check runs against the open dialog under each theme in turn and gets the theme's
        // palette to compare with.
        std::function<void(QWidget *, const QPalette &)> check;
    } cases[] = {
        {"mnuframez", "framez",
         [](QWidget *d, const QPalette &theme) {
             const QImage drawn = d->findChild<QWidget *>("scx")->grab().toImage();
             // The pixel at (2,2) of "scx" must carry the theme's Base colour.
             EXPECT_EQ(QColor(drawn.pixel(2, 2)), theme.color(QPalette::Base)) << "the browser window's paper";
         }},
        {"mnulink", "linkage",
         [](QWidget *d, const QPalette &theme) {
             // An empty protocol adds nothing: the window's colour; a link does: an edit box's paper.
             EXPECT_EQ(d->findChild<QComboBox *>("Combo1")->palette().color(QPalette::Base),
                       theme.color(QPalette::Window));
             EXPECT_EQ(d->findChild<QComboBox *>("Combo1")->palette().color(QPalette::Text),
                       theme.color(QPalette::Text));
             // With "_top" chosen, Combo3 takes the Base paper. It is set back to "(none)" so the
             // next theme starts with no target again.
             d->findChild<QComboBox *>("Combo3")->setCurrentText("_top");
             EXPECT_EQ(d->findChild<QComboBox *>("Combo3")->palette().color(QPalette::Base),
                       theme.color(QPalette::Base));
             d->findChild<QComboBox *>("Combo3")->setCurrentText("(none)");
         }},
        {"mnutug", "tips",
         [](QWidget *d, const QPalette &theme) {
             const QLabel *title = d->findChild<QLabel *>("title");
             // The title must reach 4.5 to 1, the WCAG threshold for normal-sized text.
             EXPECT_GE(wcagContrast(title->palette().color(QPalette::WindowText), theme.color(QPalette::Window)), 4.5);
             const QLabel *tag = d->findChild<QLabel *>("example(1)");
             // The example tag's background follows the theme's active Highlight colour.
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
        // Each dialog is closed and events settled before the next one opens.
        d->reject();
        settle();
    }
    // Behind the documents: dark grey on a light theme, darker than the window on a dark one.
    QApplication::setPalette(lightPalette());
    settle();
    auto *mdi = main().findChild<QMdiArea *>("mdiArea");
    // On a light theme the area behind the documents is mid grey 0x80.
    EXPECT_EQ(mdi->background().color(), QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(PaletteColours::dark());
    settle();
    // On the dark palette that area is darker than the palette's Window colour.
    EXPECT_LT(mdi->background().color().lightness(), PaletteColours::dark().color(QPalette::Window).lightness());
}

} // namespace
} // namespace tavro::test
