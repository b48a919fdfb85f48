#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace tavro {

/// The colours and background of a BODY tag, by target: 0 text, 1 link, 2 active link,
/// 3 visited link, 4 background.
struct BodyColours
{
    static constexpr int kTargets = 5;
    std::array<QColor, kTargets> colour = {QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0x00, 0x00),
                                           QColor(0xFF, 0x00, 0xFF), QColor(0xC0, 0xC0, 0xC0)};
    std::array<bool, kTargets> used = {};
    std::optional<QString> image; // the background image, when there is one
    bool watermark = false;       // the background stays put as the page scrolls

    /// An attribute of the tag as the user wrote it.
    struct Written
    {
        QString name;  // as written; empty for a stray "/"
        QString value; // without its quotes
        QString text;  // the whole attribute, exactly as written
        /// Its quote never closes, or its "=" has no value after it: whatever came after it would
        /// be taken into it (it can only have been the tag's last).
        bool takesWhatFollows = false;
    };
    /// Targets whose value is no colour we can read ("#12345", a name COLOR.DAT lacks): the
    /// attribute is given back as written until the user gives the target a colour.
    std::array<std::optional<Written>, kTargets> unread;
    /// Everything else the tag holds (onload, class, style ...), in its order, given back as written.
    QList<Written> kept;
    /// The target read last, which the dialog edits first.
    int lastRead = 0;
};

/// What an existing BODY tag says. `colourName` gives the value COLOR.DAT holds for a colour
/// name in upper case ("unknown" when it holds none). Attributes may be split by any white space
/// and line breaks, and quoted with double, single or no quotes. Text that is not a BODY start
/// tag reads as no attributes at all.
BodyColours ReadBodyTag(const QString &tag, const std::function<QString(const QString &)> &colourName);

/// The length of the start tag at the beginning of `text`, through the ">" that closes it (a ">"
/// inside a quoted value does not); -1 when nothing closes it.
qsizetype StartTagLength(QStringView text);

/// The BODY start tag for these colours: BGCOLOR, TEXT, LINK, ALINK, VLINK, the watermark, the
/// background image, then the attributes kept as written.
QString BodyTag(const BodyColours &colours, int tagCase);

/// "#RRGGBB" with upper-case digits.
QString ColourValue(const QColor &colour);

/// The length of the BODY start tag at the beginning of `text`: through the ">" that closes it,
/// or through the first ">" when a quote in it never closes; -1 when `text` starts with no BODY
/// tag or nothing ends it.
qsizetype BodyTagLength(QStringView text);

} // namespace tavro
