/*
 * Draws the program's SVG icons in colours moved to the current application palette. An icon is a
 * PaletteIconEngine holding a resource path. On a request it reads the SVG once, rewrites its
 * six-digit hex colours through recoloured, and renders the result at the pixel size asked for.
 * The style then derives the non-normal looks, and the pixmap is cached under a key made of
 * palette colours, size and mode. Because the key carries the palette, a palette change yields new
 * pixmaps without any notification.
 */
#include "PaletteIcons.h"

#include "platform/PaletteColours.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace tavro {

namespace {

// The colour every picture draws its outlines and letters with.
const QColor kInk(0x1d, 0x3f, 0x73);

// Far enough from both colours an icon sits on: the tool bar's window colour and a pressed or
// hovered button's.
QColor readableOnBoth(const QColor &wanted, const QPalette &palette, double ratio)
{
    // The colour is fitted to the window first. Only when that result still falls short against
    // the button colour is it moved again, from where it is, against the button.
    const QColor window = palette.color(QPalette::Window);
    const QColor button = palette.color(QPalette::Button);
    QColor c = PaletteColours::readable(wanted, window, ratio);
    if (PaletteColours::contrast(c, button) < ratio)
        c = PaletteColours::readable(c, button, ratio);
    return c;
}

QColor mixed(const QColor &a, const QColor &b, double share)
{
    // A share of 0 gives a and 1 gives b. For example, white mixed toward (0x26,0x26,0x26) at 0.8
    // gives (81,81,81).
    const auto mix = [share](int x, int y) { return qRound(x * (1.0 - share) + y * share); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

QColor moved(const QColor &colour, const QPalette &palette)
{
    // The ink is matched exactly. On a dark window the palette's Link colour takes its place
    // before being made readable at 4.5 to 1.
    if (colour == kInk)
        return readableOnBoth(PaletteColours::isDark(palette.color(QPalette::Window)) ? palette.color(QPalette::Link)
                                                                                        : kInk,
                              palette, 4.5);
    // Lightness of 0.85 or more is taken as paper: white (1.0) is, a mid grey is not.
    if (colour.lightnessF() >= 0.85) {
        // Paper inside an outline: it needs no contrast of its own, only to keep the ink on it
        // readable, so on a dark palette it takes the dark of an edit box's paper.
        const QColor base = palette.color(QPalette::Base);
        return PaletteColours::isDark(base) ? mixed(colour, base, 0.8) : colour;
    }
    // 3 to 1 for the colour, with a margin for the half-drawn pixels at the edge of a stroke.
    return readableOnBoth(colour, palette, 3.5);
}

QString paletteKey(const QPalette &p)
{
    QString key;
    // The key holds only the four roles the recolouring reads, so a palette change touching other
    // roles reuses the cached pixmaps.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::Link})
        key += p.color(role).name() + u',';
    return key;
}

class PaletteIconEngine : public QIconEngine
{
public:
    explicit PaletteIconEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Renders at the device's pixel ratio so the icon stays sharp on high-density screens. A
        // painter without a device falls back to 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QPalette palette = QApplication::palette();
        // Logical size times scale: 16x16 at 1.5 gives 24x24 pixels.
        const QSize pixels = (QSizeF(size) * scale).toSize();
        if (pixels.isEmpty())
            return {};
        // The key holds the window, button, base and link colour names, then for example "24x24/0"
        // for a 24-pixel icon in Normal mode.
        const QString key = paletteKey(palette) + QString::number(pixels.width()) + u'x'
                            + QString::number(pixels.height()) + u'/' + QString::number(int(mode));
        if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
            return *it;
        if (m_cache.size() > 32) // a few sizes in a few palettes; a theme switch starts afresh
            m_cache.clear();
        QPixmap pm(pixels);
        pm.fill(Qt::transparent);
        // The SVG is recoloured again for every size not yet cached, not only once per palette.
        QSvgRenderer renderer(PaletteIcons::recoloured(svg(), palette));
        {
            QPainter p(&pm);
            renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        }
        // Disabled, active and selected looks are derived by the style from the normal rendering,
        // given the same palette.
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = palette;
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        // This is set only after painting, because setting it earlier would make the painter read
        // the pixel-sized render rectangle as logical units.
        pm.setDevicePixelRatio(scale);
        m_cache.insert(key, pm);
        return pm;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    // Only 16x16 is reported, although any size can be rendered.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16)}; }
    // This reads the file if needed, so a missing or empty file makes the icon null.
    bool isNull() override { return svg().isEmpty(); }
    QString key() const override { return QStringLiteral("tavro-palette"); }
    // A clone starts with the SVG unread and an empty cache.
    QIconEngine *clone() const override { return new PaletteIconEngine(m_path); }

private:
    const QByteArray &svg()
    {
        // The file is read only once: one that fails to open leaves the SVG empty and is not tried
        // again.
        if (!m_read) {
            QFile f(m_path);
            if (f.open(QIODevice::ReadOnly))
                m_svg = f.readAll();
            m_read = true;
        }
        return m_svg;
    }

    QString m_path;
    QByteArray m_svg;
    bool m_read = false;
    QHash<QString, QPixmap> m_cache;
};

} // namespace

QIcon PaletteIcons::icon(const QString &name)
{
    return QIcon(new PaletteIconEngine(QStringLiteral(":/icons/tb/%1.svg").arg(name)));
}

QByteArray PaletteIcons::recoloured(const QByteArray &svg, const QPalette &palette)
{
    // Matches "#" and six hex digits followed by a word boundary, so three-digit and longer hex
    // forms are left untouched.
    static const QRegularExpression colour(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
    const QString text = QString::fromUtf8(svg);
    QString out;
    out.reserve(text.size());
    // Colours are compared in lower case, and each distinct one is moved only once per call,
    // however often it appears.
    QHash<QString, QString> done;
    qsizetype from = 0;
    for (auto it = colour.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QString found = m.captured().toLower();
        auto d = done.find(found);
        if (d == done.end())
            d = done.insert(found, moved(QColor(found), palette).name());
        out += *d;
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out.toUtf8();
}

} // namespace tavro
