#include "BodyColours.h"

#include "builders/TagNames.h"

namespace tavro {

namespace {
// The attribute of each target, by index.
const char *const kAttributes[] = {"TEXT", "LINK", "ALINK", "VLINK", "BGCOLOR"};

using Builders::isMarkupBlank;

struct ParsedTag
{
    QList<BodyColours::Written> attributes;
    qsizetype end = -1; // just after the closing ">", -1 when none closes the tag
};

/// The attributes of a start tag from `from` on: a name, optionally white space, "=", white
/// space and a value in double, single or no quotes; a quoted value may hold ">" and line breaks.
ParsedTag parseAttributes(QStringView text, qsizetype from)
{
    ParsedTag tag;
    const qsizetype n = text.size();
    qsizetype i = from;
    const auto skipBlanks = [&text, n](qsizetype at) {
        while (at < n && isMarkupBlank(text[at]))
            ++at;
        return at;
    };
    while (true) {
        i = skipBlanks(i);
        if (i >= n)
            return tag;
        if (text[i] == u'>') {
            tag.end = i + 1;
            return tag;
        }
        const qsizetype begin = i;
        BodyColours::Written a;
        if (text[i] == u'/') {
            ++i;
        } else {
            ++i; // a name has at least one character, whatever it is
            while (i < n && !isMarkupBlank(text[i]) && text[i] != u'/' && text[i] != u'>' && text[i] != u'=')
                ++i;
            a.name = text.mid(begin, i - begin).toString();
            qsizetype j = skipBlanks(i);
            if (j < n && text[j] == u'=') {
                j = skipBlanks(j + 1);
                if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
                    const qsizetype close = text.indexOf(text[j], j + 1);
                    const qsizetype valueEnd = close < 0 ? n : close;
                    a.value = text.mid(j + 1, valueEnd - j - 1).toString();
                    a.takesWhatFollows = close < 0;
                    i = close < 0 ? n : close + 1;
                } else {
                    qsizetype k = j;
                    while (k < n && !isMarkupBlank(text[k]) && text[k] != u'>')
                        ++k;
                    a.value = text.mid(j, k - j).toString();
                    a.takesWhatFollows = k == j;
                    i = k;
                }
            }
        }
        a.text = text.mid(begin, i - begin).toString();
        tag.attributes << a;
    }
}

bool isBodyStart(QStringView text)
{
    return Builders::startsWithTagName(text, u"body");
}

qsizetype bodyTagLength(QStringView text)
{
    if (!isBodyStart(text))
        return -1;
    const qsizetype length = StartTagLength(text);
    if (length >= 0)
        return length;
    // Taking the rest of the document into the tag would lose it: the tag ends where the
    // search ended it.
    const qsizetype close = text.indexOf(u'>');
    return close < 0 ? -1 : close + 1;
}

bool isFixed(const BodyColours::Written &a)
{
    return a.value.trimmed().compare(u"fixed", Qt::CaseInsensitive) == 0;
}

bool isUpperHex(QStringView digits)
{
    for (QChar c : digits)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

/// A colour value as browsers read it: a name from COLOR.DAT, "#RRGGBB" (the "#" may be left
/// out) or "#RGB"; nothing for anything else.
std::optional<QColor> readColour(const QString &written, const std::function<QString(const QString &)> &colourName)
{
    QString value = written.trimmed().toUpper();
    if (value.isEmpty())
        return std::nullopt;
    const QString named = colourName(value);
    if (!named.isEmpty() && named != u"unknown") {
        // COLOR.DAT ends each value with the six digits.
        value = named.trimmed().right(6).toUpper(); // digits may be written by hand
        if (value.size() != 6)
            return std::nullopt;
    } else if (value.size() == 4 && value.startsWith(u'#')) {
        value = QString(value[1]) + value[1] + value[2] + value[2] + value[3] + value[3];
    } else if (value.size() == 7 && value.startsWith(u'#')) {
        value.remove(0, 1);
    } else if (value.size() != 6) {
        return std::nullopt;
    }
    if (!isUpperHex(value))
        return std::nullopt;
    const uint rgb = value.toUInt(nullptr, 16);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

int targetOf(const QString &name)
{
    for (int i = 0; i < BodyColours::kTargets; ++i)
        if (name.compare(QLatin1String(kAttributes[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isNamed(const BodyColours::Written &a, const char *name)
{
    return a.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

/// `name="value"`; a value holding double quotes but no single one goes in single quotes, one
/// holding both has its double quotes written as "&quot;".
QString quoted(const QString &name, QString value)
{
    if (value.contains(u'"') && !value.contains(u'\''))
        return u' ' + name + QStringLiteral("='") + value + u'\'';
    value.replace(u'"', QStringLiteral("&quot;"));
    return u' ' + name + QStringLiteral("=\"") + value + u'"';
}
} // namespace

QString ColourValue(const QColor &c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

qsizetype StartTagLength(QStringView text)
{
    qsizetype nameEnd = text.startsWith(u'<') ? 1 : 0;
    while (nameEnd < text.size() && !isMarkupBlank(text[nameEnd]) && text[nameEnd] != u'>' && text[nameEnd] != u'/')
        ++nameEnd;
    return parseAttributes(text, nameEnd).end;
}

BodyColours ReadBodyTag(const QString &tag, const std::function<QString(const QString &)> &colourName)
{
    BodyColours b;
    if (!isBodyStart(tag))
        return b;
    // A quote that never closes ends with the tag, so the tag's ">" is not taken into its value.
    const qsizetype length = bodyTagLength(tag);
    const QStringView inside = length > 0 ? QStringView(tag).left(length - 1) : QStringView(tag);
    const QList<BodyColours::Written> attributes = parseAttributes(inside, 5).attributes;
    // Browsers take the first of two same attributes, so a later one never counted: it goes.
    const BodyColours::Written *image = nullptr;
    for (const auto &a : attributes)
        if (!image && isNamed(a, "BACKGROUND"))
            image = &a;
    if (image)
        b.image = image->value;
    bool watermarkSeen = false;
    for (const auto &a : attributes) {
        if (isNamed(a, "BACKGROUND"))
            continue;
        // BGPROPERTIES="FIXED" belongs to the background image; any other stays as written.
        if (image && !watermarkSeen && isNamed(a, "BGPROPERTIES") && isFixed(a)) {
            b.watermark = watermarkSeen = true;
            continue;
        }
        const int target = targetOf(a.name);
        if (target < 0) {
            b.kept << a;
            continue;
        }
        const auto n = static_cast<std::size_t>(target);
        if (b.used[n])
            continue;
        b.used[n] = true;
        if (const auto colour = readColour(a.value, colourName))
            b.colour[n] = *colour;
        else
            b.unread[n] = a;
    }
    // Each attribute read makes its target the current one, in this order.
    for (const int target : {3, 2, 1, 0, 4})
        if (b.used[static_cast<std::size_t>(target)])
            b.lastRead = target;
    return b;
}

QString BodyTag(const BodyColours &b, int tagCase)
{
    const auto inCase = [tagCase](QString text) { return tagCase == 1 ? text.toLower() : text; };
    // The attributes in their order, each marked when it has a value.
    QList<std::pair<QString, bool>> attributes;
    const auto given = [&attributes](const BodyColours::Written &a) { attributes.append({a.text, a.text != a.name}); };
    // An attribute that takes in what follows it (a quote that never closes, an "=" with no
    // value) goes last, as it was read.
    const BodyColours::Written *open = nullptr;
    for (const int index : {4, 0, 1, 2, 3}) {
        const auto n = static_cast<std::size_t>(index);
        if (!b.used[n])
            continue;
        if (b.unread[n] && b.unread[n]->takesWhatFollows)
            open = &*b.unread[n];
        else if (b.unread[n])
            given(*b.unread[n]);
        else
            attributes.append({inCase(QString::fromLatin1(kAttributes[index]) + QStringLiteral("=\"")
                                      + ColourValue(b.colour[n]) + u'"'),
                               true});
    }
    const bool watermark = b.image && b.watermark;
    if (watermark)
        attributes.append({inCase(QStringLiteral("BGPROPERTIES=\"FIXED\"")), true});
    if (b.image)
        attributes.append({quoted(inCase(QStringLiteral("BACKGROUND")), *b.image).mid(1), true});
    // A stray "=" (an attribute whose name begins with one) would give a value to an attribute
    // without one, or to another stray, that it came to follow: each goes where nothing can take
    // it, after the tag's name or after an attribute with a value.
    QStringList strays;
    // With an image, the Watermark box alone says whether the background stays put.
    for (const auto &a : b.kept) {
        if (b.image && isNamed(a, "BGPROPERTIES") && (watermark || isFixed(a)))
            continue;
        if (a.takesWhatFollows)
            open = &a;
        else if (a.name.startsWith(u'='))
            strays << a.text;
        else
            given(a);
    }
    QString t = inCase(QStringLiteral("<BODY"));
    qsizetype stray = 0;
    if (stray < strays.size())
        t += u' ' + strays[stray++];
    for (const auto &[text, valued] : attributes) {
        t += u' ' + text;
        if (valued && stray < strays.size())
            t += u' ' + strays[stray++];
    }
    for (; stray < strays.size(); ++stray)
        t += u' ' + strays[stray]; // more of them than places: they are given back as they are
    if (open)
        t += u' ' + open->text;
    return t + u'>';
}

qsizetype BodyTagLength(QStringView text)
{
    return bodyTagLength(text);
}

} // namespace tavro
