#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/HtmlHighlighter.h"
#include "platform/TextEditor.h"

#include <QSyntaxHighlighter>

namespace tavro::test {
namespace {

using K = HtmlHighlighter::Kind;

/// The line with each coloured span marked as [kind:text].
QString marked(const QString &line, int state, int *endState = nullptr)
{
    std::vector<HtmlHighlighter::Span> spans;
    const int end = HtmlHighlighter::scan(line, state, [&](const HtmlHighlighter::Span &s) { spans.push_back(s); });
    if (endState)
        *endState = end;
    static const char *names[] = {"tag", "attr", "value", "comment", "entity", "decl"};
    QString out;
    int pos = 0;
    for (const auto &s : spans) {
        out += line.mid(pos, s.start - pos);
        out += QString("[%1:%2]").arg(names[static_cast<int>(s.kind)], line.mid(s.start, s.length));
        pos = s.start + s.length;
    }
    return out + line.mid(pos);
}

TEST(HtmlHighlighterTest, ScansOneLine)
{
    const std::pair<const char *, const char *> cases[] = {
        {"<B>bold</B>", "[tag:<B][tag:>]bold[tag:</B][tag:>]"},
        {"<A HREF=\"x.html\" target=_top>", "[tag:<A] [attr:HREF]=[value:\"][value:x.html\"] [attr:target]=[value:_top][tag:>]"},
        {"a &amp; b &#169; c & d", "a [entity:&amp;] b [entity:&#169;] c & d"},
        {"x <!-- note --> y", "x [comment:<!-- note -->] y"},
        {"<!DOCTYPE HTML>", "[decl:<!DOCTYPE HTML>]"},
        {"1 < 2", "1 < 2"},
        {"<BR/>", "[tag:<BR][tag:/>]"},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(marked(line, HtmlHighlighter::Text), expected) << line;
}

TEST(HtmlHighlighterTest, StateCarriesAcrossLines)
{
    int state = 0;
    EXPECT_EQ(marked("a <!-- open", HtmlHighlighter::Text, &state), "a [comment:<!-- open]");
    EXPECT_EQ(state, HtmlHighlighter::Comment);
    EXPECT_EQ(marked("still --> <I>", state, &state), "[comment:still -->] [tag:<I][tag:>]");
    EXPECT_EQ(state, HtmlHighlighter::Text);

    EXPECT_EQ(marked("<IMG SRC=\"a", HtmlHighlighter::Text, &state), "[tag:<IMG] [attr:SRC]=[value:\"][value:a]");
    EXPECT_EQ(state, HtmlHighlighter::DoubleQuoted);
    EXPECT_EQ(marked("b.gif\" ALT=x>", state, &state), "[value:b.gif\"] [attr:ALT]=[value:x][tag:>]");
    EXPECT_EQ(state, HtmlHighlighter::Text);
}

class HighlightedDocumentTest : public AppFixture
{
};

TEST_F(HighlightedDocumentTest, ColouringIsNotAChange)
{
    storePlacement();
    start();
    DocumentWindow *doc = main().NewDocumentWindow();
    doc->setSavedState("YES");
    auto *highlighter = doc->editor()->document()->findChild<QSyntaxHighlighter *>();
    ASSERT_NE(highlighter, nullptr);
    doc->editor()->setText("<P>line</P>");
    doc->setSavedState("YES");
    highlighter->rehighlight();
    EXPECT_EQ(doc->savedState(), "YES");
    const auto formats = doc->editor()->document()->firstBlock().layout()->formats();
    EXPECT_FALSE(formats.isEmpty()) << "the tags are coloured";
}

} // namespace
} // namespace tavro::test
