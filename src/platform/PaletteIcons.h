#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPalette>
#include <QString>

namespace tavro {

/// The program's own pictures (the SVG files under :/icons/tb/), drawn in colours taken from the
/// palette, so that they read on a light desktop theme and on a dark one alike. The pictures are
/// drawn with one ink (their outlines and letters), light papers inside the outlines and a few
/// accent colours; each is moved to the palette when the picture is painted, so an icon follows a
/// change of the application palette by itself.
class PaletteIcons
{
public:
    /// The picture `name` (":/icons/tb/<name>.svg").
    static QIcon icon(const QString &name);
    /// The SVG text with its colours moved to `palette`: the ink reaches 4.5 to 1 and the accents
    /// 3 to 1 against the window and button colours; light papers turn dark on a dark palette.
    static QByteArray recoloured(const QByteArray &svg, const QPalette &palette);
};

} // namespace tavro
