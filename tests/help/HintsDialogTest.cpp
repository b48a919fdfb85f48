/*
 * Tests the helpful hints window "tips", opened by choose("mnutug") or at start-up. Its list List1
 * holds 21 topics, and choosing one must show only the panel Panel3D1 with the same index. The
 * tests check each panel's title, text, "Try it" lines and layout, how Command3D1 and Command3D2
 * wrap, that the first topic varies, and how the Show on Startup box reads and writes the
 * Showhints setting in Help. The start-up test restarts the application for each stored value.
 */
#include "help/HelpWindowFixture.h"

#include "workspace/DialogFrame.h"
#include "help/HintsDialog.h"
#include "help/TagReferenceDialog.h"
#include "platform/TextEditor.h"
#include "platform/Twips.h"
#include "tags/ToolSurfaces.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>


namespace tavro::test {
namespace {

// --- Helpful hints ---------------------------------------------------------------------------

class HintsTest : public HelpWindowFixture
{
protected:
    QListWidget *topics() { return child<QListWidget>("tips", "List1"); }
    /// The panels that can be seen; the visible panel of topic i is "Panel3D1(i)".
    QStringList visiblePanels()
    {
        QStringList names;
        // isVisible is true only when a panel and all its ancestors show, so hidden pages drop
        // out.
        if (QWidget *d = topLevel("tips"))
            for (QWidget *w : d->findChildren<QWidget *>())
                if (w->objectName().startsWith("Panel3D1(") && w->isVisible())
                    names << w->objectName();
        return names;
    }
    int shownTopic()
    {
        const QStringList panels = visiblePanels();
        EXPECT_EQ(panels.size(), 1) << panels.join(' ').toStdString();
        // -2 when the list is missing, a row no panel carries, so the name check then fails.
        const int row = topics() ? topics()->currentRow() : -2;
        EXPECT_EQ(panels.value(0), QStringLiteral("Panel3D1(%1)").arg(row));
        return row;
    }
};

TEST_F(HintsTest, EveryTopicShowsItsPanel)
{
    struct Case
    {
        const char *list;
        const char *title;
        QStringList tryIt;
    };
    const Case cases[] = {
        {"Quick Help on Tags", "Quick Help with Tags", {"Highlight + F1"}},
        {"HTML Tutorial", "HTML Tutorial", {"Choose \"Tutorial\" from the contents page of the help file"}},
        {"Custom Tool", "Custom Tool", {"F12  Insert selected     ", "F11  Edit or Select new"}},
        {"Converting Special Characters", "Special Character Tool", {"F2   or    Highlight + F2"}},
        {"Browsing HTML files", "Browsing Files", {"File + Browse"}},
        {"Pre-formatted text", "Preformatted text", {"Tag + Format + Pre-formatted"}},
        {"Quick Headers", "Creating Headers", {"Shift + F1...F6"}},
        {"Checking HTML Tags", "Checking Tag Matches", {"F9"}},
        {"Drag and Drop text editing", "Drag & Drop Editing", {"Highlight text + Drag and Drop"}},
        {"Quick Cut and Paste", "Quick Cut & Paste", {"Right Mouse Button in Document"}},
        {"Frames Tool", "Creating Frames", {"CTRL + F"}},
        {"Auto Save", "Saving Preview Files", {"Preferences + Use Temporary File"}},
        {"Writing in small letters", "Lowercase Tags", {"F6 + HTML + Lowercase"}},
        {"Bold, Italic, and Center", "Double method tags", {"F6 + HTML"}},
        {"Reverting to last saved", "Revert Feature", {"File + Revert"}},
        {"Using Template Files", "Templates", {}},
        {"Shortcut Keys", "Shortcut Keys", {}},
        {"Opening Screen", "Opening Screen", {"F6 + General + \"Show Startup Screen\""}},
        {"Preview Button", "Launch Browser Button", {}},
        {"Viewing Images", "Viewing Images", {}},
        {"Tool Bar Options", "Tool Bars", {"Window + Tool View"}},
    };
    choose("mnutug");
    QWidget *d = topLevel("tips");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Helpful Hints");
    EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    const QRect m = main().geometry();
    // Centred on the main window across; down, the same centre moved by 200 twips converted to
    // pixels.
    EXPECT_EQ(d->x(), m.left() + m.width() / 2 - d->width() / 2);
    EXPECT_EQ(d->y(), m.top() + m.height() / 2 - d->height() / 2 + Twips::toPixels(200)) << "a little below the middle";

    // Cases are indexed by row, so the list must hold exactly 21 topics before the loop reads
    // cases[i].
    ASSERT_EQ(topics()->count(), 21);
    for (int i = 0; i < 21; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.list);
        EXPECT_EQ(topics()->item(i)->text(), c.list);
        clickLine(topics(), i);
        ASSERT_EQ(shownTopic(), i);
        QWidget *panel = d->findChild<QWidget *>(QStringLiteral("Panel3D1(%1)").arg(i));
        // Titles are compared as shown, after any rich text is flattened.
        EXPECT_EQ(shown(panel->findChild<QLabel *>("title")), c.title);
        QStringList tries;
        for (QLabel *l : panel->findChildren<QLabel *>("tryIt"))
            tries << shown(l);
        EXPECT_EQ(tries, c.tryIt);
        // The tryLabel heading exists only on panels that have Try it lines.
        EXPECT_EQ(panel->findChild<QLabel *>("tryLabel") != nullptr, !c.tryIt.isEmpty());
    }

    // A single "&" underlines the letter after it.
    clickLine(topics(), 4);
    QTextDocument doc;
    doc.setHtml(d->findChild<QWidget *>("Panel3D1(4)")->findChild<QLabel *>("tryIt")->text());
    const QTextBlock block = doc.firstBlock();
    QStringList underlined;
    // Walks the fragments of the first block and keeps those drawn underlined; only "F" may be.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontUnderline())
            underlined << it.fragment().text();
    EXPECT_EQ(underlined, QStringList{"F"});
}

TEST_F(HintsTest, EachTitleStandsOverItsOwnTextWhollyShown)
{
    // The title of each topic and a phrase that only its own text holds.
    const std::pair<const char *, const char *> cases[] = {
        {"Quick Help with Tags", "press F1"},          {"HTML Tutorial", "tutorial"},
        {"Custom Tool", "F12 inserts the selected item"}, {"Special Character Tool", "convert"},
        {"Browsing Files", "browse tool"},             {"Preformatted text", "<PRE>"},
        {"Creating Headers", "header"},                {"Checking Tag Matches", "tag pair check"},
        {"Drag & Drop Editing", "drag it to its new place"}, {"Quick Cut & Paste", "right mouse button"},
        {"Creating Frames", "frames tool"},            {"Saving Preview Files", "temporary file"},
        {"Lowercase Tags", "small letters"},           {"Double method tags", "<STRONG>"},
        {"Revert Feature", "Revert"},                  {"Templates", "three ways"},
        {"Shortcut Keys", "Short-cut Keystrokes"},     {"Opening Screen", "opening screen"},
        {"Launch Browser Button", "launches the browser"}, {"Viewing Images", "same folder"},
        {"Tool Bars", "no tools at all"},
    };
    choose("mnutug");
    QWidget *d = topLevel("tips");
    ASSERT_NE(d, nullptr);
    // A panel's own text: its paragraphs and pictures, not its title nor its "Try it" lines.
    const auto textOf = [](QWidget *panel) {
        QStringList all;
        for (QLabel *l : panel->findChildren<QLabel *>())
            if (l->objectName() != "title" && !l->objectName().startsWith("try"))
                all << shown(l);
        return all.join('\n');
    };
    for (int i = 0; i < 21; ++i) {
        const auto &[title, phrase] = cases[i];
        SCOPED_TRACE(title);
        clickLine(topics(), i);
        ASSERT_EQ(visiblePanels().size(), 1);
        auto *panel = d->findChild<QWidget *>(visiblePanels().first());
        EXPECT_EQ(shown(panel->findChild<QLabel *>("title")), title);
        // Matched without regard to case, so "Revert" and "revert" count alike.
        EXPECT_TRUE(textOf(panel).contains(phrase, Qt::CaseInsensitive)) << textOf(panel).toStdString();
        // The phrase must appear in no other panel, so a text placed under the wrong title is
        // caught.
        for (int j = 0; j < 21; ++j) {
            auto *other = d->findChild<QWidget *>(QStringLiteral("Panel3D1(%1)").arg(j));
            if (other != panel) {
                EXPECT_FALSE(textOf(other).contains(phrase, Qt::CaseInsensitive)) << "also in Panel3D1(" << j << ")";
            }
        }
        // Every line of it can be read: no label cut at the side or the bottom.
        const QRect inside = panel->contentsRect();
        for (QLabel *l : panel->findChildren<QLabel *>()) {
            // Hidden labels are skipped; they need no room.
            if (!l->isVisible())
                continue;
            // The label's rect in panel coordinates, so it can be compared with the panel's
            // contentsRect.
            const QRect at(l->mapTo(panel, QPoint(0, 0)), l->size());
            EXPECT_TRUE(inside.contains(at)) << shown(l).toStdString();
            // A wrapped label needs the height its text takes at its current width; an unwrapped
            // one needs its size hint in both directions.
            const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
            EXPECT_GE(l->height(), needed) << shown(l).toStdString();
            if (!l->wordWrap()) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << shown(l).toStdString();
            }
        }
    }
}

TEST_F(HintsTest, PicturesAndListsOfTheirPanels)
{
    choose("mnutug");
    QWidget *d = topLevel("tips");
    ASSERT_NE(d, nullptr);
    // texts collects every label's text in one panel, title and Try it lines included.
    const auto texts = [d](int topic) {
        QStringList all;
        for (QLabel *l : d->findChild<QWidget *>(QStringLiteral("Panel3D1(%1)").arg(topic))->findChildren<QLabel *>())
            all << shown(l);
        return all;
    };
    // The example of a highlighted tag.
    QStringList example;
    // The example(i) labels are searched in the whole dialog, not in one panel.
    for (int i = 0; i < 3; ++i)
        example << shown(d->findChild<QLabel *>(QStringLiteral("example(%1)").arg(i)));
    EXPECT_EQ(example, (QStringList{"THIS IS", "<B>", "BOLD.</B>"}));
    auto *tag = d->findChild<QLabel *>("example(1)");
    EXPECT_EQ(tag->text(), "<B>");
    // The tag's background is the active highlight colour, so it is drawn as selected text.
    EXPECT_EQ(tag->palette().color(QPalette::Window), tag->palette().color(QPalette::Active, QPalette::Highlight));

    EXPECT_TRUE(texts(9).contains("Cut") && texts(9).contains("Copy") && texts(9).contains("Paste"));
    // Topic 15 must list the three ways as separate label texts.
    for (const char *way : {"1)  Press Template button in the new document box",
                            "2)  Set a default template for all documents in preferences",
                            "3)  Open a template from the \"open file\" box"})
        EXPECT_TRUE(texts(15).contains(way)) << way;
    // Topic 16 must hold each key and its meaning as label texts.
    const std::pair<const char *, const char *> keys[] = {
        {"Shift + Enter", "<BR>"}, {"Ctrl + P", "<P> or <P></P>"}, {"Ctrl + M", "Insert image"}, {"Ctrl + H", "Horizontal Rule"}};
    for (const auto &[key, meaning] : keys)
        EXPECT_TRUE(texts(16).contains(key) && texts(16).contains(meaning)) << key;
    EXPECT_TRUE(texts(16).contains("A better list is in the help file under \"Short-cut Keystrokes\""));
    auto *launch = d->findChild<QAbstractButton *>("launchPicture");
    ASSERT_NE(launch, nullptr);
    // Icons have no equality operator, so both are rendered at 16 pixels and the images compared.
    EXPECT_EQ(launch->icon().pixmap(16).toImage(), main().launchIcon().pixmap(16).toImage());
}

TEST_F(HintsTest, PreviousAndNextGoRound)
{
    struct Case
    {
        int from;
        const char *button;
        int to;
    };
    // Command3D1 moves forward and Command3D2 back; from 20, Command3D1 wraps to 0, and from 0,
    // Command3D2 wraps to 20.
    const Case cases[] = {{20, "Command3D1", 0}, {0, "Command3D2", 20}, {5, "Command3D1", 6}, {5, "Command3D2", 4},
                          {19, "Command3D1", 20}, {1, "Command3D2", 0}};
    choose("mnutug");
    for (const Case &c : cases) {
        clickLine(topics(), c.from);
        QTest::mouseClick(child("tips", c.button), Qt::LeftButton);
        EXPECT_EQ(shownTopic(), c.to) << c.from << " " << c.button;
    }
    // With no topic selected, Previous goes to the last and Next to the first.
    for (const auto &[button, to] : {std::pair{"Command3D2", 20}, std::pair{"Command3D1", 0}}) {
        topics()->setCurrentRow(-1);
        QTest::mouseClick(child("tips", button), Qt::LeftButton);
        EXPECT_EQ(shownTopic(), to) << button;
    }
}

TEST_F(HintsTest, FirstTopicIsChosenAtRandom)
{
    QSet<int> first;
    // Opens and closes the window 30 times; a first topic that never varied would leave a single
    // value in the set.
    for (int i = 0; i < 30; ++i) {
        choose("mnutug");
        ASSERT_NE(topLevel("tips"), nullptr);
        first << shownTopic();
        QTest::keyClick(topLevel("tips"), Qt::Key_Escape);
        settle();
    }
    EXPECT_GT(first.size(), 1) << "30 openings, always the same first topic";
}

TEST_F(HintsTest, ShowOnStartupIsKeptInShowhints)
{
    struct Case
    {
        const char *stored; // nullptr: no such setting
        bool ticked;
        bool toggle;
        bool byOk;
        const char *written;
    };
    // Read: a stored value below 1, or none, ticks the box, while " 2" and "1" leave it clear.
    // Written: a ticked box gives "0" and a clear one "1", by OK or Esc alike; e.g. "1" toggled
    // and closed by Esc writes "0".
    const Case cases[] = {{nullptr, true, false, true, "0"}, {"1", false, false, false, "1"},
                          {"0", true, true, true, "1"},      {"1", false, true, false, "0"},
                          {" 2", false, false, true, "1"},   {"-1", true, false, true, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        if (c.stored)
            writeSettings({{"Help", "Showhints", c.stored}});
        else
            app->settings().RemoveSetting("Help", "Showhints");
        // An absent setting reads as "unknown", and a stored " 2" reads back trimmed as "2".
        ASSERT_EQ(setting("Help", "Showhints"), c.stored ? QString(c.stored).trimmed() : "unknown");
        choose("mnutug");
        auto *box = child<QCheckBox>("tips", "startip");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Show on Startup");
        EXPECT_EQ(box->isChecked(), c.ticked);
        // Clicked near the left edge on the middle line, where the box itself is.
        if (c.toggle)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        if (c.byOk)
            child("tips", "Command1")->click();
        else
            QTest::keyClick(topLevel("tips"), Qt::Key_Escape);
        settle();
        EXPECT_EQ(topLevel("tips"), nullptr);
        EXPECT_EQ(setting("Help", "Showhints"), c.written);
        EXPECT_TRUE(main().isEnabled());
    }
}

// Built on AppFixture, so each test stores its settings and calls start itself.
class HintsAtStartUpTest : public AppFixture
{
};

TEST_F(HintsAtStartUpTest, ShownWhenShowhintsIsBelowOne)
{
    // The value "0.5" checks that the rule is below one, not equal to zero.
    for (const auto &[stored, shown] : {std::pair{"0", true}, std::pair{"1", false}, std::pair{"0.5", true}}) {
        SCOPED_TRACE(stored);
        // TearDown and SetUp give a fresh application each pass, so the value is stored before
        // start and read at start-up.
        TearDown();
        SetUp();
        storePlacement({{"Help", "Showhints", stored}});
        start();
        QWidget *d = topLevel("tips");
        EXPECT_EQ(d != nullptr, shown);
        if (!d)
            continue;
        EXPECT_EQ(d->windowModality(), Qt::WindowModal);
        auto *box = d->findChild<QCheckBox *>("startip");
        // The box starts ticked because the stored value is below one, so this click clears it.
        box->click();
        d->findChild<QAbstractButton *>("Command1")->click();
        settle();
        EXPECT_EQ(setting("Help", "Showhints"), "1") << "unticked: no hints at the next start";
    }
}

} // namespace
} // namespace tavro::test
