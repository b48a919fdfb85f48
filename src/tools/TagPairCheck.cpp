/*
 * Counts the opening and closing texts of a fixed table of HTML elements, ignoring letter case,
 * and turns the counts into messages, each with a place in the text. count() makes one pass over
 * the text, with the table's texts filed by their second and third characters. messages() judges
 * the two counts of one row. findings() runs both and, for each row that has a message, finds
 * every occurrence again with placesOf() to choose the tag the message points at. lineAndColumn()
 * and finishedCaption() turn a place and a length into text for display.
 */
#include "TagPairCheck.h"

#include "platform/AsciiFold.h"

namespace tavro::TagPairCheck {

namespace {
// Single rows must occur exactly once each, while Balance rows need as many openings as closings.
// An opening without ">", such as "<HTML" or "<A ", also matches a tag with attributes, and "<A "
// needs its blank, so "<ABBR" is not counted. Every text is ASCII and at least three characters
// long, which count() relies on when it files each text by its characters 1 and 2.
constexpr std::array<Row, kRows> kTable = {{
    {Row::Single, "Head", "<Head>", "</Head>"},
    {Row::Single, "HTML", "<HTML", "</HTML>"},
    {Row::Single, "Body", "<Body", "</Body>"},
    {Row::Single, "Title", "<Title>", "</Title>"},
    {Row::Balance, "Comment", "<!--", "-->"},
    {Row::Balance, "A elements", "<A ", "</A>"},
    {Row::Balance, "Address", "<ADDRESS>", "</ADDRESS>"},
    {Row::Balance, "Bold", "<B>", "</B>"},
    {Row::Balance, "Big", "<BIG>", "</BIG>"},
    {Row::Balance, "Blink", "<Blink>", "</Blink>"},
    {Row::Balance, "Block Quote", "<BLOCKQUOTE>", "</BLOCKQUOTE>"},
    {Row::Balance, "Center", "<CENTER>", "</CENTER>"},
    {Row::Balance, "Cite", "<Cite>", "</Cite>"},
    {Row::Balance, "Code", "<Code>", "</Code>"},
    {Row::Balance, "Definition List", "<DL", "</DL>"},
    {Row::Balance, "Emphasis", "<EM>", "</EM>"},
    {Row::Balance, "Font", "<FONT", "</FONT>"},
    {Row::Balance, "header 1", "<H1", "</H1>"},
    {Row::Balance, "header 2", "<H2", "</H2>"},
    {Row::Balance, "header 3", "<H3", "</H3>"},
    {Row::Balance, "header 4", "<H4", "</H4>"},
    {Row::Balance, "header 5", "<H5", "</H5>"},
    {Row::Balance, "header 6", "<H6", "</H6>"},
    {Row::Balance, "Italics", "<I>", "</I>"},
    {Row::Balance, "Ordered List (OL)", "<OL", "</OL>"},
    {Row::Balance, "Pre-formatted", "<PRE", "</PRE>"},
    {Row::Balance, "Small", "<Small>", "</Small>"},
    {Row::Balance, "Subscript", "<Sub>", "</Sub>"},
    {Row::Balance, "Superscript", "<Sup>", "</Sup>"},
    {Row::Balance, "Strong", "<Strong>", "</Strong>"},
    {Row::Balance, "Table", "<Table", "</table>"},
    {Row::Balance, "Table header", "<TH", "</TH>"},
    {Row::Balance, "Table Data", "<TD", "</TD>"},
    {Row::Balance, "Table Row", "<TR", "</TR>"},
    {Row::Balance, "Typewriter", "<TT>", "</TT>"},
    {Row::Balance, "Underline", "<U>", "</U>"},
    {Row::Balance, "Unordered List (UL)", "<UL", "</UL>"},
}};

inline char16_t fold(char16_t c)
{
    return asciiFold(c);
}

// Compares without bounds checks, so the caller must keep pos + what.size() <= text.size(), as the
// loop in countOccurrences() does.
inline bool sameFolded(QStringView text, qsizetype pos, QStringView what)
{
    for (qsizetype k = 0; k < what.size(); ++k)
        if (fold(text[pos + k].unicode()) != fold(what[k].unicode()))
            return false;
    return true;
}

/// True when `pattern` (ASCII) stands at text[pos], letter case ignored.
inline bool matchesAt(QStringView text, qsizetype pos, const char *pattern, qsizetype length)
{
    // The bounds check comes first, so a pattern running past the end of the text is a miss rather
    // than a read past it.
    if (pos + length > text.size())
        return false;
    const QChar *p = text.data() + pos;
    for (qsizetype k = 0; k < length; ++k)
        if (fold(p[k].unicode()) != fold(static_cast<char16_t>(pattern[k])))
            return false;
    return true;
}

// A non-negative number gets a blank where a minus would stand: 5 gives " 5", and -5 gives "-5".
QString signPlace(qsizetype n)
{
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}
} // namespace

const std::array<Row, kRows> &rows()
{
    return kTable;
}

// Matches at any position, with letter case folded on both sides. After a match the scan moves on
// three characters whatever the length of `what`, so "aa" in "aaaa" counts 1 (a match at 0, then
// the try at 3 leaves too little text), while "<b>" in "<b><b>" counts 2. An empty `what` counts
// 0.
qsizetype countOccurrences(QStringView text, QStringView what)
{
    if (what.isEmpty())
        return 0;
    qsizetype n = 0;
    // The folded first character is a cheap filter before the full comparison in sameFolded().
    const char16_t first = fold(what[0].unicode());
    for (qsizetype at = 0; at + what.size() <= text.size();) {
        if (fold(text[at].unicode()) == first && sameFolded(text, at, what)) {
            ++n;
            at += 3;
        } else {
            ++at;
        }
    }
    return n;
}

Counts count(QStringView text)
{
    // No text of the table can start again within its own first three characters (every one
    // starts with "<" and holds no other, or is "-->"), so counting each position where a text
    // stands gives what searching on from three past each match gives.
    struct Pattern
    {
        const char *text;
        qsizetype length;
        qsizetype *counter;
    };
    Counts c;
    // Patterns by their second and third characters, folded: "<b>" goes under ('b', '>').
    static constexpr int kKeys = 128 * 128;
    // The table is built on each call, and each key is second * 128 + third character. Several
    // patterns can share a key: "</TH>", "</TD>", "</TR>", "</table>", "</Title>" and "</TT>" all
    // go under ('/', 't').
    std::vector<std::vector<Pattern>> byKey(kKeys);
    for (int r = 0; r < kRows; ++r) {
        // Each row files its opening and its closing, each with a pointer to the counter in `c`
        // that it adds to.
        for (const auto &[pattern, counter] : {std::pair{kTable[r].opening, &c.opening[r]},
                                               std::pair{kTable[r].closing, &c.closing[r]}}) {
            const qsizetype length = static_cast<qsizetype>(qstrlen(pattern));
            const int key = fold(static_cast<char16_t>(pattern[1])) * 128 + fold(static_cast<char16_t>(pattern[2]));
            byKey[key].push_back({pattern, length, counter});
        }
    }
    const qsizetype n = text.size();
    const char16_t *data = reinterpret_cast<const char16_t *>(text.data());
    // The bound i + 2 < n keeps data[i + 2] readable; a pattern longer than three characters is
    // checked in full, under its own bound, by matchesAt().
    for (qsizetype i = 0; i + 2 < n; ++i) {
        const char16_t c0 = data[i];
        // Every pattern starts with "<" or "-", so any other character is passed over before any
        // lookup.
        if (c0 != u'<' && c0 != u'-')
            continue;
        const char16_t c1 = fold(data[i + 1]);
        const char16_t c2 = fold(data[i + 2]);
        // The patterns are ASCII, so a character at or above 128 after folding matches none of
        // them, and skipping it keeps the key inside the 128 * 128 table.
        if (c1 >= 128 || c2 >= 128)
            continue;
        // The first character is compared unfolded, since "<" and "-" have no case.
        for (const Pattern &p : byKey[c1 * 128 + c2])
            if (static_cast<char16_t>(p.text[0]) == c0 && matchesAt(text, i, p.text, p.length))
                ++*p.counter;
    }
    return c;
}

// A Single row reports opening and closing separately, each as missing (0) or too many (2 or
// more), so it can give two messages. A Balance row gives at most one, from the difference. With 3
// openings and 1 closing of Bold the difference is 2, and the message is "Missing  2 closing Bold
// tags!", where the blank from signPlace() follows the one after "Missing".
std::vector<QString> messages(const Row &row, qsizetype opening, qsizetype closing)
{
    const QString name = QString::fromLatin1(row.name);
    std::vector<QString> out;
    if (row.kind == Row::Single) {
        if (opening < 1)
            out.push_back(QStringLiteral("Missing opening ") + name + QStringLiteral(" tag!"));
        else if (opening > 1)
            out.push_back(QStringLiteral("Too Many (%1) opening ").arg(opening) + name + QStringLiteral(" tags."));
        if (closing < 1)
            out.push_back(QStringLiteral("Missing closing ") + name + QStringLiteral(" tag."));
        else if (closing > 1)
            out.push_back(QStringLiteral("Too Many (%1) closing ").arg(closing) + name + QStringLiteral(" tags."));
        return out;
    }
    if (opening < closing) {
        const qsizetype missing = closing - opening;
        out.push_back(missing == 1 ? QStringLiteral("Missing 1 opening ") + name + QStringLiteral(" tag!")
                                   : QStringLiteral("Missing ") + signPlace(missing) + QStringLiteral(" opening ")
                                         + name + QStringLiteral(" tags!"));
    } else if (closing < opening) {
        const qsizetype missing = opening - closing;
        out.push_back(missing == 1 ? QStringLiteral("Missing 1 closing ") + name + QStringLiteral(" tag!")
                                   : QStringLiteral("Missing ") + signPlace(missing) + QStringLiteral(" closing ")
                                         + name + QStringLiteral(" tags!"));
    }
    return out;
}

namespace {
// Finds every position where `pattern` stands, in ascending order, by jumping between occurrences
// of its first character. Unlike countOccurrences(), it steps on one past each hit, as count()
// does.
std::vector<qsizetype> placesOf(QStringView text, const char *pattern)
{
    std::vector<qsizetype> at;
    const qsizetype length = static_cast<qsizetype>(qstrlen(pattern));
    const QChar first(static_cast<char16_t>(pattern[0]));
    for (qsizetype i = text.indexOf(first); i >= 0; i = text.indexOf(first, i + 1))
        if (matchesAt(text, i, pattern, length))
            at.push_back(i);
    return at;
}
} // namespace

// Rows are taken in table order, and only rows with messages cost the two extra placesOf() passes.
// `places` is built in the order messages() gives its messages, so message k takes places[k].
std::vector<Finding> findings(QStringView text)
{
    std::vector<Finding> out;
    const Counts counts = count(text);
    for (int r = 0; r < kRows; ++r) {
        const Row &row = kTable[r];
        const std::vector<QString> said = messages(row, counts.opening[r], counts.closing[r]);
        if (said.empty())
            continue;
        const std::vector<qsizetype> open = placesOf(text, row.opening);
        const std::vector<qsizetype> close = placesOf(text, row.closing);
        std::vector<qsizetype> places;
        if (row.kind == Row::Single) {
            const auto nth = [](const std::vector<qsizetype> &v, std::size_t k) { return k < v.size() ? v[k] : -1; };
            // "Too Many" points at the second occurrence (open[1]). None at all points at the
            // first tag of the other kind instead, or -1 when that is missing too. For example,
            // "<Title>" at 5 and at 40 gives 40.
            if (open.size() != 1)
                places.push_back(open.empty() ? nth(close, 0) : open[1]);
            if (close.size() != 1)
                places.push_back(close.empty() ? nth(open, 0) : close[1]);
        } else {
            // Pair them as a stack does; the first one left over is the place.
            std::vector<qsizetype> stack;
            qsizetype firstLoneClosing = -1;
            std::size_t o = 0, c = 0;
            // Openings and closings are merged by position, and a closing pairs with the latest
            // unpaired opening. Take openings at 0 and 10 with one closing at 5: 0 is pushed, 5
            // pops it, and 10 is pushed and left over.
            while (o < open.size() || c < close.size()) {
                if (c == close.size() || (o < open.size() && open[o] < close[c])) {
                    stack.push_back(open[o++]);
                } else if (!stack.empty()) {
                    stack.pop_back();
                    ++c;
                } else {
                    if (firstLoneClosing < 0)
                        firstLoneClosing = close[c];
                    ++c;
                }
            }
            // With more closings than openings, the place is the first closing found with nothing
            // to pair. Otherwise it is the oldest unpaired opening, which is 10 in the example
            // above, or -1 when neither exists.
            places.push_back(open.size() < close.size() ? firstLoneClosing : (stack.empty() ? -1 : stack.front()));
        }
        for (std::size_t k = 0; k < said.size(); ++k)
            out.push_back({said[k], k < places.size() ? places[k] : -1});
    }
    return out;
}

std::pair<qsizetype, qsizetype> lineAndColumn(QStringView text, qsizetype position)
{
    position = qBound(qsizetype(0), position, text.size());
    const QStringView before = text.left(position);
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    qsizetype column = 1;
    for (qsizetype i = lineStart; i < position; ++i)
        if (!(text[i].isLowSurrogate() && i > lineStart && text[i - 1].isHighSurrogate()))
            ++column;
    return {before.count(u'\n') + 1, column};
}

// A length of 1200 gives "Finished Checking Document   -  1200 bytes".
QString finishedCaption(qsizetype length)
{
    return QStringLiteral("Finished Checking Document   - ") + signPlace(length) + QStringLiteral(" bytes");
}

} // namespace tavro::TagPairCheck
