/*
 * Checks TagMatcher four ways. Fixed pages are compared with their expected pairs and problem
 * texts. Each HTML5 tree-building rule gets a page that breaks it and a page that keeps it. tagAt
 * and enclosingStart are probed on a small page. The tags the matcher reads are compared with a
 * literal routine built on HtmlHighlighter::scan, over thousands of random texts and a large
 * generated page. summary and marks turn a Result into strings; matchedTags and referenceTags turn
 * each reader's output into Read lists, and describe turns those lists into text so a mismatch
 * prints both sides.
 */
#include "platform/HtmlHighlighter.h"
#include "platform/TagMatcher.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace tavro::test {
namespace {

using TagMatcher::Tag;

// ---------------------------------------------------------------------------------------------
// A literal routine for the tags the matcher reads: the highlighter's own scanner finds them line
// by line, and the text of script, style, title, textarea and the other text-only elements is
// skipped as the tokenizer's states describe it, character by character.

const QStringList kRawText = {"style", "xmp", "iframe", "noembed", "noframes", "title", "textarea"};

// Lowers only A to Z, by adding 32 to the code ('T' 0x54 becomes 't' 0x74). Letters outside ASCII
// such as U+00C9 stay as they are, so "<É>" and "</é>" keep different names, as HTML's ASCII-only
// case folding has it.
QString foldAscii(QString s)
{
    for (QChar &c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return s;
}

// The five HTML whitespace characters. No other Unicode space ends a tag name or attribute here.
bool white(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f';
}

// One tag as either reader reports it. For "<b>" at 0 this is start 0, end 3, closing false, name
// "b".
struct Read
{
    int start = 0;
    // Index just past the tag's ">" or "/>", so end minus start is the tag's full length.
    int end = 0;
    bool closing = false;
    // Always folded to lower case, without the "<" or "</", so both readers compare whatever case
    // the page used.
    QString name;
    bool operator==(const Read &) const = default;
};

/// True when "</name" and a blank, "/" or ">" stand at `at`.
bool endTagOf(const QString &text, int at, const QString &name)
{
    // after is the index just past the name. For "</style>" at 0 it is 0 + 2 + 5 = 7, the ">". It
    // must lie inside the text, so "</style" as the text's last characters is no end tag. name
    // must already be lower case, since only the text side is folded.
    const int after = at + 2 + static_cast<int>(name.size());
    return text.mid(at, 2) == "</" && foldAscii(text.mid(at + 2, name.size())) == name && after < text.size()
           && (white(text[after]) || text[after] == u'/' || text[after] == u'>');
}

/// Where a script's text ends: the tokenizer's script states, one character at a time.
int scriptTextEnd(const QString &text, int at)
{
    // Escaped states are inside a "<!--" escape. Double states follow a "<script" word within that
    // escape, where "</script" no longer ends the script. The Dash and DashDash variants count
    // trailing '-' so that "-->" can lead back to Data.
    enum { Data, Escaped, EscapedDash, EscapedDashDash, Double, DoubleDash, DoubleDashDash } state = Data;
    // Reads the run of ASCII letters from `from` and returns where it stops, and whether it spells
    // "script" in any case followed by whitespace, "/" or ">". "<scripts" does not count, and
    // neither does a "script" at the very end of the text.
    const auto word = [&](int from) {
        int to = from;
        while (to < text.size() && ((text[to] >= u'a' && text[to] <= u'z') || (text[to] >= u'A' && text[to] <= u'Z')))
            ++to;
        const bool script = foldAscii(text.mid(from, to - from)) == "script" && to < text.size()
                            && (white(text[to]) || text[to] == u'/' || text[to] == u'>');
        return std::pair{to, script};
    };
    for (int i = at; i < text.size();) {
        const QChar c = text[i];
        const bool escaped = state == Escaped || state == EscapedDash || state == EscapedDashDash;
        const bool twice = state == Double || state == DoubleDash || state == DoubleDashDash;
        // Outside the double escape, "</script" ends the script's text wherever it stands, even
        // inside "<!--". The index returned is that of its "<".
        if (!twice && c == u'<' && endTagOf(text, i, "script"))
            return i;
        if (state == Data) {
            // "<!--" goes straight to EscapedDashDash because its own two dashes already count, so
            // "<!-->" leaves the escape at once on its ">".
            if (text.mid(i, 4) == "<!--") {
                state = EscapedDashDash;
                i += 4;
                continue;
            }
        } else if (c == u'-') {
            // Each '-' moves one step toward its own family's dash-dash state: Escaped to
            // EscapedDash to EscapedDashDash, and Double to DoubleDash to DoubleDashDash. Further
            // dashes stay in dash-dash.
            state = state == Escaped ? EscapedDash : state == Double ? DoubleDash : twice ? DoubleDashDash : EscapedDashDash;
            ++i;
            continue;
        } else if (c == u'>' && (state == EscapedDashDash || state == DoubleDashDash)) {
            state = Data;
        } else if (c == u'<' && escaped) {
            // A "script" word after "<" opens the double escape; any other word stays Escaped. i
            // jumps past the word, or past the "<" alone when no letter follows, as in "</" that
            // endTagOf rejected.
            const auto [to, script] = word(i + 1);
            state = script ? Double : Escaped;
            i = std::max(to, i + 1);
            continue;
        } else if (c == u'<' && twice && i + 1 < text.size() && text[i + 1] == u'/') {
            // In the double escape, "</script" only leads back to Escaped. In "<!--
            // document.write('<script></script>'); //--></script></script>", the first "</script>"
            // leaves the double escape, "-->" returns to Data, and the next one ends the script.
            // This leaves one stray end tag.
            const auto [to, script] = word(i + 2);
            state = script ? Escaped : Double;
            i = to;
            continue;
        } else {
            // Any other character, including ">" after fewer than two dashes, clears the dash
            // count and keeps the family.
            state = escaped ? Escaped : Double;
        }
        ++i;
    }
    // No end tag was found, so the script's text runs to the end of the text.
    return static_cast<int>(text.size());
}

// Walks the text a line at a time and hands each line, without its '\n', to HL::scan together with
// the state left by the line before. A Tag span that begins with "<" opens a Read, and the next
// Tag span closes it. open survives across lines, so a tag whose attribute value runs onto a later
// line is still one Read.
std::vector<Read> referenceTags(const QString &text)
{
    using HL = HtmlHighlighter;
    const int n = static_cast<int>(text.size());
    std::vector<Read> tags;
    std::optional<Read> open;
    int pos = 0;
    int state = HL::Text;
    while (pos <= n) {
        const qsizetype lineBreak = text.indexOf(u'\n', pos);
        const int lineEnd = lineBreak < 0 ? n : static_cast<int>(lineBreak);
        const int base = pos;
        // Stays -1 unless a start tag opens text-only content. It then holds the index where that
        // content ends, and scanning restarts from there.
        int resume = -1;
        const int endState = HL::scan(text.mid(base, lineEnd - base), state, [&](const HL::Span &span) {
            // Once resume is set, the line's remaining spans lie in text-only content and are
            // dropped; the outer loop scans again from resume.
            if (resume >= 0)
                return; // inside a text-only element
            // Span positions are relative to the line, so base turns them into text indexes.
            const int a = base + span.start;
            const int b = a + span.length;
            if (span.kind != HL::Kind::Tag)
                return;
            // This span holds "<" or "</" followed by the name, so the name is the rest of the
            // span after those one or two characters.
            if (text[a] == u'<') {
                Read t;
                t.start = a;
                t.closing = text[a + 1] == u'/';
                t.name = foldAscii(text.mid(a + (t.closing ? 2 : 1), b - a - (t.closing ? 2 : 1)));
                open = t;
                return;
            }
            // The span that follows the opening one ends the tag, and its end becomes the tag's
            // end.
            open->end = b; // ">" or "/>"
            tags.push_back(*open);
            const Read done = *open;
            open.reset();
            if (done.closing)
                return;
            // plaintext has no end tag at all, so everything after it is text.
            if (done.name == "plaintext") {
                resume = n;
            } else if (done.name == "script") {
                resume = scriptTextEnd(text, b);
            } else if (kRawText.contains(done.name)) {
                resume = n;
                for (int at = b; at + 1 < n; ++at)
                    if (endTagOf(text, at, done.name)) {
                        resume = at;
                        break;
                    }
            }
        });
        // The scan restarts in plain Text at resume, usually the "<" of the end tag, which is then
        // read as an ordinary tag. The next piece runs from there to the following newline.
        if (resume >= 0) {
            pos = resume;
            state = HL::Text;
            continue;
        }
        state = endState;
        // The loop condition pos <= n lets the empty last line after a final '\n' be scanned once
        // before the walk stops here.
        if (lineEnd >= n)
            break;
        pos = lineEnd + 1;
    }
    return tags; // a tag still open at the end is no tag
}

// The overload taking a vector hands back each token the matcher read. A Tag is built from a token
// only to ask displayName for its name, which is folded so it compares with the reference's
// lower-case names.
std::vector<Read> matchedTags(const QString &text)
{
    std::vector<TagMatcher::Token> tokens;
    TagMatcher::match(text, &tokens);
    std::vector<Read> out;
    for (const TagMatcher::Token &t : tokens) {
        Tag tag;
        tag.start = t.start;
        tag.length = t.length;
        tag.closing = t.closing;
        out.push_back({t.start, t.start + t.length, t.closing, foldAscii(TagMatcher::displayName(text, tag))});
    }
    return out;
}

// "<b>x</b>" gives "b@0-3 /b@4-8". One string per list lets a failed comparison print both lists
// whole.
QString describe(const std::vector<Read> &tags)
{
    QStringList out;
    for (const Read &t : tags)
        out << QString("%1%2@%3-%4").arg(t.closing ? "/" : "", t.name).arg(t.start).arg(t.end);
    return out.join(' ');
}

// ---------------------------------------------------------------------------------------------

/// 1-based line and column of a position.
QString place(const QString &text, int position)
{
    // The line is the count of newlines before the position, plus one.
    const int line = static_cast<int>(text.left(position).count(u'\n')) + 1;
    // On the first line lastIndexOf gives -1, so the column is position + 1. In "ab\ncd", position
    // 4 gives 2:2.
    const int column = position - static_cast<int>(text.left(position).lastIndexOf(u'\n'));
    return QString("%1:%2").arg(line).arg(column);
}

/// The pairs as "<NAME>line:col-line:col" and the problems as their tooltips.
QStringList summary(const QString &text)
{
    const TagMatcher::Result r = TagMatcher::match(text);
    QStringList out;
    std::size_t problem = 0;
    // Problems are taken in the same order as the tags that carry them. The check on p.tag makes
    // sure that the k-th problem tag lines up with the next problem in r.problems.
    for (std::size_t k = 0; k < r.tags.size(); ++k) {
        const Tag &t = r.tags[k];
        if (t.problem) {
            const TagMatcher::Problem &p = r.problems[problem++];
            EXPECT_EQ(p.tag, static_cast<int>(k));
            const int line = static_cast<int>(text.left(t.start).count(u'\n')) + 1;
            out << TagMatcher::problemText(text, r, p, line);
        } else if (t.closing && t.partner >= 0) {
            continue;
        } else if (t.partner >= 0) {
            // In "<Table><TR><td>x</TD></tr></TABLE>" this gives "<TABLE>1:1-1:27": the start tag
            // is at index 0 and its partner at index 26.
            out << "<" + TagMatcher::displayName(text, t) + ">" + place(text, t.start) + "-"
                       + place(text, r.tags[t.partner].start);
        } else {
            // An unpaired tag without a problem, such as a <P> or <LI> whose end tag may be left
            // out, prints as "alone".
            out << (t.closing ? "</" : "<") + TagMatcher::displayName(text, t) + ">" + place(text, t.start) + " alone";
        }
    }
    // Every problem must have been reached through some tag marked as a problem.
    EXPECT_EQ(problem, r.problems.size());
    return out;
}

/// The marks alone, as their tooltips without the line.
QStringList marks(const QString &text)
{
    const TagMatcher::Result r = TagMatcher::match(text);
    QStringList out;
    for (const TagMatcher::Problem &p : r.problems)
        out << TagMatcher::problemText(text, r, p, 0);
    return out;
}

TEST(TagMatcherTest, PartnersAndProblems)
{
    // Each case is a page and its summary lines in tag order. Columns and lines are 1-based, as
    // place gives them.
    const std::pair<QString, QStringList> cases[] = {
        // nested tables, written in both cases
        {"<TABLE BORDER=1>\n<TR><TD><table><tr><td>x</td></tr></table></TD></TR>\n</TABLE>",
         {"<TABLE>1:1-3:1", "<TR>2:1-2:48", "<TD>2:5-2:43", "<TABLE>2:9-2:35", "<TR>2:16-2:30", "<TD>2:20-2:25"}},
        {"<Table><TR><td>x</TD></tr></TABLE>", {"<TABLE>1:1-1:27", "<TR>1:8-1:22", "<TD>1:12-1:17"}},
        // bold and italics closed in the wrong order with nothing between: HTML5 ends the italics
        // at </B> and ignores </I>
        {"<B><I>x</B></I>", {"<B>1:1-1:8", "<I> at line 1 has no </I>", "</I> at line 1 has no <I>"}},
        // tags inside comments are text
        {"<!-- <b> </div> -->\n<div>x</div><!--\n<i>\n-->", {"<DIV>2:1-2:7"}},
        // a script that writes an end tag, a style with ">" in it
        {"<div>\n<script>if (a</div>) document.write('</div>')</script>\n<style>b > i {}</STYLE></div>",
         {"<DIV>1:1-3:24", "<SCRIPT>2:1-2:46", "<STYLE>3:1-3:16"}},
        {"<script type=\"x\">a</scripts>b</script >", {"<SCRIPT>1:1-1:30"}},
        // attribute values holding ">", quoted either way and over two lines; "<" in an unquoted
        // value is part of it
        {"<a title=\"1 > 0\" href='x>y'>link</a>\n<b title=\"a\nb>c\">x</b><i id=a<b>y</i>",
         {"<A>1:1-1:33", "<B>2:1-3:7", "<I>3:11-3:22"}},
        // the example of a missing end tag, and an end tag without a start
        {QString("\n").repeated(11) + "<TABLE>\n<TR><TD>x</TD></TR>", {"<TABLE> at line 12 has no </TABLE>", "<TR>13:1-13:15", "<TD>13:5-13:10"}},
        {"x</b>\n</Font>", {"</B> at line 1 has no <B>", "</FONT> at line 2 has no <FONT>"}},
        // end tags that may be left out: paragraphs, list items, cells and the page's own tags
        {"<HTML><BODY><P>one\n<P>two</P>\n<UL><LI>a<LI>b</UL><table><tr><td>c</table>",
         {"<HTML>1:1 alone", "<BODY>1:7 alone", "<P>1:13 alone", "<P>2:1-2:7", "<UL>3:1-3:15", "<LI>3:5 alone",
          "<LI>3:10 alone", "<TABLE>3:20-3:36", "<TR>3:27 alone", "<TD>3:31 alone"}},
        {"<p>a <b>b</p>", {"<P>1:1-1:10", "<B> at line 1 has no </B>"}},
        {"</p></td></body></html>", {"</P> at line 1 has no <P>", "</TD> at line 1 has no <TD>", "</BODY>1:10 alone",
                                     "</HTML>1:17 alone"}},
        // void elements need no end tag; "/>" is ignored on others
        {"<br><BR/><img src=x><hr noshade><div/>x</div>", {"<HR>1:21 alone", "<DIV>1:33-1:40"}},
        {"<a href=x/>y</a>", {"<A>1:1-1:13"}},
        // a "<" inside a tag is part of an attribute's name; a quote that never closes is no tag
        {"<b <i>x</i></b>", {"<B>1:1-1:12", "</I> at line 1 has no <I>"}},
        {"<u>a</u><b title=\"x>y", {"<U>1:1-1:5"}},
        // declarations, processing instructions, lone "<" and names outside ASCII (text, in HTML5)
        {"<!DOCTYPE html><?xml x?>1 < 2 <3 </ > <\u00C9>\u00E9</\u00E9>", {}},
        {"<my-widget-with-a-long-name>x</MY-WIDGET-WITH-A-LONG-NAME>", {"<MY-WIDGET-WITH-A-LONG-NAME>1:1-1:30"}},
    };
    // Both sides are joined by '\n', so a mismatch shows the whole expected and actual lists next
    // to the page.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(summary(text).join('\n').toStdString(), expected.join('\n').toStdString()) << text.toStdString();
}

/// One row a rule of HTML5's tree building, in both directions: what it must mark, and a page that
/// keeps to the rule and must get no mark.
TEST(TagMatcherTest, EachRuleBothWays)
{
    // rule names the case in a failure. marked must give exactly the marks listed, in order, and
    // clean must give none.
    struct Row
    {
        const char *rule;
        QString marked;
        QStringList marks;
        QString clean;
    };
    const Row rows[] = {
        {"a block start tag ends an open p", "<p>Text <div>block</div></p>", {"</P> has no <P>"},
         "<p>Text</p><div>block</div>"},
        {"p is ended by each block and by the headings", "<p>a<ul><li>x</ul></p><p>b<h2>c</h2></p>",
         {"</P> has no <P>", "</P> has no <P>"}, "<p>a<ul><li>x</ul><p>b<h2>c</h2>"},
        {"an earlier p left open is ended by the div", "<p>one<div>x</p></div>", {"</P> has no <P>"},
         "<p>one<div>x<p>two</p></div>"},
        {"li ends the open li", "<ul><li>a<li>b</li></li></ul>", {"</LI> has no <LI>"},
         "<ul><li>a<li>b</li></ul>"},
        {"li in a nested list does not end the outer one", "<ul><li>a<ol><li>b</li></ol></ul></li>",
         {"</LI> has no <LI>"}, "<ul><li>a<ol><li>b</li></ol></li></ul>"},
        {"dt and dd end each other", "<dl><dt>a<dd>b</dt></dl>", {"</DT> has no <DT>"},
         "<dl><dt>a<dd>b<dt>c</dl>"},
        {"option and optgroup end the open option", "<select><option>a<option>b</option></option></select>",
         {"</OPTION> has no <OPTION>"}, "<select><option>a<optgroup label=x><option>b</optgroup></select>"},
        {"rt, rp, rb and rtc end each other in ruby", "<ruby>a<rt>b<rp>c</rt></ruby>", {"</RT> has no <RT>"},
         "<ruby>a<rb>b<rt>c<rp>(<rtc>d</ruby>"},
        {"a row or cell ends the open cell and row", "<table><tr><td>a<tr><td>b</td></td></table>",
         {"</TD> has no <TD>"}, "<table><tr><td>a<td>b<tr><th>c</table>"},
        {"table sections end the open section", "<table><thead><tr><td>a<tbody><tr><td>b</thead></table>",
         {"</THEAD> has no <THEAD>"}, "<table><thead><tr><th>a<tbody><tr><td>b<tfoot><tr><td>c</table>"},
        {"the end tag of a void element", "<link rel=stylesheet href=a.css></link><embed src=a></embed>",
         {"</LINK>: a link element has no end tag", "</EMBED>: an embed element has no end tag"},
         "<link rel=stylesheet href=a.css><embed src=a>"},
        {"the end tag of input, col, br", "<input></input><table><col></col></table><br></br>",
         {"</INPUT>: an input element has no end tag", "</COL>: a col element has no end tag",
          "</BR>: a br element has no end tag"},
         "<input><table><col></table><br>"},
        {"\"/>\" does not end a non-void element", "<div><video src=a.mp4 controls/></div>",
         {"<VIDEO> has no </VIDEO>"}, "<div><video src=a.mp4 controls/></video></div>"},
        {"\"/>\" ends elements in svg and math", "<svg><circle r=1></svg>", {"<CIRCLE> has no </CIRCLE>"},
         "<svg><circle r=\"1\"/><rect/></svg><math><mi/></math>"},
        {"title and textarea hold text", "<textarea>Use <b> for bold", {"<TEXTAREA> has no </TEXTAREA>"},
         "<title>a <b> title</title><textarea>Use <b> for bold</textarea>"},
        {"iframe, noembed, noframes and xmp hold text", "<xmp><p>x</p>", {"<XMP> has no </XMP>"},
         "<iframe><b></iframe><noembed><i></noembed><noframes><u></noframes><xmp></p></xmp>"},
        {"a script's text runs to its end tag", "<div><script>x = '</div>';</script>", {"<DIV> has no </DIV>"},
         "<script>if (a < b) x = '</div>';</script><style>p > b {}</style>"},
        {"a \"<script\" in a script's comment escape is text to the second end tag",
         "<script><!-- document.write('<script></script>'); //--></script></script>", {"</SCRIPT> has no <SCRIPT>"},
         "<script><!-- document.write('<script></script>'); //--></script>"},
        {"an end tag inside a table cannot end what is outside it",
         "<center><table><tr><td>a</td></center><td>b</td></tr></table></center>",
         {"</CENTER> cannot end <CENTER> from inside <TABLE>"},
         "<center><table><tr><td>a</td><td>b</td></tr></table></center>"},
        {"a cell's end is not crossed by an inner end tag", "<table><tr><td><div>a</td></tr></table></div>",
         {"<DIV> has no </DIV>", "</DIV> has no <DIV>"}, "<table><tr><td><div>a</div></td></tr></table>"},
        {"a quote in a tag name is part of the name", "<body\">\n<style>a {}</style>\n</body>",
         {"<BODY\"> has no </BODY\">"}, "<body class=\"a\">\n<style>a {}</style>\n</body>"},
        {"a quote before \"=\" is part of an attribute name", "<p title=a\"b>x</p><div class=\"a\"id=b>y</div>",
         {}, "<p title=a\"b>x</p><div class=\"a\"id=b>y</div>"},
        {"crossed pairs are marked once, where they cross", "<b>bold <i>both</b> italic</i>",
         {"</B> crosses <I>"}, "<b>bold <i>both</i></b><i> italic</i>"},
        {"a paragraph's end crossing bold", "<p><b>bold</p>still bold</b>", {"</P> crosses <B>"},
         "<p><b>bold</b></p><b>still bold</b>"},
        {"bold around a block that it does not end", "<b>1<p>2</b>3</p>", {"</B> crosses <P>"},
         "<b>1</b><p><b>2</b>3</p>"},
        {"an end tag of another heading ends the heading", "<h1>title</h2>", {"<H1> has no </H1>"},
         "<h1>title</h1>"},
        {"table parts outside a table", "<td>cell</td>", {"<TD> is outside a table", "</TD> has no <TD>"},
         "<table><td>cell</td></table>"},
        {"a second body, head or form", "<body><p>x<body>y</body><form><form></form>",
         {"<BODY> is one too many", "<FORM> is one too many"}, "<body><p>x</p><form></form><form></form></body>"},
        {"a table ends a p, but not in quirks mode", "<!DOCTYPE html><p>a<table></table></p>", {"</P> has no <P>"},
         "<p>a<table></table></p>"},
        {"a nested link ends the outer one", "<a href=1>x<a href=2>y</a></a>",
         {"<A> has no </A>", "</A> has no <A>"}, "<a href=1>x</a><a href=2>y</a>"},
        {"HTML5 reopens at most three of the same formatting element", "<p><b><b><b><b>x</p>y</b></b></b></b>",
         {"<B> has no </B>", "</P> crosses <B>", "</B> has no <B>"}, "<p><b><b><b><b>x</b></b></b></b></p>"},
        {"a comment's odd ends", "<!--> <b> <!---> <i> --> <!-- x --!> <u>", {"<B> has no </B>", "<I> has no </I>", "<U> has no </U>"},
         "<!-- <b> --!><!-- <i> -->"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(marks(row.marked).join('\n').toStdString(), row.marks.join('\n').toStdString())
            << row.rule << ": " << row.marked.toStdString();
        // A clean page may still leave out end tags that HTML lets it leave out, as in the ruby
        // and table rows. Such omissions must not be marked.
        EXPECT_EQ(marks(row.clean).join('\n').toStdString(), "") << row.rule << ": " << row.clean.toStdString();
    }
}

TEST(TagMatcherTest, TagAtAndEnclosingElement)
{
    // Indexes: <ul> 0-4, <li> 4-8, <b> 8-11, x at 11, </b> 12-16, y at 17, </li> 18-23, </ul>
    // 23-28. The tags are numbered 0 to 5 in that order.
    const QString text = "<ul><li><b>x</b> y</li></ul>";
    const TagMatcher::Result r = TagMatcher::match(text);
    ASSERT_EQ(r.tags.size(), 6u);
    // Pairs of position and expected tag index. Position 4 is both the end of <ul> and the start
    // of <li>, and expects 1, the tag that starts there. 16 and 28 sit just past a tag and still
    // expect it, while 17 touches no tag.
    const std::pair<int, int> at[] = {{0, 0}, {2, 0}, {4, 1}, {8, 2}, {11, 2}, {12, 3}, {16, 3}, {17, -1}, {28, 5}};
    for (const auto &[position, tag] : at)
        EXPECT_EQ(TagMatcher::tagAt(r, position), tag) << position;
    // Position 14 lies inside "</b>" and expects <li>, not <b>. Positions before the first tag and
    // at the end of the text expect -1.
    const std::pair<int, int> inside[] = {{11, 2}, {14, 1}, {4, 0}, {0, -1}, {28, -1}};
    for (const auto &[position, tag] : inside)
        EXPECT_EQ(TagMatcher::enclosingStart(r, position), tag) << position;
}

/// Random documents from the pieces people write (and pieces of them): the matcher reads the same
/// tags as the literal routine.
TEST(TagMatcherTest, ReadsTheTagsTheLiteralRoutineReads)
{
    // Whole tags are mixed with fragments, stray quotes, comment ends and raw-text openers, so
    // many texts hold half-written or malformed tags.
    const QStringList pieces = {
        "<b>", "</b>", "<B>", "</B >", "<i>", "</I>", "<div class=x>", "</div>", "<p>", "</P>", "<li>", "</li>",
        "<ul>", "</ul>", "<table border=1>", "</TABLE>", "<tr>", "</tr>", "<td>", "</td>", "<br>", "<img src=a.gif>",
        "<hr/>", "<div/>", "<script>", "</script>", "<style>", "</Style>", "<!--", "-->", "<!-- <b> -->",
        "<!DOCTYPE html>", "<?php ?>", "<a href=\"x>y\">", "<a title='a\nb'>", "</a>", "<a href=x/>", " title=\"",
        "'", "\"", "=", "<", ">", "/", "/>", " ", "\n", "text", "a<b", "</", "<\u00E9>", "</\u00C9>", "&amp;",
        "<x-very-long-element-name>", "</X-VERY-LONG-ELEMENT-NAME>", "</body>", "<html>", "</tbody>", "\t",
        "<title>", "</title>", "<textarea>", "</textarea >", "<xmp>", "</xmp>", "<!-->", "--!>", "<body\">",
        "<p title=a\"b>", "<script><!--", "<script>", "//-->", "</script/>", "</>", "</ x>", "<plaintext>"};
    // The fixed seed builds the same texts on every run, so a failure repeats.
    QRandomGenerator random(24);
    const auto check = [](const QString &text) {
        ASSERT_EQ(describe(matchedTags(text)).toStdString(), describe(referenceTags(text)).toStdString())
            << text.toStdString();
    };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int count = static_cast<int>(random.bounded(40));
        for (int k = 0; k < count; ++k) {
            const QString &piece = pieces[random.bounded(pieces.size())];
            // now and then only the start of a piece, as while typing it
            text += random.bounded(8) == 0 ? piece.left(random.bounded(piece.size() + 1)) : piece;
        }
        check(text);
    }
    // Only characters the tokenizer reacts to, plus a few letters, so short random strings hit
    // tag, quote and comment edges often.
    const QString alphabet = "<>/\"'=!- \nabpBPi-";
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int count = static_cast<int>(random.bounded(60));
        for (int k = 0; k < count; ++k)
            text += alphabet[random.bounded(alphabet.size())];
        check(text);
    }
}

TEST(TagMatcherTest, LargeGeneratedDocument)
{
    // About 10 MB of rows; every 1000th row leaves a <B> open.
    const QString row = "<TR><TD ALIGN=\"left\"><A HREF=\"page.html\">Item</A></TD><TD><B>bold</B> and <I>it</I>"
                        " <!-- </TD> --> &amp; more</TD></TR>\n";
    const QString broken = "<TR><TD ALIGN=\"left\"><A HREF=\"page.html\">Item</A></TD><TD><B>bold and <I>it</I>"
                           " <!-- </TD> --> &amp; more</TD></TR>\n";
    QString text = "<HTML>\n<BODY>\n<TABLE>\n";
    // The number of whole rows that fit in 10 << 20 characters.
    const int rows = static_cast<int>((10 << 20) / row.size());
    text.reserve(rows * row.size() + 100);
    std::vector<int> expected;
    for (int k = 0; k < rows; ++k) {
        // Rows 999, 1999 and so on are broken. The expected problem position is the text length
        // before the row plus the offset of "<B>" within it.
        if (k % 1000 == 999) {
            expected.push_back(static_cast<int>(text.size() + broken.indexOf("<B>")));
            text += broken;
        } else {
            text += row;
        }
    }
    text += "</TABLE>\n</BODY>\n</HTML>\n";
    const TagMatcher::Result r = TagMatcher::match(text);
    std::vector<int> problems;
    for (const TagMatcher::Problem &p : r.problems)
        problems.push_back(r.tags[p.tag].start);
    // Only the broken rows' <B> tags may be problems, in text order. The "</TD>" inside each row's
    // comment must not count.
    EXPECT_EQ(problems, expected);
    // The page's first tag <HTML> must pair with the last tag, so one open <B> per thousand rows
    // does not break the outer structure.
    EXPECT_EQ(r.tags[0].partner, static_cast<int>(r.tags.size()) - 1) << "<HTML> pairs with </HTML>";
    // problemText places the line number it is given into the message, as summary passes one.
    EXPECT_EQ(TagMatcher::problemText(text, r, r.problems[0], 1002), "<B> at line 1002 has no </B>");
    // A tenth of the text, cut at whatever character falls there and possibly inside a tag, so
    // both readers must also agree on an unfinished end.
    const QString part = text.left(static_cast<int>(text.size() / 10));
    EXPECT_EQ(describe(matchedTags(part)), describe(referenceTags(part)));
}

} // namespace
} // namespace tavro::test
