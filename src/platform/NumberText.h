#pragma once

#include <QString>

namespace tavro {

/// The program's way of reading and writing numbers kept as text (settings, messages).
namespace NumberText {

/// Leading blanks skipped, then the longest leading decimal number (sign, digits, point, digits);
/// text without one gives 0.
double numericValue(const QString &text);

/// A number with a blank in the sign place when it is not negative: " 1230", "-60", " 9.75".
QString withSignPlace(double value);

/// A decimal with at most four decimals and no trailing zeros: "9.75", "12".
QString shortDecimal(double value);

} // namespace NumberText
} // namespace tavro
