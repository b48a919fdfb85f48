/*
 * Drives the tag quick reference window "form2" and the "about" window through the running
 * application, as a user would. The reference tests check each option's list and its lines. They
 * also check that a single click shows a line's key in Label1, that a double click or Enter asks
 * help for a keyword, and that the window's position is written to the settings however it closes.
 * The about tests check the picture, the shadowed version text and each way the window closes.
 * TagReferenceKey is called directly on reference lines.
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

// --- Tag quick reference ---------------------------------------------------------------------

TEST(TagReferenceKeyTest, LineCutAfterItsFirstMark)
{
    // Each key runs from the line's first non-blank up to and including its first '>', '=' or
    // blank, so "<P ALIGN= >" gives "<P " and "  ALIGN=TOP" gives "ALIGN="; a line with none of
    // these, such as "  COLSPAN", keeps its word whole.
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
        // A real mouse press 5 pixels from the left edge, halfway down, so the option changes the
        // way a user's click would change it.
        if (auto *o = child<QRadioButton>("form2", QStringLiteral("Option1(%1)").arg(option)))
            QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(5, o->height() / 2));
    }
};

TEST_F(TagReferenceTest, EachOptionShowsItsListAlone)
{
    QWidget *d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Tags  - Quick Reference");
    // Neither window-modal nor disabling the main window: the reference can stay open while the
    // document is edited.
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
    // Runs from 7 down to 0, so every pick moves away from the option shown before; Option1(0),
    // checked at opening, is reached last.
    for (int i = 7; i >= 0; --i) {
        const Case &c = cases[i];
        pick(i);
        EXPECT_EQ(child<QRadioButton>("form2", QStringLiteral("Option1(%1)").arg(i))->text(), c.caption);
        // Nine lists are checked although only eight options exist; List1(8) must stay hidden for
        // every option and, below, empty.
        for (int j = 0; j <= 8; ++j)
            EXPECT_EQ(list(j)->isVisible(), j == i) << c.caption << ": List1(" << j << ")";
        QStringList lines;
        for (int r = 0; r < list(i)->count(); ++r)
            lines << list(i)->item(r)->text();
        ASSERT_EQ(lines.size(), c.lines) << c.caption;
        // Form Items leaves first empty; its first line is checked by column after the loop.
        if (!c.first.isEmpty()) {
            EXPECT_EQ(lines.first(), c.first) << c.caption;
        }
        EXPECT_EQ(lines.last(), c.last) << c.caption;
        EXPECT_TRUE(lines.contains(c.quoted)) << c.caption << ": " << c.quoted.toStdString();
    }
    EXPECT_EQ(list(8)->count(), 0);

    // The first form item: "<INPUT>", then its description from the description column on.
    const QString input = list(7)->item(0)->text();
    // The description column starts at index 34: "<INPUT>" is 7 characters and 27 blanks pad it
    // out.
    EXPECT_EQ(input.left(34), "<INPUT>" + QString(27, ' ')) << input.toStdString();
    EXPECT_FALSE(input.mid(34).trimmed().isEmpty()) << input.toStdString();
    // Item 13 keeps its trailing blanks; the list must not trim them.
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
    // In these cases the keyword asked is the key with a trailing blank turned into '>', the
    // comment key gets its closing "  -->", and NOWRAP and <TH> ask for "contents" instead of a
    // keyword.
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
        // Takes the first line that starts with the case's text; the loop stops once row is set.
        for (int r = 0; r < l->count() && row < 0; ++r)
            if (l->item(r)->text().startsWith(c.line))
                row = r;
        ASSERT_GE(row, 0) << c.line;
        help->asked.clear();
        clickLine(l, row);
        EXPECT_EQ(child<QLabel>("form2", "Label1")->text(), c.key) << c.line;
        EXPECT_TRUE(help->asked.isEmpty()) << "a single click only picks the line";
        // clickLine sends a click and then a double click, the order in which a real double-click
        // arrives.
        clickLine(l, row, true);
        EXPECT_EQ(help->asked, QStringList{c.asked}) << c.line;
        // Enter on the line, as the keys reach it, does the same.
        help->asked.clear();
        // Starts on a neighbouring row and moves onto the target with an arrow key, Up from row 1
        // when the target is row 0, so the current row is reached by keyboard.
        l->setCurrentRow(row == 0 ? 1 : row - 1);
        QTest::keyClick(l, row == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(l->currentRow(), row);
        // Odd options press keypad Enter and even ones Return, so both keys are covered across the
        // cases.
        QTest::keyClick(l, c.option % 2 ? Qt::Key_Enter : Qt::Key_Return, c.option % 2 ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(help->asked, QStringList{c.asked}) << c.line << ", Enter";
        // Asking for help leaves the reference open.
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
    // A document holding "x" lets the end of the test check that no key sent to the reference
    // reached the editor.
    TextEditor *ed = openDocument("x");
    QWidget helpWindow; // stands in for the help window a double-click opens
    struct Way
    {
        const char *name;
        std::function<void(QWidget *)> leave;
        // The window expected to be active once the reference has closed.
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
        // Step 0 finds nothing stored and opens at (0, 0); each later step opens where the
        // previous step moved it, e.g. step 2 expects (130, 90), set by step 1.
        const QPoint expected = step == 0 ? QPoint(0, 0) : QPoint(100 + 15 * step, 90);
        EXPECT_EQ(d->pos(), expected) << "nothing stored: the corner; else where it was left";
        // Each step moves it 15 pixels further right, so the stored value differs from the one
        // before.
        d->move(100 + 15 * (step + 1), 90);
        // The window must be active first, because two of the ways close it only by taking
        // activation away.
        ASSERT_TRUE(waitActive(d));
        w.leave(d);
        ASSERT_TRUE(waitClosed("form2"));
        // Positions are stored at 15 per pixel: step 0 moves to x 115, written as "tag left=
        // 1725", and y 90 always gives 1350.
        EXPECT_TRUE(settingsBytes().contains(QString("tag left= %1").arg((100 + 15 * (step + 1)) * 15).toUtf8()));
        EXPECT_TRUE(settingsBytes().contains("tag top= 1350"));
        EXPECT_TRUE(waitActive(w.activeAfter));
        ++step;
    }
    helpWindow.hide();

    QWidget *d = open();
    ASSERT_TRUE(waitActive(d));
    // Clearing the active window acts as a switch to another program, which must close the
    // reference too.
    QApplication::setActiveWindow(nullptr); // another program
    EXPECT_TRUE(waitClosed("form2"));
    EXPECT_EQ(QApplication::activeWindow(), nullptr) << "the program does not take the screen back";
    // The Esc press and the window switches left the document text unchanged.
    EXPECT_EQ(ed->text(), "x");
}


// --- About box -------------------------------------------------------------------------------

class AboutTest : public HelpWindowFixture
{
protected:
    // Label1(0) and Label1(1) are the two copies of the version text.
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
    // 4 pixels at 15 twips per pixel, matching the 60 twips in the message: the grey copy sits
    // below and right as a shadow.
    EXPECT_EQ(version(1)->geometry(), version(0)->geometry().translated(4, 4)) << "60 twips right and down";
    const QColor green = version(0)->palette().color(QPalette::WindowText);
    const QColor grey = version(1)->palette().color(QPalette::WindowText);
    // Colours are checked by ranges, not exact values: clearly green for the front text, a light
    // equal-channel grey for the shadow.
    EXPECT_TRUE(green.green() > 100 && green.red() < 60 && green.blue() < 60) << green.name().toStdString();
    EXPECT_TRUE(grey.red() == grey.green() && grey.green() == grey.blue() && grey.red() > 150) << grey.name().toStdString();
    const QWidget *parent = version(0)->parentWidget();
    // Among siblings a later child is painted over an earlier one, so the green label must come
    // after the grey in the children list.
    EXPECT_GT(parent->children().indexOf(version(0)), parent->children().indexOf(version(1))) << "green over grey";
    // A distance of up to 2 pixels allows for halving odd sizes.
    EXPECT_LE((d->geometry().center() - main().geometry().center()).manhattanLength(), 2) << "centred on the main window";
}

TEST_F(AboutTest, ClosesByOkEscOrAsSoonAsItIsLeft)
{
    TextEditor *ed = openDocument("x");
    // The tool box is shown so the test can check it is covered while the about window is open and
    // uncovered afterwards.
    main().toolViews().ShowToolBoxView();
    struct Way
    {
        const char *name;
        std::function<void(QWidget *)> leave;
        bool focusBack;
    };
    // Leaving for the tool box or another program closes the window too, but activation then stays
    // where it went.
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
