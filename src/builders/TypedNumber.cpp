#include "TypedNumber.h"

#include <cmath>

namespace tavro {

std::optional<int> typedNumber(const QString &text, int low, int high)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::round(value);
    if (rounded < low)
        return low;
    if (rounded > high)
        return high;
    return static_cast<int>(rounded);
}

QString typedWord(const QString &text, QStringView alsoAllowed)
{
    QString out;
    for (QChar c : text.trimmed())
        if (c.isLetterOrNumber() || alsoAllowed.contains(c))
            out += c;
    return out;
}

} // namespace tavro
