#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace tavro {

/// Pairs the start and end tags of a document, in one pass over its text, the way an HTML5
/// parser builds its tree.
///
/// Tags are read as the HTML tokenizer reads them: "<" or "</" and an ASCII letter start a tag,
/// whose name runs to a blank, "/" or ">"; an attribute value is quoted only right after "="
/// (a quote anywhere else is part of a name: `<body">` is an element named `body"`), a quoted
/// value may hold ">" and run over lines, and a tag that meets the end of the text is no tag.
/// Comments ("<!--" to "-->" or "--!>"; "<!-->" is one), declarations and "<?...>" hold no tags.
/// The content of script (its "<!--" escapes included), style, xmp, iframe, noembed, noframes,
/// title and textarea is text up to its end tag; after plaintext everything is text.
///
/// Pairing follows the standard's tree-construction rules with a stack of open elements:
/// - A start tag of a block (div, ul, h1, table, ...) ends an open p; li, dd and dt end the open
///   item, option and optgroup the open option, rb/rt/rtc/rp the open ruby text; tr, td, th and
///   the table sections end the open row and cell. Those ends may be left out; other elements
///   ended this way, by an end tag of an enclosing element or by the end of the text have no
///   partner and are marked.
/// - An end tag closes the open element of its name only within its scope (a table cell or
///   caption, a table, a button, ... bounds it); otherwise HTML5 ignores it and it is marked.
/// - Void elements (br, img, link, ...) take no part, and their end tags are marked. "/>" ends
///   only void elements and elements inside svg and math; elsewhere the "/" is ignored.
/// - Bold, italics and the other formatting elements may cross other elements' ends: HTML5
///   reopens them after, and the tag where they cross is marked once.
/// - Table parts outside a table and a second html, head, body or form are marked as ignored.
/// What would take the tree builder's whole state is simplified: tags inside a select are read as
/// in the body (the standard now keeps most of them); when a formatting element's end tag finds a
/// block opened inside it, the block stays open (HTML5 moves the formatting into it, round after
/// round); only a missing DOCTYPE counts as quirks mode; an ignored </body> or </html> is not
/// marked, as nothing follows from it.
namespace TagMatcher {

struct Tag
{
    int start = 0;     ///< the "<"
    int length = 0;    ///< through its ">"
    // Twelve bytes a tag: a large page has millions. A tag takes three characters at least, so
    // the largest document holds fewer than 2^29 of them.
    int partner : 30 = -1;     ///< index of the tag it pairs with, or -1
    bool closing : 1 = false;
    bool problem : 1 = false;  ///< marked: one of the problems
    int end() const { return start + length; }
};
static_assert(sizeof(Tag) == 12);

/// What is wrong with a marked tag.
struct Problem
{
    enum Kind : unsigned char {
        Unclosed,     ///< a start tag whose element ends without its end tag
        Stray,        ///< an end tag with no open element of its name
        VoidEnd,      ///< an end tag of a void element
        Crosses,      ///< a tag that ends an element while a formatting element `other` is open in it
        OutOfScope,   ///< an end tag whose element is open outside the element `other` (a table, a cell, ...)
        OutsideTable, ///< a table part outside any table
        OneTooMany,   ///< a second html, head, body or form
    };
    int tag = -1;
    Kind kind = Unclosed;
    int other = -1; ///< the tag the text names besides, or -1
};

struct Result
{
    std::vector<Tag> tags;         ///< every tag that takes part, in text order
    std::vector<Problem> problems; ///< one for each tag with problem set, in text order
};

/// Every tag the tokenizer reads, for tools that compare with another parser: `tag` is its index
/// in Result::tags, or -1 for a tag that takes no part (a void element's start, "/>" in svg).
struct Token
{
    int start = 0;
    int length = 0;
    bool closing = false;
    int tag = -1;
};

Result match(QStringView text, std::vector<Token> *tokens = nullptr);

/// The tag's name as written, with a-z made upper case ("TABLE" for "<table border=1>").
QString displayName(QStringView text, const Tag &tag);

/// What a marked tag's problem is, from the names of the tag and of the other one:
/// "<TABLE> at line 12 has no </TABLE>", "</B> at line 3 has no <B>",
/// "</LINK> at line 2: a link element has no end tag", "</B> at line 1 crosses <I>",
/// "</CENTER> at line 4 cannot end <CENTER> from inside <TABLE>", "<TD> at line 3 is outside a
/// table", "<BODY> at line 9 is one too many"; without " at line N" when `line` is 0 or less.
QString problemText(Problem::Kind kind, bool closing, const QString &name, const QString &otherName, int line);
/// The same for a problem of a result on its text.
QString problemText(QStringView text, const Result &result, const Problem &problem, int line);

/// The index of the tag that holds `position` (from its "<" to just after its ">"; a position
/// between two tags belongs to the one that starts there), or -1.
int tagAt(const Result &result, int position);

/// The index of the innermost paired start tag whose element encloses `position` (between the
/// end of the start tag and the start of the end tag), or -1.
int enclosingStart(const Result &result, int position);

} // namespace TagMatcher
} // namespace tavro
