/*
 * Rebuilds the text from a snapshot: the character at each position in breaks (taken as ascending)
 * is skipped, and the remaining block breaks become "\n".
 */
#include "TextSnapshot.h"

namespace tavro {

QString TextSnapshot::text() const
{
    QString out;
    if (breaks.empty()) {
        out = raw;
    } else {
        out.reserve(raw.size() - static_cast<qsizetype>(breaks.size()));
        qsizetype from = 0;
        for (const int at : breaks) {
            out.append(QStringView(raw).mid(from, at - from));
            from = at + 1;
        }
        out.append(QStringView(raw).mid(from));
    }
    out.replace(QChar::ParagraphSeparator, u'\n');
    return out;
}

} // namespace tavro
