#pragma once

#include <QString>
#include <optional>

namespace tavro {

/// A number a person typed into a box of the builders: blanks around it are ignored, a fraction
/// is rounded, and the value is brought into [low, high]. Empty text, letters or anything else
/// that is not a number give nothing.
std::optional<int> typedNumber(const QString &text, int low, int high);

/// A word typed for an attribute value, keeping only letters, digits and the characters in
/// `alsoAllowed`, so that it cannot end the attribute or the tag.
QString typedWord(const QString &text, QStringView alsoAllowed = u"-_");

} // namespace tavro
