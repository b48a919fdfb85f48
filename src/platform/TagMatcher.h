#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace tavro {

/// Pairs the start and end tags of a document, in one pass over its text.
///
/// Tags are read as the highlighter reads them: a tag is "<" or "</" followed by a letter and
/// its name (letters, digits, "-", "_", ":", "."), up to the ">" or "/>" that ends it; a quoted
/// value (" or ') may hold ">" and run over lines, an unquoted value runs to a blank or ">",
/// and a "<" inside a tag leaves the tag open (it ends there, blanks before it not counted, as
/// it does at the end of the text). Comments
/// ("<!--" to the next "-->") and declarations ("<!" or "<?" to the next ">") hold no tags,
/// and neither does the content of a script or style element, which runs to the next
/// "</script" or "</style" not followed by a name character. Names are compared with A-Z
/// folded to a-z, nothing else.
///
/// Pairing, with a stack of open elements:
/// - Tags of void elements (br, img, hr, input, meta, link, ...) and tags closed with "/>"
///   take no part.
/// - A start tag opens an element: it goes on the stack.
/// - An end tag closes the nearest open element of its name: the elements opened after that
///   one are left without partner, and it pairs with the end tag. When no element of its name
///   is open, the end tag has no partner.
/// - Elements still open at the end of the text have no partner.
/// A tag without a partner is a problem, except a start tag whose end tag may be left out
/// (p, li, td, tr, option, ... and html, head, body: the next tag of its kind or the end of its
/// parent closes it) and an end tag whose start tag may be left out (html, head, body, tbody,
/// colgroup).
namespace TagMatcher {

struct Tag
{
    int start = 0;     ///< the "<"
    int length = 0;    ///< through its ">"
    // Twelve bytes a tag: a large page has millions. A tag takes three characters at least, so
    // the largest document holds fewer than 2^29 of them.
    int partner : 30 = -1;     ///< index of the tag it pairs with, or -1
    bool closing : 1 = false;
    bool problem : 1 = false;  ///< without a partner, and it needs one
    int end() const { return start + length; }
};
static_assert(sizeof(Tag) == 12);

struct Result
{
    std::vector<Tag> tags;     ///< every tag that takes part, in text order
    std::vector<int> problems; ///< indices of the tags with problem set, ascending
};

Result match(QStringView text);

/// The tag's name as written, with a-z made upper case ("TABLE" for "<table border=1>").
QString displayName(QStringView text, const Tag &tag);

/// What a problem tag lacks: "<TABLE> at line 12 has no </TABLE>", "</B> at line 3 has no <B>";
/// without the line part when `line` is 0 or less.
QString problemText(QStringView text, const Tag &tag, int line);

/// The index of the tag that holds `position` (from its "<" to just after its ">"; a position
/// between two tags belongs to the one that starts there), or -1.
int tagAt(const Result &result, int position);

/// The index of the innermost paired start tag whose element encloses `position` (between the
/// end of the start tag and the start of the end tag), or -1.
int enclosingStart(const Result &result, int position);

} // namespace TagMatcher
} // namespace tavro
