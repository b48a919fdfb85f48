#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace tavro::test {

/// Contrast ratio as WCAG 2 defines it: (L1 + 0.05) / (L2 + 0.05) of the relative luminances
/// L = 0.2126 R + 0.7152 G + 0.0722 B of the linearised sRGB channels, the lighter first.
/// Written from the definition, apart from the program's own colour arithmetic.
inline double wcagContrast(const QColor &a, const QColor &b)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor &c) {
        return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The application's palette and style as they were, whatever a test does with them.
struct KeepApplicationLook
{
    QPalette palette = QApplication::palette();
    QString style = QApplication::style()->name();
    ~KeepApplicationLook()
    {
        QApplication::setStyle(style);
        QApplication::setPalette(palette);
    }
};

} // namespace tavro::test
