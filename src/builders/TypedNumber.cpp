/*
 * Turns what people type into builder boxes into attribute values. typedNumber parses and clamps.
 * typedWidth adds the default word and the "%" suffix on top of it. acceptTypedWidth runs
 * typedWidth only to learn whether the text is refused; if so it brings the box's tab forward,
 * reports, and gives the box the focus.
 */
#include "TypedNumber.h"

#include "workspace/Application.h"
#include "platform/MessageBoxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <cmath>

namespace tavro {

std::optional<int> typedNumber(const QString &text, int low, int high)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Rounding comes before clamping, so with [1, 100] "0.4" gives 1 and "100.6" gives 100.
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

bool isDefaultEntry(const QString &text, const QString &defaultWord)
{
    // People type the list's word in their own case.
    return text.trimmed().compare(defaultWord, Qt::CaseInsensitive) == 0;
}

TypedWidth typedWidth(const QString &text, const QString &defaultWord, bool numberIsPercent, int maxPixels)
{
    QString t = text.trimmed();
    if (t.isEmpty() || isDefaultEntry(t, defaultWord))
        return {};
    const bool percent = t.endsWith(u'%');
    if (percent)
        t.chop(1);
    // A "%" suffix or the numberIsPercent option caps the value at 100; otherwise the cap is
    // maxPixels. "250%" gives "100%", and "3.6" as pixels gives "4".
    const auto n = typedNumber(t, 1, percent || numberIsPercent ? 100 : maxPixels);
    if (!n)
        return {QString(), true};
    return {QString::number(*n) + (percent || numberIsPercent ? QStringLiteral("%") : QString()), false};
}

bool acceptTypedWidth(Application &app, QComboBox *box, const QString &boxName, const QString &defaultWord)
{
    const QString text = box->currentText();
    // Only the refused flag is read here, so the pixel limit passed has no effect.
    if (!typedWidth(text, defaultWord, false, 1).refused)
        return true;
    // The box may stand on a page of a tab control that is not in front.
    for (QWidget *page = box; page->parentWidget(); page = page->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget()); tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    app.messages().ask(boxName + QStringLiteral(" \"") + text.trimmed()
                           + QStringLiteral("\" is neither a number nor a percentage.") + app.NewLine
                           + QStringLiteral("Type a number of pixels, such as 300, or a percentage, such as 50%."),
                       MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
    box->setFocus();
    if (box->lineEdit())
        box->lineEdit()->selectAll();
    return false;
}

} // namespace tavro
