/*
 * Tests HtmlHighlighter in two ways. HtmlHighlighter::scan colours one line at a time, and a state
 * number carries an open comment or quoted value from one line to the next. In the running
 * program, the highlighter is attached to a document window's editor, and colours are read back
 * from each block's layout after a repaint. Those tests check that colouring happens for painted
 * lines, does not mark the document changed and follows edits to lines already coloured. They also
 * check that each kind stays readable on a dark and a light palette.
 */
#include "support/AppFixture.h"
#include "support/Contrast.h"

#include "documents/DocumentWindow.h"
#include "platform/HtmlHighlighter.h"
#include "platform/PaletteColours.h"
#include "platform/TextEditor.h"

#include <QStyle>
#include <QStyleFactory>
#include <cmath>

#include <QTextBlock>
#include <QTest>
#include <QTextLayout>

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
    // The names follow the order of HtmlHighlighter::Kind's values, since the cast below uses a
    // kind as the index.
    static const char *names[] = {"tag", "attr", "value", "comment", "entity", "decl"};
    QString out;
    int pos = 0;
    // Spans must come in order without overlapping, because the text between them is copied plain.
    // For "<B>x", spans (0,2) and (2,1) give "[tag:<B][tag:>]x".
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
        // as the HTML tokenizer reads a tag: quotes start values only after "="
        {"<body\">", "[tag:<body\"][tag:>]"},
        {"<p title=a\"b>", "[tag:<p] [attr:title]=[value:a\"b][tag:>]"},
        {"<a b \"c\" = 'd'>", "[tag:<a] [attr:b] [attr:\"c\"] = [value:'][value:d'][tag:>]"},
        {"<a href=x/>", "[tag:<a] [attr:href]=[value:x/][tag:>]"},
        {"x <!--> y <!---> z", "x [comment:<!-->] y [comment:<!--->] z"},
        {"<!-- a --!> b", "[comment:<!-- a --!>] b"},
        {"</ x> </> <\u00e9>", "[decl:</ x>] </> <\u00e9>"},
    };
    // Every case starts outside any tag or comment.
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(marked(line, HtmlHighlighter::Text), expected) << line;
}

TEST(HtmlHighlighterTest, StateCarriesAcrossLines)
{
    int state = 0;
    // A comment still open at the line's end sets the returned state to Comment, and the next line
    // resumes inside it.
    EXPECT_EQ(marked("a <!-- open", HtmlHighlighter::Text, &state), "a [comment:<!-- open]");
    EXPECT_EQ(state, HtmlHighlighter::Comment);
    EXPECT_EQ(marked("still --> <I>", state, &state), "[comment:still -->] [tag:<I][tag:>]");
    EXPECT_EQ(state, HtmlHighlighter::Text);

    // A double-quoted value left open ends in DoubleQuoted, so the next line begins as value until
    // its closing quote.
    EXPECT_EQ(marked("<IMG SRC=\"a", HtmlHighlighter::Text, &state), "[tag:<IMG] [attr:SRC]=[value:\"][value:a]");
    EXPECT_EQ(state, HtmlHighlighter::DoubleQuoted);
    EXPECT_EQ(marked("b.gif\" ALT=x>", state, &state), "[value:b.gif\"] [attr:ALT]=[value:x][tag:>]");
    EXPECT_EQ(state, HtmlHighlighter::Text);
}

class HighlightedDocumentTest : public RunningAppFixture
{
protected:
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        // Colours are applied when lines are painted, so the main window must be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main())) << "painting needs a window on screen";
    }
};

/// The colours of one line as "kind-colour@start+length" items.
QStringList coloursOf(const QTextBlock &block)
{
    // The layout's format ranges are what the highlighter applied to the line, each named by its
    // colour, start and length.
    QStringList out;
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        out << QString("%1@%2+%3").arg(r.format.foreground().color().name()).arg(r.start).arg(r.length);
    return out;
}

TEST_F(HighlightedDocumentTest, VisibleLinesAreColouredAndColouringIsNotAChange)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    TextEditor *ed = doc->editor();
    auto *highlighter = ed->findChild<HtmlHighlighter *>();
    ASSERT_NE(highlighter, nullptr);
    const QString comment = highlighter->format(HtmlHighlighter::Kind::Comment).foreground().color().name();
    const QString tag = highlighter->format(HtmlHighlighter::Kind::Tag).foreground().color().name();

    ed->setText("<P>line</P>\n<!-- a\nb -->\n<B>");
    // The document is marked saved before the repaint colours it, so any change to the saved state
    // would come from colouring.
    doc->setSavedState("YES");
    ed->viewport()->repaint();
    EXPECT_EQ(doc->savedState(), "YES") << "colouring is not a change of the text";
    const QTextBlock first = ed->document()->firstBlock();
    // "<P>line</P>" is coloured as "<P" at 0+2, ">" at 2+1, "</P" at 7+3 and ">" at 10+1.
    EXPECT_EQ(coloursOf(first), (QStringList{tag + "@0+2", tag + "@2+1", tag + "@7+3", tag + "@10+1"}));
    EXPECT_EQ(coloursOf(first.next().next()), (QStringList{comment + "@0+5"}));
    EXPECT_EQ(coloursOf(first.next().next().next()), (QStringList{tag + "@0+2", tag + "@2+1"}));

    // Opening a comment at the top turns the lines below it into comment, once they are painted.
    ed->setSelStart(0);
    // Inserting "<!--" before "<P>" makes the first line a comment. The second line was already
    // one, so it must stay a 6-character comment, and after the undo the first line's tags return.
    ed->replaceSelection("<!--");
    ed->viewport()->repaint();
    EXPECT_EQ(coloursOf(ed->document()->firstBlock().next()), (QStringList{comment + "@0+6"}));
    ed->undo();
    ed->viewport()->repaint();
    EXPECT_EQ(coloursOf(ed->document()->firstBlock().next()), (QStringList{comment + "@0+6"}));
    EXPECT_EQ(coloursOf(ed->document()->firstBlock()),
              (QStringList{tag + "@0+2", tag + "@2+1", tag + "@7+3", tag + "@10+1"}));
}

TEST_F(HighlightedDocumentTest, OpeningACommentRecoloursLinesAlreadyColoured)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    TextEditor *ed = doc->editor();
    auto *highlighter = ed->findChild<HtmlHighlighter *>();
    ASSERT_NE(highlighter, nullptr);
    const QString comment = highlighter->format(HtmlHighlighter::Kind::Comment).foreground().color().name();
    const QString tag = highlighter->format(HtmlHighlighter::Kind::Tag).foreground().color().name();
    ASSERT_NE(comment, tag);
    // The spans of "<B>x</B>" and "<I>y</I>": "<B" at 0+2, ">" at 2+1, "</B" at 4+3 and ">" at
    // 7+1.
    const QStringList tags = {tag + "@0+2", tag + "@2+1", tag + "@4+3", tag + "@7+1"};

    ed->setText("top\n<B>x</B>\n<I>y</I>\n-->\n<U>z</U>");
    ASSERT_TRUE(ed->isVisible());
    ed->viewport()->repaint();
    const QTextBlock second = ed->document()->firstBlock().next();
    ASSERT_EQ(coloursOf(second), tags) << "the lines below are coloured before the comment opens";
    ASSERT_EQ(coloursOf(second.next()), tags);

    ed->setSelStart(0);
    // "<!--" before "top" opens a comment that runs until "-->" on the fourth line.
    ed->replaceSelection("<!--");
    ed->viewport()->repaint();
    EXPECT_EQ(coloursOf(second), (QStringList{comment + "@0+8"}));
    EXPECT_EQ(coloursOf(second.next()), (QStringList{comment + "@0+8"}));
    EXPECT_EQ(coloursOf(second.next().next()), (QStringList{comment + "@0+3"}));
    // The fifth line, after "-->", keeps its tag colours.
    EXPECT_EQ(coloursOf(second.next().next().next()), tags) << "after the end of the comment";

    ed->undo();
    ed->viewport()->repaint();
    EXPECT_EQ(coloursOf(second), tags) << "closing it again turns them back";
    EXPECT_EQ(coloursOf(second.next()), tags);
}

TEST_F(HighlightedDocumentTest, LinesFarBelowAreColouredWhenTheyComeIntoView)
{
    TextEditor *ed = main().NewDocumentWindow()->editor();
    // With 5000 lines of comment before it, the last line is far below the first screen.
    ed->setText("<!--\n" + QString("x\n").repeated(5000) + "-->\n<B>end</B>");
    ed->viewport()->repaint();
    const QTextBlock last = ed->document()->lastBlock();
    EXPECT_TRUE(coloursOf(last).isEmpty()) << "not coloured before it is seen";
    // Moving the cursor to the end scrolls the last lines into view, and the repaint colours them.
    ed->setSelStart(ed->textLength());
    ed->ensureCursorVisible();
    ed->viewport()->repaint();
    // "<B>end</B>" gives four tag ranges.
    EXPECT_EQ(coloursOf(last).size(), 4);
    EXPECT_EQ(coloursOf(last.previous()).size(), 1) << "the end of the long comment";
}

TEST_F(HighlightedDocumentTest, SyntaxColoursAndLineNumbersReadOnALightAndADarkTheme)
{
    const KeepApplicationLook keep;
    DocumentWindow *doc = main().NewDocumentWindow();
    TextEditor *ed = doc->editor();
    auto *highlighter = ed->findChild<HtmlHighlighter *>();
    ASSERT_NE(highlighter, nullptr);
    ed->setText("<!DOCTYPE HTML>\n<A HREF=\"x.html\">Fish &amp; chips</A> <!-- note -->");
    // Fusion's standard palette stands for the light theme.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const struct
    {
        const char *name;
        QPalette palette;
    } themes[] = {{"dark", PaletteColours::dark()}, {"light", fusion->standardPalette()}};
    const char *kinds[] = {"tag", "attribute name", "attribute value", "comment", "entity", "declaration"};
    QStringList tagColours;
    for (const auto &theme : themes) {
        SCOPED_TRACE(theme.name);
        QApplication::setPalette(theme.palette); // as a desktop that changes its theme does
        settle();
        ed->viewport()->repaint();
        const QColor paper = ed->palette().color(QPalette::Base);
        ASSERT_EQ(paper, theme.palette.color(QPalette::Base));
        // Every kind must reach a contrast of at least 4.5 against the editor's background.
        for (int k = 0; k < HtmlHighlighter::kKinds; ++k) {
            const QColor c = highlighter->format(static_cast<HtmlHighlighter::Kind>(k)).foreground().color();
            EXPECT_GE(wcagContrast(c, paper), 4.5) << kinds[k] << " " << c.name().toStdString() << " on "
                                                  << paper.name().toStdString();
        }
        // The lines on screen are coloured again, in the new colours.
        const QString tag = highlighter->format(HtmlHighlighter::Kind::Tag).foreground().color().name();
        EXPECT_TRUE(coloursOf(ed->document()->firstBlock().next()).startsWith(tag + "@0+2"))
            << coloursOf(ed->document()->firstBlock().next()).join(' ').toStdString();
        tagColours << tag;
        // The line numbers, on the gutter's own paper.
        EXPECT_EQ(ed->gutterBackground(), theme.palette.color(QPalette::AlternateBase));
        EXPECT_GE(wcagContrast(ed->gutterNumberColour(), ed->gutterBackground()), 4.5);
    }
    // The two themes must give different tag colours, which shows that the colours follow the
    // palette.
    EXPECT_NE(tagColours[0], tagColours[1]);
}

} // namespace
} // namespace tavro::test
