#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/PaletteColours.h"
#include "platform/TagMarks.h"
#include "platform/TextEditor.h"

#include <QElapsedTimer>
#include <QHelpEvent>
#include <QTextDocumentFragment>
#include <QTest>
#include <QToolTip>

namespace tavro::test {
namespace {

/// The text under the editor's highlights of the caret's tag (`marks` false) or under the marks
/// of tags without partner, in their order.
QStringList highlightedIn(TextEditor *ed, bool marks)
{
    QStringList out;
    for (const QTextEdit::ExtraSelection &s : ed->extraSelections()) {
        const int from = ed->textPosition(s.cursor.selectionStart());
        if (s.format.hasProperty(TextEditor::kGutterMark) == marks)
            out << ed->textRange(from, ed->textPosition(s.cursor.selectionEnd()) - from);
    }
    return out;
}

class TagMarksTest : public RunningAppFixture
{
protected:
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        main().show();
        main().activateWindow();
        for (int i = 0; i < 200 && QApplication::activeWindow() != &main(); ++i)
            QTest::qWait(10);
        ASSERT_EQ(QApplication::activeWindow(), &main());
    }

    TagMarks *marks() { return activeDocument()->tagMarks(); }

    /// Waits for the matching that follows a pause in typing.
    bool matched() { return QTest::qWaitFor([this] { return marks()->upToDate(); }, 5000); }

    QStringList highlighted(bool marks = false) { return highlightedIn(activeEditor(), marks); }
    QStringList markTexts()
    {
        QStringList out;
        for (const QTextEdit::ExtraSelection &s : activeEditor()->extraSelections())
            if (s.format.hasProperty(TextEditor::kGutterMark))
                out << s.format.toolTip();
        return out;
    }

    /// Sends a tooltip request as hovering does; gives what the tooltip shows: its text as the
    /// tooltip's label reads it (as rich text when it looks like markup), without the characters
    /// that show nothing.
    static QString hover(QWidget *widget, QPoint at)
    {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
            return QStringLiteral("(the last tooltip stayed)");
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        if (!QToolTip::isVisible())
            return {};
        QString tip = QToolTip::text();
        if (Qt::mightBeRichText(tip))
            tip = QTextDocumentFragment::fromHtml(tip).toPlainText();
        tip.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
        return tip;
    }

    void key(const char *sequence)
    {
        activeEditor()->setFocus();
        QTest::keySequence(activeEditor(), QKeySequence(QString::fromLatin1(sequence)));
    }
};

TEST_F(TagMarksTest, TagsWithoutPartnerAreMarkedAfterAPauseInTyping)
{
    TextEditor *ed = openDocument("<html>\n<body>\n<TABLE border=\"1\">\n<tr><td><B>one</td></tr>\n</body>\n</html>");
    ASSERT_TRUE(matched());
    EXPECT_EQ(markTexts(), (QStringList{"<TABLE> at line 3 has no </TABLE>", "<B> at line 4 has no </B>"}));
    EXPECT_EQ(highlighted(true), (QStringList{"<TABLE border=\"1\">", "<B>"}));

    // Typing the missing end tag: nothing changes while the keys come, the marks follow the pause.
    ed->setSelStart(static_cast<int>(ed->text().indexOf("</tr>") + 5));
    type(ed, "</table>");
    EXPECT_FALSE(marks()->upToDate());
    EXPECT_EQ(markTexts().size(), 2);
    QTest::qWait(300);
    EXPECT_FALSE(marks()->upToDate()) << "not matched before the pause is over";
    activeDocument()->setSavedState(DocumentWindow::kSaved);
    const int undoSteps = ed->document()->availableUndoSteps();
    const int caret = ed->selStart();
    const QString text = ed->text();
    ASSERT_TRUE(matched());
    EXPECT_EQ(markTexts(), (QStringList{"<B> at line 4 has no </B>"}));
    EXPECT_EQ(ed->text(), text);
    EXPECT_EQ(ed->selStart(), caret);
    EXPECT_EQ(ed->selLength(), 0);
    EXPECT_EQ(ed->document()->availableUndoSteps(), undoSteps);
    EXPECT_EQ(activeDocument()->savedState(), DocumentWindow::kSaved);

    // The tooltip over the tag and over its gutter mark.
    const int b = static_cast<int>(text.indexOf("<B>"));
    const QRect at = ed->cursorRect(ed->cursorForText(b + 1, 0));
    EXPECT_EQ(hover(ed->viewport(), at.center()), "<B> at line 4 has no </B>");
    EXPECT_FALSE(Qt::mightBeRichText(QToolTip::text())) << "plain text: as markup it is wrapped into a narrow box";
    EXPECT_EQ(hover(ed->lineNumberArea(), QPoint(2, at.center().y())), "<B> at line 4 has no </B>");
    const QRect other = ed->cursorRect(ed->cursorForText(static_cast<int>(text.indexOf("one")) + 1, 0));
    EXPECT_EQ(hover(ed->viewport(), other.center()), "");
    EXPECT_EQ(hover(ed->lineNumberArea(), QPoint(2, other.top() - other.height())), "");
}

// Each kind of problem reads as what it is, in the mark's tooltip too, where a text naming two
// tags must still show as written.
TEST_F(TagMarksTest, EachKindOfProblemSaysWhatItIs)
{
    TextEditor *ed = openDocument("<b>bold <i>both</b> italic</i>\n<p>Text <div>block</div></p>\n"
                                  "<link rel=stylesheet href=a.css></link>\n"
                                  "<center><table><tr><td>a</td></center></table></center>\n<td>x</td>");
    ASSERT_TRUE(matched());
    EXPECT_EQ(markTexts(), (QStringList{"</B> at line 1 crosses <I>", "</P> at line 2 has no <P>",
                                        "</LINK> at line 3: a link element has no end tag",
                                        "</CENTER> at line 4 cannot end <CENTER> from inside <TABLE>",
                                        "<TD> at line 5 is outside a table", "</TD> at line 5 has no <TD>"}));
    const QString text = ed->text();
    const QRect crossing = ed->cursorRect(ed->cursorForText(static_cast<int>(text.indexOf("</b>")) + 1, 0));
    EXPECT_EQ(hover(ed->viewport(), crossing.center()), "</B> at line 1 crosses <I>");
    EXPECT_FALSE(Qt::mightBeRichText(QToolTip::text()));
    // Shift+F9 says the same in the info bar.
    ed->setSelStart(0);
    key("Shift+F9");
    EXPECT_EQ(ed->selText(), "</b>");
    EXPECT_EQ(main().info(), "</B> at line 1 crosses <I>");
}

// The matching runs beside the editor; a result for a text changed meanwhile is not taken, and
// the text as it now is gets matched.
TEST_F(TagMarksTest, AMatchOfAnOlderTextIsNotTaken)
{
    TextEditor *ed = openDocument("<P><B>bold");
    ASSERT_TRUE(matched());
    EXPECT_EQ(markTexts(), QStringList{"<B> at line 1 has no </B>"});
    ed->setSelStart(ed->textLength());
    type(ed, " and more");
    marks()->matchInBackground(); // the pause is over: "<P><B>bold and more" goes to be matched
    type(ed, "</B>");             // typed before that result comes
    ASSERT_TRUE(matched());
    EXPECT_EQ(ed->text(), QStringLiteral("<P><B>bold and more</B>"));
    EXPECT_EQ(markTexts(), QStringList{});
    EXPECT_EQ(marks()->result().tags.size(), 3U);
}

// A large page goes to the matching a slice at a time; keys typed between the slices make it
// start again, and what is matched is exactly the text as it ends up, long lines included.
TEST_F(TagMarksTest, ALargePageIsMatchedAsItEndsUp)
{
    QString text = QStringLiteral("<HTML><BODY>\n");
    text += QStringLiteral("<P>") + QStringLiteral("<I>long line</I> ").repeated(400) + QStringLiteral("</P>\n");
    while (text.size() < 3 * TagMarks::kCopySlice)
        text += QStringLiteral("<P><B>row</B> <A\n  HREF='x.html'>link</A>\n");
    text += QStringLiteral("<B>open at the end\n</BODY></HTML>\n");
    TextEditor *ed = openDocument(text);
    ASSERT_TRUE(matched());
    EXPECT_EQ(marks()->result().problems.size(), 1U);

    ed->setSelStart(static_cast<int>(text.lastIndexOf("\n</BODY>")));
    marks()->matchInBackground(); // its first slice is copied now
    type(ed, "</b>");
    ASSERT_TRUE(matched());
    EXPECT_TRUE(marks()->result().problems.empty());
    const auto expected = TagMatcher::match(ed->text());
    const auto &got = marks()->result().tags;
    ASSERT_EQ(got.size(), expected.tags.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const TagMatcher::Tag &a = got[i], &b = expected.tags[i];
        ASSERT_TRUE(a.start == b.start && a.length == b.length && a.partner == b.partner && a.closing == b.closing
                    && a.problem == b.problem)
            << "tag " << i << " at " << a.start << " / " << b.start;
    }
}

TEST_F(TagMarksTest, TheTagAtTheCaretAndItsPartnerAreHighlighted)
{
    TextEditor *ed = openDocument("<UL>\n  <li><A\n   HREF='a.html'>A</a>\n  <LI><b>x y</UL>");
    ASSERT_TRUE(matched());
    EXPECT_EQ(highlighted(true), QStringList{"<b>"});
    const QString text = ed->text();
    const struct
    {
        const char *caretAfter;
        QStringList highlighted;
    } cases[] = {
        {"<A", {"<A\n   HREF='a.html'>", "</a>"}},
        {"</a", {"</a>", "<A\n   HREF='a.html'>"}},
        {"<U", {"<UL>", "</UL>"}},
        {"<b>x", {}},
        {"<b", {"<b>"}},
        {"<L", {"<LI>"}},
    };
    QColor partner;
    for (const auto &c : cases) {
        ed->setSelStart(static_cast<int>(text.lastIndexOf(c.caretAfter) + qstrlen(c.caretAfter)));
        EXPECT_EQ(highlighted(), c.highlighted) << c.caretAfter;
        const QColor shown = ed->extraSelections().first().format.background().color();
        if (QString(c.caretAfter) == "<A")
            partner = shown;
        if (QString(c.caretAfter) == "<b") {
            EXPECT_NE(shown, partner) << "a tag without partner is shown as such";
        }
    }
}

TEST_F(TagMarksTest, GoToMatchingTagAndSelectElement)
{
    TextEditor *ed = openDocument("<UL>\n  <li><A\n   HREF='a.html'>A</a>\n  <LI>b <i>cc</I>\n</ul>");
    const QString text = ed->text();
    const int a = static_cast<int>(text.indexOf("<A"));
    const int endA = static_cast<int>(text.indexOf("</a>"));
    ed->setSelStart(a + 3);
    key("Ctrl+J");
    EXPECT_EQ(ed->selStart(), endA);
    EXPECT_EQ(ed->selLength(), 0);
    key("Ctrl+J");
    EXPECT_EQ(ed->selStart(), a);
    key("Ctrl+Shift+J");
    EXPECT_EQ(ed->selText(), "<A\n   HREF='a.html'>A</a>");
    key("Ctrl+Shift+J");
    EXPECT_EQ(ed->selText(), text) << "again: the element around it (the list items leave theirs open)";

    // From the text of an element, to its start tag; the menu does what the key does.
    ed->setSelStart(static_cast<int>(text.indexOf("c</I>")));
    choose("mnumatch");
    EXPECT_EQ(ed->selStart(), text.indexOf("<i>"));
    ed->setSelStart(static_cast<int>(text.indexOf("c</I>")));
    choose("mnuselelem");
    EXPECT_EQ(ed->selText(), "<i>cc</I>");

    // A tag without partner has nowhere to go.
    ed->setSelStart(static_cast<int>(text.indexOf("<LI>") + 1));
    messages->beeps = 0;
    key("Ctrl+J");
    EXPECT_EQ(ed->selStart(), text.indexOf("<LI>") + 1);
    EXPECT_EQ(messages->beeps, 1);
}

TEST_F(TagMarksTest, NextProblemVisitsEachMarkedTag)
{
    TextEditor *ed = openDocument("<P><B>one\n<p>two</i>\n<TABLE>\n</P>");
    ed->setSelStart(0);
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        key("Shift+F9");
        visited << ed->selText() + " " + main().info();
    }
    // Without a DOCTYPE a table does not end the paragraph, so </P> inside it cannot end it.
    EXPECT_EQ(visited, (QStringList{"<B> <B> at line 1 has no </B>", "</i> </I> at line 2 has no <I>",
                                    "<TABLE> <TABLE> at line 3 has no </TABLE>",
                                    "</P> </P> at line 4 cannot end <P> from inside <TABLE>",
                                    "<B> <B> at line 1 has no </B>"}));
    const QLabel *info = main().statusPanel()->infoLabel();
    EXPECT_TRUE(info->textFormat() == Qt::PlainText || !Qt::mightBeRichText(info->text()))
        << "the info bar shows the tags as written, not as markup";

    openDocument("<p>fine<br>\n<b>x</b>");
    choose("mnunextproblem");
    EXPECT_EQ(activeEditor()->selLength(), 0);
    EXPECT_EQ(main().info(), "Every tag has its partner.");
}

TEST_F(TagMarksTest, PositionsInALongLineHeldInPieces)
{
    // A minified page: one line of several pieces, with a tag left open far into it.
    QString line;
    for (int i = 0; line.size() < 5000; ++i)
        line += QString("<div class=\"c%1\"><a href=\"p%1.html\">item %1</a></div>").arg(i);
    line.insert(line.indexOf("<div", line.size() / 2), "<FONT size=2>");
    TextEditor *ed = openDocument("<body>\n" + line + "\n</body>");
    ASSERT_TRUE(matched());
    EXPECT_EQ(markTexts(), QStringList{"<FONT> at line 2 has no </FONT>"});
    EXPECT_EQ(highlighted(true), QStringList{"<FONT size=2>"});
    const int div = static_cast<int>(ed->text().indexOf("<FONT size=2>")) + 13;
    ed->setSelStart(div + 1);
    key("Ctrl+Shift+J");
    EXPECT_EQ(ed->selText(), ed->text().mid(div, ed->text().indexOf("</div>", div) + 6 - div));
}

TEST_F(TagMarksTest, MarksStandOutOnLightAndDarkThemes)
{
    TextEditor *ed = openDocument("<p>x\n<b>y");
    ASSERT_TRUE(matched());
    for (const QPalette &palette : {QApplication::palette(), PaletteColours::dark()}) {
        ed->setPalette(palette);
        settle();
        const QList<QTextEdit::ExtraSelection> shown = ed->extraSelections();
        ASSERT_EQ(highlighted(true), QStringList{"<b>"});
        const QTextEdit::ExtraSelection &mark = shown.last();
        const QColor base = palette.color(QPalette::Base);
        EXPECT_GE(PaletteColours::contrast(mark.format.underlineColor(), base), 3.0) << base.name().toStdString();
        EXPECT_GE(PaletteColours::contrast(mark.format.property(TextEditor::kGutterMark).value<QColor>(),
                                           palette.color(QPalette::AlternateBase)),
                  3.0)
            << base.name().toStdString();
    }
}

// The void elements of HTML have no end tag: none is ever marked, however it is written, in any
// case, with or without attributes or a closing slash, in the head or the body.
TEST_F(TagMarksTest, VoidElementsAreNeverMarkedAsUnclosed)
{
    const char *const voids[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                                 "param", "source", "track", "wbr", "basefont", "bgsound", "frame", "keygen", "isindex"};
    QString head, body;
    for (const char *name : voids) {
        const QString n = QString::fromLatin1(name);
        head += QStringLiteral("<%1>\n<%2 charset=\"utf-8\">\n").arg(n, n.toUpper());
        body += QStringLiteral("<p>one<%1 class=x>two<%2/> three <%1 />\n").arg(n, n.toUpper());
    }
    const QString page = QStringLiteral("<html>\n<head>\n<title>t</title>\n") + head + QStringLiteral("</head>\n<body>\n")
                         + body + QStringLiteral("<b>open\n</body>\n</html>\n");
    openDocument(page);
    ASSERT_TRUE(matched());
    // The one unclosed tag of the page is marked unclosed, and nothing else (the page is longer than the
    // view, so the marks are read from the whole result, as "next problem" goes through them).
    QStringList problems;
    // (Where HTML puts them, as a col outside a table, is another matter, marked as such.)
    for (const TagMatcher::Problem &p : marks()->result().problems) {
        if (p.kind != TagMatcher::Problem::Unclosed)
            continue;
        const TagMatcher::Tag &t = marks()->result().tags[static_cast<std::size_t>(p.tag)];
        problems << TagMatcher::problemText(page, marks()->result(), p,
                                            static_cast<int>(page.left(t.start).count(u'\n')) + 1);
    }
    const int bLine = static_cast<int>(page.left(page.indexOf("<b>open")).count(u'\n')) + 1;
    EXPECT_EQ(problems, QStringList{QStringLiteral("<B> at line %1 has no </B>").arg(bLine)});
}

// The tags are matched once typing has paused: keys a tenth of a second apart for two seconds
// leave the marks as they were the whole time, even as the missing end tag is typed; they follow
// once the keys stop.
TEST_F(TagMarksTest, TheMarksWaitForThePauseAfterTheLastKey)
{
    TextEditor *ed = openDocument("<P><B>bold\n</P>\n");
    ASSERT_TRUE(matched());
    ASSERT_EQ(markTexts(), QStringList{"<B> at line 1 has no </B>"});
    ed->setSelStart(10);
    ed->setFocus();
    const QString keys = QStringLiteral("</B> and more words"); // 19 keys, then one more
    QElapsedTimer clock;
    clock.start();
    int checked = 0;
    for (int i = 0; clock.elapsed() < 2000; ++i) {
        const qint64 before = clock.elapsed();
        QTest::keyClicks(ed, keys.mid(i % keys.size(), 1));
        QTest::qWait(100);
        // A loaded machine may stall longer than the pause: only gaps clearly shorter count.
        if (clock.elapsed() - before > TagMarks::kDelay - 150)
            continue;
        ++checked;
        EXPECT_FALSE(marks()->upToDate()) << "matched while the keys still came, after key " << i;
        EXPECT_EQ(markTexts(), QStringList{"<B> at line 1 has no </B>"}) << "after key " << i;
    }
    EXPECT_GE(checked, 10);
    ASSERT_TRUE(matched());
    EXPECT_EQ(markTexts(), QStringList{});
}

TEST_F(TagMarksTest, PreferenceTurnsTheMarksOff)
{
    openDocument("<b>x\n<i>y</i>");
    ASSERT_TRUE(matched());
    ASSERT_EQ(markTexts(), QStringList{"<B> at line 1 has no </B>"});

    choose("mnupref");
    QWidget *prefs = topLevel("Prefbox");
    ASSERT_NE(prefs, nullptr);
    auto *box = prefs->findChild<QAbstractButton *>("tagmarks");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    box->click();
    prefs->findChild<QAbstractButton *>("Command2")->click();
    settle();
    EXPECT_EQ(setting("Window Options", "Tag Marks"), "Hidden");
    EXPECT_EQ(markTexts(), QStringList{}) << "the open document";
    activeEditor()->setSelStart(5);
    EXPECT_EQ(highlighted(), (QStringList{"<i>", "</i>"})) << "the partner is still shown";
    openDocument("<b>x");
    ASSERT_TRUE(matched());
    EXPECT_EQ(markTexts(), QStringList{}) << "a new document";

    choose("mnupref");
    ASSERT_NE(topLevel("Prefbox"), nullptr);
    EXPECT_FALSE(topLevel("Prefbox")->findChild<QAbstractButton *>("tagmarks")->isChecked());
    topLevel("Prefbox")->findChild<QAbstractButton *>("Command1")->click();
    settle();
}

using TagMarksAtStartTest = AppFixture;

TEST_F(TagMarksAtStartTest, StayOffWhenTheyWereTurnedOff)
{
    writeSettings({{"window options", " Tag Marks", "Hidden"}});
    storePlacement();
    start();
    openDocument("<b>x");
    TagMarks *marks = activeDocument()->tagMarks();
    ASSERT_TRUE(QTest::qWaitFor([marks] { return marks->upToDate(); }, 5000));
    EXPECT_EQ(marks->result().problems.size(), 1u);
    EXPECT_EQ(highlightedIn(activeEditor(), true), QStringList{});
    EXPECT_EQ(highlightedIn(activeEditor(), false), QStringList{"<b>"}) << "the tag at the caret";
}

} // namespace
} // namespace tavro::test
