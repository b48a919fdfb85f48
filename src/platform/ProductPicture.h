#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

namespace tavro {

/// The product picture at `size`, drawn for a screen of this pixel ratio on `background`
/// (the splash window and the About box show it).
QPixmap productPicture(const QSize &size, qreal ratio, const QColor &background);

} // namespace tavro
