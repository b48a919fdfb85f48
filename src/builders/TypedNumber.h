#pragma once

#include <QString>
#include <optional>

class QComboBox;

namespace tavro {

class Application;

/// A number a person typed into a box of the builders: blanks around it are ignored, a fraction
/// is rounded, and the value is brought into [low, high]. Empty text, letters or anything else
/// that is not a number give nothing.
std::optional<int> typedNumber(const QString &text, int low, int high);

/// A word typed for an attribute value, keeping only letters, digits and the characters in
/// `alsoAllowed`, so that it cannot end the attribute or the tag.
QString typedWord(const QString &text, QStringView alsoAllowed = u"-_");

/// Whether a box holds its list's "no attribute" entry (`defaultWord`, such as "Default"), typed
/// in any case and with blanks around it.
bool isDefaultEntry(const QString &text, const QString &defaultWord);

/// A width or height typed into a builder's box, as HTML takes it: a number of pixels or a
/// percentage ("50%").
struct TypedWidth
{
    /// The attribute's value ("300", "50%"); empty when the box asks for no attribute.
    QString value;
    /// The box holds neither a number nor a percentage.
    bool refused = false;
};

/// Reads a width box. Empty text and `defaultWord` (in any case) ask for no attribute. A
/// percentage is kept as one, brought into [1, 100]; a plain number is a percentage when
/// `numberIsPercent` (the "%" option of the box), else pixels in [1, maxPixels]. Fractions are
/// rounded.
TypedWidth typedWidth(const QString &text, const QString &defaultWord, bool numberIsPercent, int maxPixels);

/// Before a builder composes its element: a width box that holds neither a number nor a
/// percentage is refused with a message naming the box (`boxName`, such as "Width"), and the
/// box gets the focus. True when the box may be used.
bool acceptTypedWidth(Application &app, QComboBox *box, const QString &boxName, const QString &defaultWord);

} // namespace tavro
