/*
 * Builds the modeless tag quick reference: eight fixed-pitch lists of tag lines, one shown at a
 * time in a stacked widget and picked by radio options. Clicking a line or moving onto it stores
 * its help key, cut from the line by TagReferenceKey, in the hidden label m_key. A double-click or
 * Enter then hands that key to TagHelp::ShowTagHelp, which opens the matching topic or, for an
 * empty or unmatched key, the contents page. The label's text is the only state that remember and
 * openHelp share. List index, caption index and button id are the same number throughout.
 */
#include "TagReferenceDialog.h"

#include "workspace/Application.h"
#include "workspace/SettingsKeys.h"
#include "help/HelpWindows.h"
#include "help/TagHelp.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavro {

// Built once, on the first call, as a function-local static, and returned by reference. The outer
// index is the list index used by the option buttons and the captions. The blanks inside each line
// are part of the layout, since the dialog measures the lines to size itself.
const QList<QStringList> &TagReferenceLists()
{
    // Fixed-width lines: the opening form from the first column (attributes and list items two
    // blanks in), the closing form about the 20th, the description about the 35th. A blank inside
    // quotes or after "=" marks where a value goes.
    static const QList<QStringList> lists = {
    {
        "<B>                </B>           Text Bold",
        "<I>                </I>           Text Italics",
        "<U>                </U>           Text Underline",
        "<S>                </S>           Text Strikethrough",
        "<BLINK>            </BLINK>       Text Blink",
        "<BR>                              Line Break",
        "<WBR>                             Word Break",
        "<NOBR>                            No Break",
        "<H1>               </H1>          Largest Header Size",
        "<H2>               </H2>          Set Header Size 2",
        "<H3>               </H3>          Set Header Size 3",
        "<H4>               </H4>          Set Header Size 4",
        "<H5>               </H5>          Set Header Size 5",
        "<H6>               </H6>          Smallest Header Size",
        "<P>                </P>           Begin Paragraph",
        "<P ALIGN= >        </P>           Begin Paragraph",
        "<CENTER>           </CENTER>      Center",
        "<PRE>              </PRE>         Pre-formatted (fixed-width)",
        "<TT>               </TT>          Typewriter (fixed-width)",
        "<BLOCKQUOTE>       </BLOCKQUOTE>  Block Quote",
        "<BASEFONT SIZE=    >              Set Base Font Size",
        "<FONT SIZE= >      </FONT>        Set Font Size",
        "<FONT COLOR= >     </FONT>        Set Font Color",
        "<FONT FACE= >      </FONT>        Font Name",
        "<BIG>              </BIG>         Big text",
        "<SMALL>            </SMALL>       Small text",
        "<SUP>              </SUP>         Superscript",
        "<SUB>              </SUB>         Subscript",
        "<STRONG>           </STRONG>      Text Bold",
        "<CITE>             </CITE>        Text Italics",
        "<EM>               </EM>          Text Italics",
        "<SAMP>             </SAMP>        Sample Text",
        "<DFN>              </DFN>         Definition",
        "<KBD>              </KBD>         Keyboard",
        "<LISTING>          </LISTING>     Listing",
        "<ADDRESS>          </ADDRESS>     Address Information",
    },
    {
        "<HTML>            </HTML>         Identifies HTML",
        "<!--              -->             Comment",
        "<HEAD>            </HEAD>         Document Header",
        "<TITLE>           </TITLE>        Title",
        "<BODY>            </BODY>         Document Body",
        "<BODY BACKGROUND=\"#\"            Set Background image",
        "<BODY BGCOLOR=\"#\"               Set Background color",
        "<BODY TEXT=\"#\"                  Set Text color",
        "<BODY LINK=\"#\"                  Set Link color",
        "<BODY ALINK=\"#\"                 Set Active Link color",
        "<BODY VLINK=\"#\"                 Set Visited Link color",
        "<BODY BGSOUND=\" \"               Background Sound",
        "<BODY BGPROPERTIES=FIXED        Watermark",
        "<BODY LEFTMARGIN=x              Left Margin",
        "<BODY TOPMARGIN=x               Top Margin",
    },
    {
        "<IMG SRC=\"      \">              Set Image",
        "<IMG ALT=\"      \"               Alternate Text",
        "<IMG BORDER=\"                    Border size",
        "<IMG HSPACE=                      Set Text Wrap",
        "<IMG VSPACE=                      Set Text Wrap",
        "<IMG HEIGHT=                      Set Image Height",
        "<IMG WIDTH=                       Set Image Width",
        "<IMG LOWSRC=                      Low-res alt. image",
        "<IMG ISMAP=                       Image Mapped to Links",
        "<IMG USEMAP=                      Client side image Map",
        "  ALIGN=TOP                       Align to top of line",
        "  ALIGN=MIDDLE                    Align to Middle",
        "  ALIGN=BOTTOM                    Align to bottom of line",
        "  ALIGN=ABSTOP                    Align to top of line",
        "  ALIGN=ABSMIDDLE                 Align to Middle",
        "  ALIGN=ABSBOTTOM                 Align to bottom of line",
        "<IMG DYNSRC=                      Animation file URL",
        "<IMG LOOP=                        # of times to play file",
        "<IMG START=                       When to begin play",
        "<IMG CONTROLS                     Show movie controls",
    },
    {
        "<UL>              </UL>           Bulleted List",
        "<UL TYPE=CIRCLE                   Use Circular Bullets",
        "<UL TYPE=SQUARE                   Use Square Bullets",
        "<UL TYPE=DISC                     Use Disc Bullets",
        "  <LI>                            List Item",
        "<OL>              </OL>           Numbered List",
        "<OL TYPE=1                        Normal Numbering",
        "<OL TYPE=a                        Lowercase Letters",
        "<OL TYPE=A                        Capital Letters",
        "<OL TYPE=i                        Index Numerals",
        "<OL TYPE=I                        Roman Numerals",
        "<OL START=                        Starting Number",
        "  <LI>                            List Item",
        "<DL>              </DL>           Definition List",
        "  <DT>                            Defined Term",
        "  <DD>                            Definition",
        "<DIR>             </DIR>          Bulleted List",
        "  <LI>                            List Item",
        "<MENU>            </MENU>         Bulleted List",
        "  <LI>                            List Item",
    },
    {
        "<TABLE>           </TABLE>        Table",
        "<TABLE BORDER=                    Border Size",
        "<TABLE CELLPADDING=               Data Margins",
        "<TABLE CELLSPACING=               Space Between Cells",
        "<TABLE WIDTH=                     Set Table Width",
        "<TR>              </TR>           Define Table Row",
        "<TH>              </TH>           Table header",
        "<TD>              </TD>           Table Data",
        "  NOWRAP                          Don't allow multiline data",
        "  COLSPAN                         Span columns",
        "  ROWSPAN                         Span Rows",
        "  ALIGN=                          Sets Horizontal data alignment",
        "  VALIGN=                         Sets Vertical data alignment",
        "<CAPTION>         </CAPTION>      Table Caption",
    },
    {
        "<META>                            Meta Elements",
        "<FRAMESET>        </FRAMESET>     Setup Frames",
        "<NOFRAMES>        </NOFRAMES>     Non-frame info",
        "<FRAME SRC=                       URL to place in frame",
        "<MARQUEE>          </MARQUEE>     Moving marquee text",
    },
    {
        "<HR>                              Horizontal Rule (Line)",
        "<HR NOSHADE                       No Line Shading",
        "<HR SIZE=                         Set Line Size",
        "<HR WIDTH=                        Set Line Width",
        "  ALIGN=LEFT                      Left Alignment ",
        "  ALIGN=CENTER                    Center Alignment ",
        "  ALIGN=RIGHT                     Right Alignment ",
    },
    {
        "<INPUT>                           Form Input Control",
        "<INPUT NAME=\"              \"           Set Name",
        "  ALIGN                           Alignment ",
        "<INPUT CHECKED                    Returns value of control",
        "<INPUT SIZE=\"        \"          Set Size",
        "<INPUT TYPE=CHECKBOX              Checkbox Control",
        "<INPUT TYPE=HIDDEN                Hidden Control",
        "<INPUT TYPE=IMAGE                 Image Control",
        "<INPUT TYPE=PASSWORD              Password Control",
        "<INPUT TYPE=RADIO                 Radio Button",
        "<INPUT TYPE=RESET                 Reset Button",
        "<INPUT TYPE=SUBMIT                Submit Button",
        "<INPUT TYPE=TEXT                  Text Control",
        "<SELECT>             </SELECT>    ",
        "<SELECT NAME=\"      \"           Set Name",
        "<SELECT SIZE                      Set Visible Number",
        "  <OPTION>                        Set Options",
        "<TEXTAREA>           </TEXTAREA>  Text Area",
        "<TEXTAREA NAME=\"    \"           Set Name",
        "<TEXTAREA ROWS                    Set # of Rows",
        "<TEXTAREA COLS                    Set # of Columns",
    },
    };
    return lists;
}

// Captions in list index order, which is not the order they appear on screen; the grid places them
// through placeOf in the constructor.
const QStringList &TagReferenceCategories()
{
    static const QStringList captions = {"Text Formatting", "Document ", "Images", "Lists",
                                         "Tables",          "Misc.",     "Lines",  "Form Items"};
    return captions;
}

// The key ends with the first stop character, which is kept. For example, "<P ALIGN= >        </P>
// ..." has a blank at index 2, so mid(0, 3) gives "<P ". TagHelp then simplifies that to "<P" and
// matches the "<P" entry, after "<PRE" fails. For "  ALIGN=TOP ...", start is 2 and "=" is at 7,
// so the key is "ALIGN=".
QString TagReferenceKey(const QString &line)
{
    // Only spaces are skipped here, which is enough because the reference lines hold no tabs.
    qsizetype start = 0;
    while (start < line.size() && line[start] == u' ')
        ++start;
    for (qsizetype i = start; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'>' || c == u' ' || c == u'=')
            return line.mid(start, i - start + 1);
    }
    // A line with no ">", blank or "=" after its indent is returned whole from its first
    // non-blank. An all-blank line gives an empty key, and ShowTagHelp turns an empty key into the
    // contents page.
    return line.mid(start);
}

// The window position is stored under the two TagReference settings keys. closesWhenLeft makes the
// window go away when another of the program's windows takes over.
TagReferenceDialog::TagReferenceDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Tags  - Quick Reference"),
                  {.placement = Placement::Stored,
                   .modality = Modality::Modeless,
                   .closesWhenLeft = true,
                   .coversToolBox = false,
                   .topKey = SettingsKeys::TagReferenceTop,
                   .leftKey = SettingsKeys::TagReferenceLeft})
{
    // A fixed-pitch font keeps the opening, closing and description columns aligned. The Monospace
    // hint steers font matching toward some fixed-pitch face if Courier New is missing.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSizeF(8.25);

    m_stack = new QStackedWidget(this);
    const QList<QStringList> &lists = TagReferenceLists();
    int widest = 0;
    // The loop runs kListCount + 1 times to match the size of m_lists. The last pass makes the
    // spare list, which gets the same signals and filter but is never added to the stack.
    for (int i = 0; i <= kListCount; ++i) {
        auto *list = new QListWidget(this);
        list->setObjectName(QStringLiteral("List1(%1)").arg(i));
        list->setAccessibleName(QStringLiteral("Tags"));
        list->setFont(fixed);
        if (i < kListCount) {
            list->addItems(lists[i]);
            // The width is measured over every line of every list, so the stack fits the longest
            // line of any category.
            for (const QString &line : lists[i])
                widest = std::max(widest, list->fontMetrics().horizontalAdvance(line));
            m_stack->addWidget(list);
        } else {
            list->hide(); // a spare list that is never filled nor shown
        }
        // Both mouse clicks and keyboard moves of the current item update the key, so m_key always
        // follows the line last selected.
        connect(list, &QListWidget::itemClicked, this, &TagReferenceDialog::remember);
        connect(list, &QListWidget::currentItemChanged, this, &TagReferenceDialog::remember);
        // The item passed on is remembered again in openHelp, so a double-click works even if the
        // key still holds another line.
        connect(list, &QListWidget::itemDoubleClicked, this, &TagReferenceDialog::openHelp);
        // Installing the filter lets the dialog see each key press before the list handles it.
        list->installEventFilter(this); // Enter opens the line's help as a double-click does
        m_lists[i] = list;
    }
    // The size is fixed so that switching categories never resizes the window. About 14 rows of
    // text are visible, and the longer lists scroll.
    m_stack->setFixedSize(widest + 40, m_lists[0]->fontMetrics().height() * 14 + 8);

    // Two rows of options, in the order the user finds them, not in index order.
    auto *options = new QGridLayout;
    auto *group = new QButtonGroup(this);
    // placeOf[i] is {row, column} for list i. For example, "Document " (index 1) sits at row 1,
    // column 0, under "Text Formatting", and "Lines" (index 6) sits at row 1, column 1.
    const int placeOf[kListCount][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {1, 1}, {1, 2}};
    for (int i = 0; i < kListCount; ++i) {
        auto *option = new QRadioButton(TagReferenceCategories()[i], this);
        option->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        // Only the first option starts checked, matching the showList(0) call below.
        option->setChecked(i == 0);
        // Button ids equal list indexes, so idClicked passes the list index straight to showList.
        group->addButton(option, i);
        options->addWidget(option, placeOf[i][0], placeOf[i][1]);
    }
    connect(group, &QButtonGroup::idClicked, this, &TagReferenceDialog::showList);

    auto *hint = new QLabel(QStringLiteral("Double click on item to bring up help topic"), this);
    hint->setObjectName(QStringLiteral("Label2"));
    // Hidden: the label only carries the key from remember to openHelp.
    m_key = new QLabel(this);
    m_key->setObjectName(QStringLiteral("Label1"));
    m_key->hide();

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    // With auto-default off, Enter neither clicks OK while it has focus nor makes it the dialog's
    // default. Enter in a list is therefore left to the event filter.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TagReferenceDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_stack);
    layout->addLayout(options);
    layout->addLayout(bottom);

    // This shows list 0 to agree with the option checked at start-up.
    showList(0);
    // The help window taking over closes the reference too, not only the program's own windows.
    HelpWindows::closeWhenOtherWindowTakesOver(*this);
}

// Focus goes to the shown list, so the arrow keys and Enter work as soon as the window opens.
void TagReferenceDialog::opened()
{
    m_stack->currentWidget()->setFocus();
}

// Ids outside 0..kListCount-1 are ignored, so the spare list can never be made current.
void TagReferenceDialog::showList(int index)
{
    if (index < 0 || index >= kListCount)
        return;
    m_stack->setCurrentWidget(m_lists[index]);
}

// Return or Enter with no modifier opens the current line's help. KeypadModifier is masked out so
// that the numeric-pad Enter counts too. The key is consumed even when no item is current, so it
// never falls through to the dialog. Every other event goes to DialogFrame.
bool TagReferenceDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *list = qobject_cast<QListWidget *>(watched);
        if (list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (list->currentItem())
                openHelp(list->currentItem());
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

// The item is remembered first, so the key always belongs to the item being opened. A line whose
// key matches no tag, such as "  NOWRAP ...", opens the contents page.
void TagReferenceDialog::openHelp(const QListWidgetItem *item)
{
    remember(item);
    TagHelp::ShowTagHelp(app(), m_key->text());
}

// A null item, as currentItemChanged sends when the current item goes away, leaves the previous
// key in place.
void TagReferenceDialog::remember(const QListWidgetItem *item)
{
    if (item)
        m_key->setText(TagReferenceKey(item->text()));
}

} // namespace tavro
