#include "support/AppFixture.h"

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

/// What a label shows, rich text or not.
QString shown(const QLabel *label)
{
    if (!label)
        return "<no label>";
    if (label->textFormat() == Qt::PlainText)
        return label->text();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

class HelpWindowFixture : public RunningAppFixture
{
protected:
    template <typename T = QAbstractButton> T *child(const char *window, const QString &name)
    {
        QWidget *w = topLevel(window);
        T *c = w ? w->findChild<T *>(name) : nullptr;
        EXPECT_NE(c, nullptr) << window << " has no " << name.toStdString();
        return c;
    }
    static bool waitUntil(const std::function<bool()> &done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }
    static bool waitActive(QWidget *w)
    {
        return waitUntil([w] { return QApplication::activeWindow() == w; });
    }
    bool waitClosed(const char *window)
    {
        return waitUntil([this, window] { return topLevel(window) == nullptr; });
    }
    /// Clicks a list line as a user does, twice for a double-click.
    static void clickLine(QListWidget *list, int row, bool twice = false)
    {
        QListWidgetItem *item = list->item(row);
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

// --- Tag quick reference ---------------------------------------------------------------------

TEST(TagReferenceKeyTest, LineCutAfterItsFirstMark)
{
    const std::pair<QString, QString> cases[] = {
        {"<B>                </B>           Text Bold", "<B>"},
        {"<P ALIGN= >        </P>           Begin Paragraph", "<P "},
        {"  ALIGN=TOP                       Align to top of line", "ALIGN="},
        {"<!--              -->             Comment", "<!-- "},
        {"<BODY BGCOLOR=\"#\"               Set Background color", "<BODY "},
        {"  NOWRAP                          Don't allow multiline data", "NOWRAP "},
        {"<BASEFONT SIZE=    >              Set Base Font Size", "<BASEFONT "},
        {"<HR>", "<HR>"},
        {"  COLSPAN", "COLSPAN"},
    };
    for (const auto &[line, key] : cases)
        EXPECT_EQ(TagReferenceKey(line), key) << line.toStdString();
}

class TagReferenceTest : public HelpWindowFixture
{
protected:
    QListWidget *list(int i) { return child<QListWidget>("form2", QStringLiteral("List1(%1)").arg(i)); }
    QWidget *open()
    {
        choose("mnutagqr");
        return topLevel("form2");
    }
    void pick(int option)
    {
        if (auto *o = child<QRadioButton>("form2", QStringLiteral("Option1(%1)").arg(option)))
            QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(5, o->height() / 2));
    }
};

TEST_F(TagReferenceTest, EachOptionShowsItsListAlone)
{
    QWidget *d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Tags  - Quick Reference");
    EXPECT_NE(d->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(main().isEnabled()) << "the reference stays beside the document";
    EXPECT_EQ(child<QLabel>("form2", "Label2")->text(), "Double click on item to bring up help topic");
    EXPECT_EQ(list(0)->font().family(), "Courier New");
    EXPECT_EQ(list(0)->font().pointSizeF(), 8.25);
    EXPECT_TRUE(child<QRadioButton>("form2", "Option1(0)")->isChecked());
    EXPECT_TRUE(list(0)->isVisible());

    struct Case
    {
        const char *caption;
        int lines;
        QString first, last, quoted; // the last column: a line whose blanks or quotes must stay as they are
    };
    const Case cases[] = {
        {"Text Formatting", 36, "<B>                </B>           Text Bold",
         "<ADDRESS>          </ADDRESS>     Address Information", "<FONT COLOR= >     </FONT>        Set Font Color"},
        {"Document ", 15, "<HTML>            </HTML>         Identifies HTML",
         "<BODY TOPMARGIN=x               Top Margin", "<BODY TEXT=\"#\"                  Set Text color"},
        {"Images", 20, "<IMG SRC=\"      \">              Set Image", "<IMG CONTROLS                     Show movie controls",
         "<IMG BORDER=\"                    Border size"},
        {"Lists", 20, "<UL>              </UL>           Bulleted List", "  <LI>                            List Item",
         "<OL TYPE=a                        Lowercase Letters"},
        {"Tables", 14, "<TABLE>           </TABLE>        Table", "<CAPTION>         </CAPTION>      Table Caption",
         "<TABLE CELLSPACING=               Space Between Cells"},
        {"Misc.", 5, "<META>                            Meta Elements", "<MARQUEE>          </MARQUEE>     Moving marquee text",
         "<FRAME SRC=                       URL to place in frame"},
        {"Lines", 7, "<HR>                              Horizontal Rule (Line)",
         "  ALIGN=RIGHT                     Right Alignment ", "  ALIGN=LEFT                      Left Alignment "},
        {"Form Items", 21, {}, "<TEXTAREA COLS                    Set # of Columns",
         "<INPUT NAME=\"              \"           Set Name"},
    };
    for (int i = 7; i >= 0; --i) {
        const Case &c = cases[i];
        pick(i);
        EXPECT_EQ(child<QRadioButton>("form2", QStringLiteral("Option1(%1)").arg(i))->text(), c.caption);
        for (int j = 0; j <= 8; ++j)
            EXPECT_EQ(list(j)->isVisible(), j == i) << c.caption << ": List1(" << j << ")";
        QStringList lines;
        for (int r = 0; r < list(i)->count(); ++r)
            lines << list(i)->item(r)->text();
        ASSERT_EQ(lines.size(), c.lines) << c.caption;
        if (!c.first.isEmpty()) {
            EXPECT_EQ(lines.first(), c.first) << c.caption;
        }
        EXPECT_EQ(lines.last(), c.last) << c.caption;
        EXPECT_TRUE(lines.contains(c.quoted)) << c.caption << ": " << c.quoted.toStdString();
    }
    EXPECT_EQ(list(8)->count(), 0);

    // The first form item: "<INPUT>", then its description from the description column on.
    const QString input = list(7)->item(0)->text();
    EXPECT_EQ(input.left(34), "<INPUT>" + QString(27, ' ')) << input.toStdString();
    EXPECT_FALSE(input.mid(34).trimmed().isEmpty()) << input.toStdString();
    EXPECT_EQ(list(7)->item(13)->text(), "<SELECT>             </SELECT>    ");
}

TEST_F(TagReferenceTest, DoubleClickOpensTheLineTagsHelp)
{
    struct Case
    {
        int option;
        const char *line; // the start of the line double-clicked
        const char *key;
        const char *asked;
    };
    const Case cases[] = {
        {4, "<TABLE BORDER=", "<TABLE ", "keyword <TABLE>"},
        {3, "  <LI>", "<LI>", "keyword <LI>"},
        {0, "<P ALIGN= >", "<P ", "keyword <P>"},
        {2, "  ALIGN=TOP", "ALIGN=", "keyword ALIGN="},
        {1, "<BODY BGCOLOR", "<BODY ", "keyword <BODY>"},
        {1, "<!--", "<!-- ", "keyword <!--  -->"},
        {4, "  NOWRAP", "NOWRAP ", "contents"},
        {4, "<TH>", "<TH>", "contents"},
        {7, "<INPUT TYPE=RADIO", "<INPUT ", "keyword <INPUT>"},
    };
    ASSERT_NE(open(), nullptr);
    for (const Case &c : cases) {
        pick(c.option);
        QListWidget *l = list(c.option);
        int row = -1;
        for (int r = 0; r < l->count() && row < 0; ++r)
            if (l->item(r)->text().startsWith(c.line))
                row = r;
        ASSERT_GE(row, 0) << c.line;
        help->asked.clear();
        clickLine(l, row);
        EXPECT_EQ(child<QLabel>("form2", "Label1")->text(), c.key) << c.line;
        EXPECT_TRUE(help->asked.isEmpty()) << "a single click only picks the line";
        clickLine(l, row, true);
        EXPECT_EQ(help->asked, QStringList{c.asked}) << c.line;
        // Enter on the line, as the keys reach it, does the same.
        help->asked.clear();
        l->setCurrentRow(row == 0 ? 1 : row - 1);
        QTest::keyClick(l, row == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(l->currentRow(), row);
        QTest::keyClick(l, c.option % 2 ? Qt::Key_Enter : Qt::Key_Return, c.option % 2 ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(help->asked, QStringList{c.asked}) << c.line << ", Enter";
        EXPECT_NE(topLevel("form2"), nullptr);
    }
    EXPECT_FALSE(child<QLabel>("form2", "Label1")->isVisible());
}

TEST_F(TagReferenceTest, ToolbarButtonOpensIt)
{
    main().toolViews().ShowExtendedToolbarView();
    auto *button = main().findChild<QAbstractButton *>("Command3D33(0)");
    ASSERT_NE(button, nullptr);
    button->click();
    settle();
    EXPECT_NE(topLevel("form2"), nullptr);
}

TEST_F(TagReferenceTest, ClosingByAnyWayStoresItsPlaceForTheNextOpening)
{
    TextEditor *ed = openDocument("x");
    QWidget helpWindow; // stands in for the help window a double-click opens
    struct Way
    {
        const char *name;
        std::function<void(QWidget *)> leave;
        QWidget *activeAfter;
    };
    const Way ways[] = {
        {"OK", [this](QWidget *) { child("form2", "Command1")->click(); }, &main()},
        {"Esc", [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); }, &main()},
        {"document", [this](QWidget *) { main().activateWindow(); }, &main()},
        {"help window",
         [&helpWindow](QWidget *) {
             helpWindow.show();
             helpWindow.activateWindow();
         },
         &helpWindow},
    };
    int step = 0;
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        QWidget *d = open();
        ASSERT_NE(d, nullptr);
        const QPoint expected = step == 0 ? QPoint(0, 0) : QPoint(100 + 15 * step, 90);
        EXPECT_EQ(d->pos(), expected) << "nothing stored: the corner; else where it was left";
        d->move(100 + 15 * (step + 1), 90);
        ASSERT_TRUE(waitActive(d));
        w.leave(d);
        ASSERT_TRUE(waitClosed("form2"));
        EXPECT_TRUE(settingsBytes().contains(QString("tag left= %1").arg((100 + 15 * (step + 1)) * 15).toUtf8()));
        EXPECT_TRUE(settingsBytes().contains("tag top= 1350"));
        EXPECT_TRUE(waitActive(w.activeAfter));
        ++step;
    }
    helpWindow.hide();

    QWidget *d = open();
    ASSERT_TRUE(waitActive(d));
    QApplication::setActiveWindow(nullptr); // another program
    EXPECT_TRUE(waitClosed("form2"));
    EXPECT_EQ(QApplication::activeWindow(), nullptr) << "the program does not take the screen back";
    EXPECT_EQ(ed->text(), "x");
}

// --- Helpful hints ---------------------------------------------------------------------------

class HintsTest : public HelpWindowFixture
{
protected:
    QListWidget *topics() { return child<QListWidget>("tips", "List1"); }
    /// The panels that can be seen; the visible panel of topic i is "Panel3D1(i)".
    QStringList visiblePanels()
    {
        QStringList names;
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
    EXPECT_EQ(d->x(), m.left() + m.width() / 2 - d->width() / 2);
    EXPECT_EQ(d->y(), m.top() + m.height() / 2 - d->height() / 2 + Twips::toPixels(200)) << "a little below the middle";

    ASSERT_EQ(topics()->count(), 21);
    for (int i = 0; i < 21; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.list);
        EXPECT_EQ(topics()->item(i)->text(), c.list);
        clickLine(topics(), i);
        ASSERT_EQ(shownTopic(), i);
        QWidget *panel = d->findChild<QWidget *>(QStringLiteral("Panel3D1(%1)").arg(i));
        EXPECT_EQ(shown(panel->findChild<QLabel *>("title")), c.title);
        QStringList tries;
        for (QLabel *l : panel->findChildren<QLabel *>("tryIt"))
            tries << shown(l);
        EXPECT_EQ(tries, c.tryIt);
        EXPECT_EQ(panel->findChild<QLabel *>("tryLabel") != nullptr, !c.tryIt.isEmpty());
    }

    // A single "&" underlines the letter after it.
    clickLine(topics(), 4);
    QTextDocument doc;
    doc.setHtml(d->findChild<QWidget *>("Panel3D1(4)")->findChild<QLabel *>("tryIt")->text());
    const QTextBlock block = doc.firstBlock();
    QStringList underlined;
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
        EXPECT_TRUE(textOf(panel).contains(phrase, Qt::CaseInsensitive)) << textOf(panel).toStdString();
        for (int j = 0; j < 21; ++j) {
            auto *other = d->findChild<QWidget *>(QStringLiteral("Panel3D1(%1)").arg(j));
            if (other != panel)
                EXPECT_FALSE(textOf(other).contains(phrase, Qt::CaseInsensitive)) << "also in Panel3D1(" << j << ")";
        }
        // Every line of it can be read: no label cut at the side or the bottom.
        const QRect inside = panel->contentsRect();
        for (QLabel *l : panel->findChildren<QLabel *>()) {
            if (!l->isVisible())
                continue;
            const QRect at(l->mapTo(panel, QPoint(0, 0)), l->size());
            EXPECT_TRUE(inside.contains(at)) << shown(l).toStdString();
            const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
            EXPECT_GE(l->height(), needed) << shown(l).toStdString();
            if (!l->wordWrap())
                EXPECT_GE(l->width(), l->sizeHint().width()) << shown(l).toStdString();
        }
    }
}

TEST_F(HintsTest, PicturesAndListsOfTheirPanels)
{
    choose("mnutug");
    QWidget *d = topLevel("tips");
    ASSERT_NE(d, nullptr);
    const auto texts = [d](int topic) {
        QStringList all;
        for (QLabel *l : d->findChild<QWidget *>(QStringLiteral("Panel3D1(%1)").arg(topic))->findChildren<QLabel *>())
            all << shown(l);
        return all;
    };
    // The example of a highlighted tag.
    QStringList example;
    for (int i = 0; i < 3; ++i)
        example << shown(d->findChild<QLabel *>(QStringLiteral("example(%1)").arg(i)));
    EXPECT_EQ(example, (QStringList{"THIS IS", "<B>", "BOLD.</B>"}));
    auto *tag = d->findChild<QLabel *>("example(1)");
    EXPECT_EQ(tag->text(), "<B>");
    EXPECT_EQ(tag->palette().color(QPalette::Window), tag->palette().color(QPalette::Active, QPalette::Highlight));

    EXPECT_TRUE(texts(9).contains("Cut") && texts(9).contains("Copy") && texts(9).contains("Paste"));
    for (const char *way : {"1)  Press Template button in the new document box",
                            "2)  Set a default template for all documents in preferences",
                            "3)  Open a template from the \"open file\" box"})
        EXPECT_TRUE(texts(15).contains(way)) << way;
    const std::pair<const char *, const char *> keys[] = {
        {"Shift + Enter", "<BR>"}, {"Ctrl + P", "<P> or <P></P>"}, {"Ctrl + M", "Insert image"}, {"Ctrl + H", "Horizontal Rule"}};
    for (const auto &[key, meaning] : keys)
        EXPECT_TRUE(texts(16).contains(key) && texts(16).contains(meaning)) << key;
    EXPECT_TRUE(texts(16).contains("A better list is in the help file under \"Short-cut Keystrokes\""));
    auto *launch = d->findChild<QAbstractButton *>("launchPicture");
    ASSERT_NE(launch, nullptr);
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
    const Case cases[] = {{nullptr, true, false, true, "0"}, {"1", false, false, false, "1"},
                          {"0", true, true, true, "1"},      {"1", false, true, false, "0"},
                          {" 2", false, false, true, "1"},   {"-1", true, false, true, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        if (c.stored)
            writeSettings({{"Help", "Showhints", c.stored}});
        else
            app->settings().RemoveSetting("Help", "Showhints");
        ASSERT_EQ(setting("Help", "Showhints"), c.stored ? QString(c.stored).trimmed() : "unknown");
        choose("mnutug");
        auto *box = child<QCheckBox>("tips", "startip");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Show on Startup");
        EXPECT_EQ(box->isChecked(), c.ticked);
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

class HintsAtStartUpTest : public AppFixture
{
};

TEST_F(HintsAtStartUpTest, ShownWhenShowhintsIsBelowOne)
{
    for (const auto &[stored, shown] : {std::pair{"0", true}, std::pair{"1", false}, std::pair{"0.5", true}}) {
        SCOPED_TRACE(stored);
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
        box->click();
        d->findChild<QAbstractButton *>("Command1")->click();
        settle();
        EXPECT_EQ(setting("Help", "Showhints"), "1") << "unticked: no hints at the next start";
    }
}

// --- About box -------------------------------------------------------------------------------

class AboutTest : public HelpWindowFixture
{
protected:
    QLabel *version(int i) { return child<QLabel>("about", QStringLiteral("Label1(%1)").arg(i)); }
};

TEST_F(AboutTest, PictureAndShadowedVersion)
{
    choose("mnuaboot");
    QWidget *d = topLevel("about");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().isEmpty());
    EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint) << "no caption and no window menu";
    EXPECT_NE(d->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(main().isEnabled());
    auto *picture = child<QLabel>("about", "Image1");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
    for (int i : {0, 1}) {
        EXPECT_EQ(version(i)->text(), "version 2.53");
        EXPECT_EQ(version(i)->font().family(), "Arial");
        EXPECT_EQ(version(i)->font().pointSize(), 24);
        EXPECT_TRUE(version(i)->font().bold());
        EXPECT_FALSE(version(i)->autoFillBackground()) << "the picture or form shows through";
    }
    EXPECT_EQ(version(1)->geometry(), version(0)->geometry().translated(4, 4)) << "60 twips right and down";
    const QColor green = version(0)->palette().color(QPalette::WindowText);
    const QColor grey = version(1)->palette().color(QPalette::WindowText);
    EXPECT_TRUE(green.green() > 100 && green.red() < 60 && green.blue() < 60) << green.name().toStdString();
    EXPECT_TRUE(grey.red() == grey.green() && grey.green() == grey.blue() && grey.red() > 150) << grey.name().toStdString();
    const QWidget *parent = version(0)->parentWidget();
    EXPECT_GT(parent->children().indexOf(version(0)), parent->children().indexOf(version(1))) << "green over grey";
    EXPECT_LE((d->geometry().center() - main().geometry().center()).manhattanLength(), 2) << "centred on the main window";
}

TEST_F(AboutTest, ClosesByOkEscOrAsSoonAsItIsLeft)
{
    TextEditor *ed = openDocument("x");
    main().toolViews().ShowToolBoxView();
    struct Way
    {
        const char *name;
        std::function<void(QWidget *)> leave;
        bool focusBack;
    };
    const Way ways[] = {
        {"OK", [this](QWidget *) { child("about", "Command1")->click(); }, true},
        {"Esc", [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); }, true},
        {"main window", [this](QWidget *) { main().activateWindow(); }, true},
        {"tool box", [this](QWidget *) { main().toolViews().toolBoxWindow()->activateWindow(); }, false},
        {"another program", [](QWidget *) { QApplication::setActiveWindow(nullptr); }, false},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        choose("mnuaboot");
        QWidget *d = topLevel("about");
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(main().toolViews().toolBoxWindow()->isCovered());
        ASSERT_TRUE(waitActive(d));
        w.leave(d);
        ASSERT_TRUE(waitClosed("about"));
        settle();
        EXPECT_TRUE(main().isVisible());
        EXPECT_TRUE(main().isEnabled());
        EXPECT_FALSE(main().toolViews().toolBoxWindow()->isCovered());
        if (w.focusBack) {
            EXPECT_TRUE(waitActive(&main()));
            EXPECT_EQ(QApplication::focusWidget(), ed);
        }
    }
}

} // namespace
} // namespace tavro::test
