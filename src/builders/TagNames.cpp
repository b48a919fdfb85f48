/*
 * Two plain tests for reading tag text; startsWithTagName uses isMarkupBlank to decide where a tag
 * name ends.
 */
#include "TagNames.h"

namespace tavro::Builders {

bool isMarkupBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == QChar(0x2029);
}

bool startsWithTagName(QStringView text, QStringView name)
{
    if (!text.startsWith(u'<') || !text.mid(1).startsWith(name, Qt::CaseInsensitive))
        return false;
    const qsizetype end = 1 + name.size();
    return end == text.size() || isMarkupBlank(text[end]) || text[end] == u'>' || text[end] == u'/';
}

} // namespace tavro::Builders
