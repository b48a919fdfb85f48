/*
 * Measures colours by relative luminance and contrast ratio, and moves a colour's lightness until
 * it reads on a background. Also builds the dark palette used at start-up when the desktop names a
 * dark theme. Widgets are kept in step with palette changes by a PaletteWatch child object: it
 * runs its callback once when created and again on each palette-change event, and it guards
 * against re-entry when the callback sets the widget's own palette.
 */
#include "PaletteColours.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>
#include <QWidget>
#include <cmath>

namespace tavro {

namespace {
// Converts an 8-bit sRGB channel to linear light, using the straight segment up to 0.04045 and the
// 2.4 power curve above it.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A translucent colour as it shows over the background.
QColor over(const QColor &colour, const QColor &background)
{
    const double a = colour.alphaF();
    // Blends by alpha over the background, and the result is opaque. For example, (255,0,0) at
    // alpha 0.5 over white gives (255,128,128).
    if (a >= 1.0)
        return colour;
    const auto mix = [a](int top, int below) { return qRound(top * a + below * (1.0 - a)); };
    return QColor(mix(colour.red(), background.red()), mix(colour.green(), background.green()),
                  mix(colour.blue(), background.blue()));
}

class PaletteWatch : public QObject
{
public:
    PaletteWatch(QWidget *widget, std::function<void()> apply) : QObject(widget), m_apply(std::move(apply))
    {
        // As a child of the widget, the watch is deleted together with it.
        widget->installEventFilter(this);
    }

    void apply()
    {
        // The flag stops the callback running again when it sets the widget's palette and so
        // triggers a new PaletteChange while it is still running.
        if (m_busy)
            return;
        m_busy = true;
        m_apply();
        m_busy = false;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A change of the application palette reaches a widget as a change of its own palette;
        // one that sets its own palette fully would only hear of the application's.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            apply();
        // Returning false lets the widget still handle the event itself.
        return false;
    }

private:
    std::function<void()> m_apply;
    bool m_busy = false;
};
} // namespace

double PaletteColours::luminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double PaletteColours::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offsets keep the ratio finite on black: black against white gives 1.05 / 0.05 = 21,
    // and any colour against itself gives 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

bool PaletteColours::isDark(const QColor &background)
{
    // Where black and white text would read equally well (luminance about 0.18).
    return contrast(background, Qt::white) > contrast(background, Qt::black);
}

QColor PaletteColours::readable(const QColor &wanted, const QColor &background, double ratio)
{
    const QColor start = over(wanted, background).toRgb();
    // A colour that already reaches the ratio is returned as it is, after being flattened onto the
    // background.
    if (contrast(start, background) >= ratio)
        return start;
    // Lightness moves toward white on a dark background and toward black on a light one, in steps
    // of 0.005, with hue and saturation kept.
    const bool lighter = isDark(background);
    float h = 0, s = 0, l = 0;
    start.getHslF(&h, &s, &l);
    const float step = lighter ? 0.005f : -0.005f;
    for (float next = l + step; next >= 0.0f && next <= 1.0f; next += step) {
        // Back to whole channel values at every step: the colour drawn is the colour measured.
        const QColor c = QColor::fromHslF(h, s, next).toRgb();
        const QColor drawn(c.red(), c.green(), c.blue());
        if (contrast(drawn, background) >= ratio)
            return drawn;
    }
    // No lightness up to the end of the range reached the ratio, so the extreme in that direction
    // is returned.
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

QPalette PaletteColours::dark()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xE8, 0xE8, 0xE8);
    const QColor disabled(0x80, 0x80, 0x80);
    QPalette p(window); // the shades of the buttons' edges, from the button colour
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x60, 0x60));
    p.setColor(QPalette::Link, QColor(0x6C, 0xB0, 0xFF));
    p.setColor(QPalette::LinkVisited, QColor(0xC0, 0x90, 0xFF));
    p.setColor(QPalette::Highlight, QColor(0x2F, 0x6F, 0xB8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // setColor without a group sets every group, so only these lines make the disabled group
    // differ: grey text and a grey highlight.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabled);
    return p;
}

bool PaletteColours::isDarkThemeName(const QString &gtkTheme)
{
    // Only the suffix counts, with case ignored: "Adwaita:dark" and "Adwaita-Dark" are dark, while
    // "dark" alone and "Adwaita" are not.
    const QString name = gtkTheme.trimmed();
    return name.endsWith(QLatin1String(":dark"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String("-dark"), Qt::CaseInsensitive);
}

void PaletteColours::useDesktopScheme(const QString &gtkTheme)
{
    // A window colour that is already dark keeps the current style and palette untouched.
    if (!isDarkThemeName(gtkTheme) || isDark(QApplication::palette().color(QPalette::Window)))
        return;
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(dark());
}

void PaletteColours::follow(QWidget *widget, std::function<void()> apply)
{
    (new PaletteWatch(widget, std::move(apply)))->apply();
}

} // namespace tavro
