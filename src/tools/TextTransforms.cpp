/*
 * Rewrites editor text in single passes: line breaks get "<BR>" or "<P>" marks, runs of line
 * breaks shrink to one, and tags starting with a given name are cut out. Each function copies the
 * spans between the points it changes into a new string and leaves the input untouched.
 * removeFrames chains four removeTags passes, each searching the previous pass's result.
 */
#include "TextTransforms.h"

namespace tavro::TextTransforms {

QString addLineBreaks(QStringView text)
{
    QString out;
    // Each "\n" grows by four characters: "a\nb" reserves 7 and becomes "a<BR>\nb".
    out.reserve(text.size() + text.count(u'\n') * 4);
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(u'\n', from)) >= 0; from = at + 1) {
        out.append(text.mid(from, at - from));
        out.append(QLatin1String("<BR>\n"));
    }
    out.append(text.mid(from));
    return out;
}

QString addParagraphMarks(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    qsizetype from = 0;
    // Every adjacent pair of breaks gets a mark after its first break, so "\n\n\n" gives
    // "\n<P>\n<P>\n": the middle break belongs to both pairs.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (text[i] == u'\n' && text[i + 1] == u'\n') {
            out.append(text.mid(from, i + 1 - from));
            out.append(QLatin1String("<P>"));
            from = i + 1;
        }
    }
    out.append(text.mid(from));
    return out;
}

QString collapseBlankLines(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const QChar *p = text.data();
    const qsizetype n = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == u'\n' && i + 1 < n && p[i + 1] == u'\n') {
            // Keeps the run's first break and skips the rest, so "a\n\n\nb" gives "a\nb"; i stops
            // on the run's last break and the for step moves past it.
            out.append(p + from, i + 1 - from);
            while (i + 1 < n && p[i + 1] == u'\n')
                ++i;
            from = i + 1;
        }
    }
    out.append(p + from, n - from);
    return out;
}

Removal removeTags(QStringView input, QStringView name, LoneBracket lone, qsizetype limit)
{
    const QString pattern = u'<' + name.toString();
    const qsizetype m = pattern.size();
    Removal r;
    QString &out = r.text;
    out.reserve(input.size());
    qsizetype i = 0; // next unread character of the input

    // The text as it now stands is `out` (searched, holding no whole match) followed by input[i..].
    const auto charAt = [&](qsizetype v) -> QChar {
        // Index into the joined text: below out.size() it reads out, beyond that the unread input.
        return v < out.size() ? out[v] : input[i + (v - out.size())];
    };
    const auto length = [&] { return out.size() + (input.size() - i); };

    while (limit < 0 || r.deletions < limit) {
        // A deletion can bring a match together across the place where it happened: look there first.
        qsizetype p = -1;
        // Because out holds no whole match, a new one can only start in its last m - 1 characters.
        // In "<<frame>frame>", the first deletion leaves "<" in out and "frame>" unread, and they
        // meet here at 0.
        for (qsizetype q = qMax<qsizetype>(0, out.size() - (m - 1)); q < out.size() && p < 0; ++q) {
            if (q + m > length())
                break;
            bool match = true;
            for (qsizetype t = 0; t < m && match; ++t)
                match = charAt(q + t).toCaseFolded() == pattern[t].toCaseFolded();
            if (match)
                p = q;
        }
        if (p < 0) {
            const qsizetype j = input.indexOf(pattern, i, Qt::CaseInsensitive);
            if (j < 0)
                break;
            p = out.size() + (j - i);
        }
        // The first ">" at or after the "<": the matched name holds none, so it lies in the input.
        const qsizetype searchFrom = p < out.size() ? i : i + (p - out.size());
        const qsizetype k = input.indexOf(u'>', searchFrom);
        if (k < 0) {
            if (lone == LoneBracket::Stop)
                break;
            // With Delete only the "<" goes: it is taken out of out, or the input is copied up to
            // it and it is stepped over.
            if (p < out.size()) {
                out.remove(p, 1);
            } else {
                out.append(input.mid(i, searchFrom - i));
                i = searchFrom + 1;
            }
        } else {
            // Part of a match lying in out is cut off, and the rest up to ">" is skipped in the
            // input; a match in the input is skipped after copying what precedes it.
            if (p < out.size())
                out.truncate(p);
            else
                out.append(input.mid(i, searchFrom - i));
            i = k + 1;
        }
        r.lastDeletion = p;
        ++r.deletions;
    }
    out.append(input.mid(i));
    return r;
}

Removal removeFrames(QStringView text)
{
    Removal total{text.toString()};
    const struct
    {
        const char *name;
        qsizetype limit;
    } passes[] = {{"frame", -1}, {"/frame", -1}, {"noframe", 1}, {"/noframe", 1}};
    for (const auto &pass : passes) {
        Removal r = removeTags(total.text, QString::fromLatin1(pass.name), LoneBracket::Delete, pass.limit);
        // A pass that deleted nothing keeps the lastDeletion of an earlier pass.
        if (r.deletions > 0) {
            total.lastDeletion = r.lastDeletion;
            total.deletions += r.deletions;
            total.text = std::move(r.text);
        }
    }
    return total;
}

} // namespace tavro::TextTransforms
