#pragma once

#include <QString>

namespace tavro::bench {

/// A plausible hand-written HTML document of about `bytes` characters, LF line breaks.
inline QString generatedHtml(qsizetype bytes)
{
    const QString row = QStringLiteral(
        "<TR><TD ALIGN=\"left\"><A HREF=\"page%1.html\">Item %1</A></TD><TD><B>bold</B> and <I>italic</I> text "
        "&amp; more</TD></TR>\n");
    QString out = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\n<HTML>\n<BODY>\n<TABLE>\n");
    out.reserve(bytes + 200);
    for (int i = 0; out.size() < bytes; ++i)
        out += row.arg(i);
    out += QStringLiteral("</TABLE>\n</BODY>\n</HTML>\n");
    return out;
}

} // namespace tavro::bench
