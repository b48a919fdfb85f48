// Fuzzes the reading of a BODY tag (Format, Document Colors) and the tag composed from it.
// Besides memory errors it checks what the dialog relies on:
// - the tag lengths end just after a ">" of the text, or are -1;
// - OK with nothing changed is stable: the tag composed from what a tag says composes to itself,
//   and reads back as the same colours, targets, image and watermark, with every other attribute
//   as it was written (their order may change).
// That is not asked of a tag with a stray "=" (an attribute whose name begins with one): a stray
// takes in an attribute without a value that it comes to follow, or another stray, and when the
// tag has more of them than attributes with values there is no order that keeps them all apart.

#include "builders/BodyColours.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <optional>

using tavro::BodyColours;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A few names as COLOR.DAT holds them, one written by hand with blanks and small letters.
QString colourName(const QString &upper)
{
    if (upper == u"RED")
        return QStringLiteral("#FF0000");
    if (upper == u"NAVY")
        return QStringLiteral(" 00 00 80 #000080 ");
    if (upper == u"ODD")
        return QStringLiteral("#abcdef");
    if (upper == u"SHORT")
        return QStringLiteral("#FFF");
    return QStringLiteral("unknown");
}

/// The attributes kept as written, as name, value and text, in one order. With an image, the
/// Watermark box alone says whether the background stays put: BGPROPERTIES is its, not kept.
QStringList keptAttributes(const BodyColours &b)
{
    QStringList out;
    for (const auto &a : b.kept)
        if (!(b.image && a.name.compare(u"BGPROPERTIES", Qt::CaseInsensitive) == 0))
            out << a.name + QChar(1) + a.value + QChar(1) + a.text;
    out.sort();
    return out;
}

bool sameReading(const BodyColours &a, const BodyColours &b)
{
    // An image name holding both kinds of quote is written with &quot;, which browsers (not
    // this reader) turn back into a double quote.
    const auto image = [](const BodyColours &c) {
        return c.image ? std::optional<QString>(QString(*c.image).replace(QStringLiteral("&quot;"), QStringLiteral("\""))) : std::nullopt;
    };
    if (a.used != b.used || image(a) != image(b) || (a.image && a.watermark != b.watermark))
        return false;
    for (std::size_t i = 0; i < BodyColours::kTargets; ++i) {
        if (!a.used[i])
            continue;
        if (a.unread[i].has_value() != b.unread[i].has_value())
            return false;
        if (a.unread[i] ? a.unread[i]->text != b.unread[i]->text : a.colour[i] != b.colour[i])
            return false;
    }
    return keptAttributes(a) == keptAttributes(b);
}

void checkLength(QStringView text, qsizetype length)
{
    check(length == -1 || (length > 0 && length <= text.size() && text[length - 1] == u'>'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int tagCase = data[0] & 1;
    const QString tag = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    checkLength(tag, tavro::StartTagLength(tag));
    checkLength(tag, tavro::BodyTagLength(tag));

    const BodyColours read = tavro::ReadBodyTag(tag, colourName);
    check(read.lastRead >= 0 && read.lastRead < BodyColours::kTargets);
    const QString composed = tavro::BodyTag(read, tagCase);
    check(tavro::BodyTagLength(composed) == composed.size()); // one whole tag
    for (const auto &k : read.kept)
        if (k.name.startsWith(u'='))
            return 0;

    const BodyColours again = tavro::ReadBodyTag(composed, colourName);
    check(sameReading(read, again));
    check(tavro::BodyTag(again, tagCase) == composed);
    return 0;
}
