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
// A literal routine written from the matcher's description: the highlighter's own scanner finds
// the tags line by line, and a stack of names pairs them, searched from the top each time.

const QStringList kVoid = {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                           "input", "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"};
const QStringList kOptionalEnd = {"html", "head", "body", "p", "li", "dt", "dd", "option", "optgroup", "tr",
                                  "td", "th", "thead", "tbody", "tfoot", "colgroup", "caption", "rt", "rp"};
const QStringList kOptionalStart = {"html", "head", "body", "tbody", "colgroup"};
const QStringList kRawText = {"script", "style"};

QString foldAscii(QString s)
{
    for (QChar &c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return s;
}

bool nameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

struct Token
{
    int start = 0;
    int end = 0;
    QString name;
    bool closing = false;
    bool selfClosed = false;
    int lastSpanEnd = 0;
};

std::vector<Tag> referenceMatch(const QString &text)
{
    using HL = HtmlHighlighter;
    const int n = static_cast<int>(text.size());
    std::vector<Token> tokens;
    std::optional<Token> open;
    // A tag that meets no ">" ends at the "<" that follows its last part (or the text's end),
    // without the blanks before it.
    const auto finishOpen = [&] {
        qsizetype at = text.indexOf(u'<', open->lastSpanEnd);
        int end = at < 0 ? n : static_cast<int>(at);
        while (end > open->start && text[end - 1].isSpace())
            --end;
        open->end = end;
        tokens.push_back(*open);
        open.reset();
    };
    int pos = 0;
    int state = HL::Text;
    while (pos <= n) {
        const qsizetype lineBreak = text.indexOf(u'\n', pos);
        const int lineEnd = lineBreak < 0 ? n : static_cast<int>(lineBreak);
        const int base = pos;
        int resume = -1;
        const int endState = HL::scan(text.mid(base, lineEnd - base), state, [&](const HL::Span &span) {
            if (resume >= 0)
                return; // inside a script or style
            const int a = base + span.start;
            const int b = a + span.length;
            if (span.kind == HL::Kind::Tag && text[a] == u'<') {
                if (open)
                    finishOpen();
                Token t;
                t.start = a;
                t.closing = text[a + 1] == u'/';
                t.name = foldAscii(text.mid(a + (t.closing ? 2 : 1), b - a - (t.closing ? 2 : 1)));
                t.lastSpanEnd = b;
                open = t;
            } else if (span.kind == HL::Kind::Tag) { // ">" or "/>"
                open->end = b;
                open->selfClosed = span.length == 2;
                tokens.push_back(*open);
                const Token done = *open;
                open.reset();
                if (!done.closing && !done.selfClosed && kRawText.contains(done.name)) {
                    resume = n;
                    for (int at = b; at + 1 < n; ++at) {
                        if (text[at] != u'<' || text[at + 1] != u'/')
                            continue;
                        const int q = at + 2 + static_cast<int>(done.name.size());
                        if (q <= n && foldAscii(text.mid(at + 2, done.name.size())) == done.name
                            && (q == n || !nameChar(text[q]))) {
                            resume = at;
                            break;
                        }
                    }
                }
            } else if (span.kind == HL::Kind::AttributeName || span.kind == HL::Kind::AttributeValue) {
                if (open)
                    open->lastSpanEnd = b;
            } else if (open) {
                finishOpen(); // a comment or declaration begins where the tag was left open
            }
        });
        if (resume >= 0) {
            pos = resume;
            state = HL::Text;
            continue;
        }
        state = endState;
        if (lineEnd >= n)
            break;
        pos = lineEnd + 1;
    }
    if (open)
        finishOpen();

    std::vector<Tag> tags;
    std::vector<std::pair<QString, int>> stack;
    for (const Token &t : tokens) {
        if (t.name.isEmpty() || t.selfClosed || kVoid.contains(t.name))
            continue;
        const int index = static_cast<int>(tags.size());
        tags.push_back({t.start, t.end - t.start, -1, t.closing, false});
        if (!t.closing) {
            stack.emplace_back(t.name, index);
            continue;
        }
        int k = static_cast<int>(stack.size()) - 1;
        while (k >= 0 && stack[k].first != t.name)
            --k;
        if (k < 0) {
            tags[index].problem = !kOptionalStart.contains(t.name);
            continue;
        }
        for (int j = static_cast<int>(stack.size()) - 1; j > k; --j)
            if (!kOptionalEnd.contains(stack[j].first))
                tags[stack[j].second].problem = true;
        tags[stack[k].second].partner = index;
        tags[index].partner = stack[k].second;
        stack.resize(k);
    }
    for (const auto &[name, index] : stack)
        if (!kOptionalEnd.contains(name))
            tags[index].problem = true;
    return tags;
}

QString describe(const std::vector<Tag> &tags)
{
    QStringList out;
    for (std::size_t k = 0; k < tags.size(); ++k) {
        const Tag &t = tags[k];
        out << QString("%1:%2+%3>%4%5").arg(k).arg(t.start).arg(t.length).arg(t.partner).arg(t.problem ? "!" : "");
    }
    return out.join(' ');
}

// ---------------------------------------------------------------------------------------------

/// 1-based line and column of a position.
QString place(const QString &text, int position)
{
    const int line = static_cast<int>(text.left(position).count(u'\n')) + 1;
    const int column = position - static_cast<int>(text.left(position).lastIndexOf(u'\n'));
    return QString("%1:%2").arg(line).arg(column);
}

/// The pairs as "<NAME>line:col-line:col" and the problems as their tooltips.
QStringList summary(const QString &text)
{
    const TagMatcher::Result r = TagMatcher::match(text);
    QStringList out;
    for (const Tag &t : r.tags) {
        if (t.closing && t.partner >= 0)
            continue;
        if (t.problem) {
            const int line = static_cast<int>(text.left(t.start).count(u'\n')) + 1;
            out << TagMatcher::problemText(text, t, line);
        } else if (t.partner >= 0) {
            out << "<" + TagMatcher::displayName(text, t) + ">" + place(text, t.start) + "-"
                       + place(text, r.tags[t.partner].start);
        } else {
            out << (t.closing ? "</" : "<") + TagMatcher::displayName(text, t) + ">" + place(text, t.start) + " alone";
        }
    }
    return out;
}

TEST(TagMatcherTest, PartnersAndProblems)
{
    const std::pair<QString, QStringList> cases[] = {
        // nested tables, written in both cases
        {"<TABLE BORDER=1>\n<TR><TD><table><tr><td>x</td></tr></table></TD></TR>\n</TABLE>",
         {"<TABLE>1:1-3:1", "<TR>2:1-2:48", "<TD>2:5-2:43", "<TABLE>2:9-2:35", "<TR>2:16-2:30", "<TD>2:20-2:25"}},
        {"<Table><TR><td>x</TD></tr></TABLE>", {"<TABLE>1:1-1:27", "<TR>1:8-1:22", "<TD>1:12-1:17"}},
        // overlapping bold and italics: both tags of the element cut in two are marked
        {"<B><I>x</B></I>", {"<B>1:1-1:8", "<I> at line 1 has no </I>", "</I> at line 1 has no <I>"}},
        // tags inside comments are text
        {"<!-- <b> </div> -->\n<div>x</div><!--\n<i>\n-->", {"<DIV>2:1-2:7"}},
        // a script that writes an end tag, a style with ">" in it
        {"<div>\n<script>if (a</div>) document.write('</div>')</script>\n<style>b > i {}</STYLE></div>",
         {"<DIV>1:1-3:24", "<SCRIPT>2:1-2:46", "<STYLE>3:1-3:16"}},
        {"<script type=\"x\">a</scripts>b</script >", {"<SCRIPT>1:1-1:30"}},
        // attribute values holding ">", quoted either way, over two lines, and unquoted with "<"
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
        {"</p></td></body></html></tbody>",
         {"</P> at line 1 has no <P>", "</TD> at line 1 has no <TD>", "</BODY>1:10 alone", "</HTML>1:17 alone",
          "</TBODY>1:24 alone"}},
        // void elements and tags closed with "/>" need no end tag
        {"<br><BR/><img src=x><hr noshade></br><div/><x-y />", {}},
        {"<a href=x/>y</a>", {"<A>1:1-1:13"}},
        // a tag left open by the next one, a quote that never closes
        {"<b <i>x</i>", {"<B> at line 1 has no </B>", "<I>1:4-1:8"}},
        {"<u>a</u><b title=\"x>y", {"<U>1:1-1:5", "<B> at line 1 has no </B>"}},
        // declarations, processing instructions, lone "<" and names outside ASCII
        {"<!DOCTYPE html><?xml x?>1 < 2 <3 </ > <\u00C9>\u00E9</\u00E9>", {"<\u00C9> at line 1 has no </\u00C9>",
                                                                      "</\u00E9> at line 1 has no <\u00E9>"}},
        {"<my-widget-with-a-long-name>x</MY-WIDGET-WITH-A-LONG-NAME>", {"<MY-WIDGET-WITH-A-LONG-NAME>1:1-1:30"}},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(summary(text).join('\n').toStdString(), expected.join('\n').toStdString()) << text.toStdString();
        EXPECT_EQ(describe(TagMatcher::match(text).tags).toStdString(), describe(referenceMatch(text)).toStdString())
            << text.toStdString();
    }
}

TEST(TagMatcherTest, TagAtAndEnclosingElement)
{
    const QString text = "<ul><li><b>x</b> y</li></ul>";
    const TagMatcher::Result r = TagMatcher::match(text);
    ASSERT_EQ(r.tags.size(), 6u);
    const std::pair<int, int> at[] = {{0, 0}, {2, 0}, {4, 1}, {8, 2}, {11, 2}, {12, 3}, {16, 3}, {17, -1}, {28, 5}};
    for (const auto &[position, tag] : at)
        EXPECT_EQ(TagMatcher::tagAt(r, position), tag) << position;
    const std::pair<int, int> inside[] = {{11, 2}, {14, 1}, {4, 0}, {0, -1}, {28, -1}};
    for (const auto &[position, tag] : inside)
        EXPECT_EQ(TagMatcher::enclosingStart(r, position), tag) << position;
}

/// Random documents from the pieces people write (and pieces of them), matched by both routines.
TEST(TagMatcherTest, AgreesWithTheLiteralRoutine)
{
    const QStringList pieces = {
        "<b>", "</b>", "<B>", "</B >", "<i>", "</I>", "<div class=x>", "</div>", "<p>", "</P>", "<li>", "</li>",
        "<ul>", "</ul>", "<table border=1>", "</TABLE>", "<tr>", "</tr>", "<td>", "</td>", "<br>", "<img src=a.gif>",
        "<hr/>", "<div/>", "<script>", "</script>", "<style>", "</Style>", "<!--", "-->", "<!-- <b> -->",
        "<!DOCTYPE html>", "<?php ?>", "<a href=\"x>y\">", "<a title='a\nb'>", "</a>", "<a href=x/>", " title=\"",
        "'", "\"", "=", "<", ">", "/", "/>", " ", "\n", "text", "a<b", "</", "<\u00E9>", "</\u00C9>", "&amp;",
        "<x-very-long-element-name>", "</X-VERY-LONG-ELEMENT-NAME>", "</body>", "<html>", "</tbody>", "\t"};
    QRandomGenerator random(24);
    const auto check = [](const QString &text) {
        ASSERT_EQ(describe(TagMatcher::match(text).tags).toStdString(), describe(referenceMatch(text)).toStdString())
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
    const int rows = static_cast<int>((10 << 20) / row.size());
    text.reserve(rows * row.size() + 100);
    std::vector<int> expected;
    for (int k = 0; k < rows; ++k) {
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
    for (const int k : r.problems)
        problems.push_back(r.tags[k].start);
    EXPECT_EQ(problems, expected);
    EXPECT_EQ(r.tags[0].partner, static_cast<int>(r.tags.size()) - 1) << "<HTML> pairs with </HTML>";
    EXPECT_EQ(TagMatcher::problemText(text, r.tags[r.problems[0]], 1002), "<B> at line 1002 has no </B>");
    const QString part = text.left(static_cast<int>(text.size() / 10));
    EXPECT_EQ(describe(TagMatcher::match(part).tags), describe(referenceMatch(part)));
}

} // namespace
} // namespace tavro::test
