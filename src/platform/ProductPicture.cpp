/*
 * Renders the bundled splash SVG into a pixmap sized for the screen's pixel ratio, filling it with
 * the background first so transparent parts show that colour.
 */
#include "ProductPicture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tavro {

QPixmap productPicture(const QSize &size, qreal ratio, const QColor &background)
{
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(background);
    QSvgRenderer svg(QStringLiteral(":/images/splash.svg"));
    QPainter painter(&pixmap);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace tavro
