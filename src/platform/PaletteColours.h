#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <functional>

class QWidget;

namespace tavro {

/// The colours the program draws with itself (syntax colours, the line numbers, the drawing
/// areas of dialogs), taken from the palette so that they read on a light desktop theme and on a
/// dark one alike, and the dark palette the program starts with when the desktop asks for a dark
/// theme without handing one over.
class PaletteColours
{
public:
    /// Relative luminance, 0 (black) to 1 (white), as the accessibility guidelines define it.
    static double luminance(const QColor &colour);
    /// The contrast ratio of two colours, 1 to 21.
    static double contrast(const QColor &a, const QColor &b);
    /// Whether text on this background should be light.
    static bool isDark(const QColor &background);

    /// `wanted` (drawn over `background` when it is translucent) with its hue and saturation kept
    /// and its lightness moved away from the background's, just far enough for the contrast to
    /// reach `ratio`; a colour that already reaches it is given back as it is.
    static QColor readable(const QColor &wanted, const QColor &background, double ratio = 4.5);

    /// A dark palette for the Fusion style.
    static QPalette dark();
    /// Whether the GTK theme named (as the GTK_THEME variable names it: "Adwaita:dark",
    /// "Adwaita-dark") is a dark one.
    static bool isDarkThemeName(const QString &gtkTheme);
    /// Start-up: when the desktop asks for a dark theme (GTK_THEME) but the application's palette
    /// is light, the Fusion style with the dark palette. A dark palette handed over by the
    /// desktop's platform theme is kept as it is.
    static void useDesktopScheme(const QString &gtkTheme);

    /// Runs `apply` now and again whenever `widget`'s palette changes (the desktop's theme or the
    /// application palette changed). `apply` may set the widget's own palette.
    static void follow(QWidget *widget, std::function<void()> apply);
};

} // namespace tavro
