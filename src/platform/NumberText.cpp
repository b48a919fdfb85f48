/*
 * Reads and writes numbers kept as text. The parser takes the leading decimal and ignores what
 * follows it. One formatter puts a blank in the sign place of non-negative values; the other trims
 * to at most four decimals.
 */
#include "NumberText.h"

#include <cmath>

namespace tavro::NumberText {

double numericValue(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype digits = 0;
    // Only ASCII digits count, so a digit from another script ends the number.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            ++j;
            ++fraction;
        }
        // A lone point with no digit on either side is not taken, while "5." and ".5" are, so "5."
        // reads as 5.
        if (fraction > 0 || digits > 0) {
            digits += fraction;
            i = j;
        }
    }
    if (digits == 0)
        return 0.0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString withSignPlace(double value)
{
    // Single precision, as the numbers were first written.
    const QString digits = QString::number(static_cast<double>(static_cast<float>(value)), 'g', 7);
    return value < 0 ? digits : u' ' + digits;
}

QString shortDecimal(double value)
{
    QString s = QString::number(value, 'f', 4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A small negative such as -0.00001 gives "-0.0000", which trims to "-0" and is shown as "0".
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

} // namespace tavro::NumberText
