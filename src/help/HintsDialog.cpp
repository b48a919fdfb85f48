/*
 * Builds the Helpful Hints dialog: a list of topic names on the left picks one of a stack of
 * panels on the right, with previous and next buttons, a "Show on Startup" check box and OK. The
 * topics come from a static table whose order sets both the list row and the panel index, so row i
 * always shows panel i. Each panel is assembled from paragraphs, an optional picture widget and a
 * "Try it" row. prepare() reads the startup setting and opens at a random topic; closing() writes
 * the check box back, whether the dialog was accepted or not.
 */
#include "HintsDialog.h"

#include "workspace/Application.h"
#include "workspace/SettingsKeys.h"
#include "platform/NumberText.h"
#include "platform/PaletteColours.h"
#include "platform/PaletteIcons.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavro {

namespace {

using Picture = HintTopic::Picture;

/// Rich text for a caption: "&&" as "&", a single "&" underlining the next letter, blanks kept.
QString captionHtml(const QString &caption)
{
    // Walks the caption one character at a time. "&&" yields a plain "&", "&F" yields an
    // underlined F, and a trailing lone "&" is dropped. For example, "&File + Browse" becomes
    // <u>F</u>ile + Browse.
    QString html;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        QChar c = caption[i];
        bool underline = false;
        // On "&&" the second ampersand is taken as the character and underline stays false, so it
        // is shown literally.
        if (c == u'&' && i + 1 < caption.size()) {
            c = caption[++i];
            underline = c != u'&';
        } else if (c == u'&') {
            continue;
        }
        // Each character is escaped on its own, so captions holding "<", ">" or "&" show as text
        // rather than markup.
        const QString escaped = QString(c).toHtmlEscaped();
        html += underline ? QStringLiteral("<u>") + escaped + QStringLiteral("</u>") : escaped;
    }
    // pre-wrap keeps runs of blanks, which HTML would otherwise collapse. A try-it line such as
    // "F12  Insert selected     " depends on this for its spacing.
    return QStringLiteral("<span style=\"white-space:pre-wrap\">") + html + QStringLiteral("</span>");
}

// Plain text is forced because the hints quote tags such as <B> and <PRE>, which a label left to
// guess the format could take as markup.
QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Rich text is set explicitly because captionHtml returns markup for the underlines and spacing.
QLabel *captionLabel(const QString &caption, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(captionHtml(caption), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

// The caption as a reader sees it, with the markers removed: each "&" is skipped and the next
// character is kept as it is. For example, "Quick Cut && Paste" gives "Quick Cut & Paste" and
// "&Tag + Format" gives "Tag + Format".
QString CaptionShownText(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // A lone "&" at the end has no character to keep, so the loop stops without adding
            // anything.
            if (++i >= caption.size())
                break;
        }
        shown += caption[i];
    }
    return shown;
}

// The table is built once, on the first call, and shared. Its order fixes the list rows, the panel
// indices and the "Panel3D1(n)" object names. Titles and try-it lines are captions with "&"
// markers, so a literal ampersand in them is written "&&".
const std::vector<HintTopic> &HintTopics()
{
    static const std::vector<HintTopic> topics = {
        {"Quick Help on Tags", "Quick Help with Tags", {"Highlight + F1"},
         {"Not sure what a tag does? Highlight it in the document and press F1: the help opens at "
          "the description of that tag."},
         Picture::BoldExample,
         {"Highlight the tag only, here the <B>, not the text around it."}},
        {"HTML Tutorial", "HTML Tutorial", {"Choose \"Tutorial\" from the contents page of the help file"},
         {"New to HTML? The help file holds a short tutorial that builds a first page step by step, "
          "from the first tag to links and pictures.",
          "You find it in the help file under \"Getting Started\"."}},
        {"Custom Tool", "Custom Tool", {"F12  Insert selected     ", "F11  Edit or Select new"},
         {"The custom tool keeps texts you write again and again, such as a page footer, your "
          "address or a set of tags, and puts them into the document with one key.",
          "F12 inserts the selected item. F11 opens the tool to edit the items or to select "
          "another one."}},
        {"Converting Special Characters", "Special Character Tool", {"F2   or    Highlight + F2"},
         {"Characters such as \u00A9, \u00E9 or < need codes of their own in HTML.",
          "Press F2 to convert a character as you type it, or highlight text that holds special "
          "characters and press F2 to convert them all to their codes."}},
        {"Browsing HTML files", "Browsing Files", {"&File + Browse"},
         {"The browse tool looks into your files without opening them: preview a page, delete a "
          "file you no longer need, or copy a piece of another page into your document."}},
        {"Pre-formatted text", "Preformatted text", {"&Tag + Format + Pre-formatted"},
         {"A browser joins lines and runs of blanks into one flowing paragraph. Text between <PRE> "
          "and </PRE> keeps its line breaks and spacing and is shown in a fixed-width font, which "
          "suits lists of figures and program listings."}},
        {"Quick Headers", "Creating Headers", {"Shift + F1...F6"},
         {"Highlight a line of text and press Shift with one of F1 to F6: the text becomes a header "
          "of that size, from the largest, <H1>, to the smallest, <H6>."}},
        {"Checking HTML Tags", "Checking Tag Matches", {"F9"},
         {"A tag that is opened and never closed can spoil the rest of a page. The tag pair check "
          "goes through the document and reports such tags, for example a <B> without its </B>."}},
        {"Drag and Drop text editing", "Drag && Drop Editing", {"Highlight text + Drag and Drop"},
         {"Text can be moved with the mouse: highlight it, drag it to its new place and let go of "
          "the mouse button."}},
        {"Quick Cut and Paste", "Quick Cut && Paste", {"Right Mouse Button in Document"},
         {"Click the right mouse button in a document: a small menu offers Cut, Copy and Paste "
          "right where you are working, without a trip to the Edit menu."},
         Picture::PopupMenu},
        {"Frames Tool", "Creating Frames", {"CTRL + F"},
         {"The frames tool lays out a frame set for you: drag the dividers to split the page into "
          "columns and rows, give each frame its name, and the finished frame set goes into the "
          "document."}},
        {"Auto Save", "Saving Preview Files", {"Preferences + Use Temporary File"},
         {"The browser shows what is saved in a file. Tavro-32 can save your document before "
          "previewing it, or write a temporary file for the browser and leave your document as it "
          "is until you save it yourself."}},
        {"Writing in small letters", "Lowercase Tags", {"F6 + HTML + Lowercase"},
         {"Tags can be written in small letters, <b> instead of <B>. Browsers read both alike: "
          "which one you use is a matter of taste only."}},
        {"Bold, Italic, and Center", "Double method tags", {"F6 + HTML"},
         {"Bold, italic and centring can each be written two ways: <B> or <STRONG>, <I> or <EM>, "
          "<CENTER> or <P ALIGN=CENTER>.",
          "Choose between the standard and the enhanced tags in the preferences; the menus and the "
          "tool buttons write the ones you chose."}},
        {"Reverting to last saved", "Revert Feature", {"&File + Revert"},
         {"Revert throws away every change made since the document was last saved and brings back "
          "the saved file.",
          "It is only available when the document has changed."}},
        {"Using Template Files", "Templates", {},
         {"A template is a page to start new documents from. There are three ways to use one:"},
         Picture::TemplateWays},
        {"Shortcut Keys", "Shortcut Keys", {},
         {"A few keys save a lot of typing:"},
         Picture::ShortcutKeys,
         {"A better list is in the help file under \"Short-cut Keystrokes\""}},
        {"Opening Screen", "Opening Screen", {"F6 + General + \"Show Startup Screen\""},
         {"The opening screen shown while Tavro-32 starts can be switched off in the preferences; "
          "the program then opens straight into its main window."}},
        {"Preview Button", "Launch Browser Button", {},
         {"The first button of the tool bar, or the bottom button of the tool box, launches the "
          "browser with your document."},
         Picture::LaunchButton,
         {"The button shows the icon of the browser chosen in the preferences, so you can see at a "
          "glance which one it starts."}},
        {"Viewing Images", "Viewing Images", {},
         {"Keep your pages and their images in the same folder. The image tags then need no path, "
          "the browser finds the pictures in the preview, and pages and pictures move to the web "
          "server together."}},
        {"Tool Bar Options", "Tool Bars", {"Window + Tool View"},
         {"Choose the tools that suit the way you work: the basic tool bar, the extended tool bar, "
          "the floating tool box, or no tools at all for the most room to write."}},
    };
    // The reference stays valid for the life of the program, because the vector is a
    // function-local static.
    return topics;
}

// Builds every panel up front, then fixes the panel area at the size of the largest one, so that
// switching topics never resizes the dialog.
HintsDialog::HintsDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Helpful Hints"), {})
{
    m_topics = new QListWidget(this);
    m_topics->setObjectName(QStringLiteral("List1"));
    m_topics->setAccessibleName(QStringLiteral("Hints"));
    m_panels = new QStackedWidget(this);
    // Rows and panels are added in the same order. The row-changed handler and selectTopic() rely
    // on this one-to-one index match.
    const std::vector<HintTopic> &topics = HintTopics();
    for (int i = 0; i < static_cast<int>(topics.size()); ++i) {
        m_topics->addItem(topics[i].listText);
        m_panels->addWidget(makePanel(i, topics[i]));
    }
    // The list is as wide as its widest entry plus 24 pixels of slack, so no topic name is cut
    // off.
    m_topics->setFixedWidth(m_topics->sizeHintForColumn(0) + 24);
    // Room for the largest panel in the user's font, so that no line of a hint is cut.
    int width = 340;
    for (int i = 0; i < m_panels->count(); ++i)
        width = std::max(width, m_panels->widget(i)->minimumSizeHint().width());
    int height = 270;
    for (int i = 0; i < m_panels->count(); ++i) {
        QWidget *panel = m_panels->widget(i);
        // Word-wrapped labels report height for width, so the height is measured at the width just
        // chosen rather than at each panel's own preferred width.
        height = std::max(height, panel->hasHeightForWidth() ? panel->heightForWidth(width) : panel->sizeHint().height());
    }
    m_panels->setFixedSize(width, height);
    // A row of -1, meaning no current item, is ignored so the stack keeps its page.
    connect(m_topics, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_panels->setCurrentIndex(row);
    });

    // Its checked state is set in prepare(), not here.
    m_onStartup = new QCheckBox(QStringLiteral("Show on Startup"), this);
    m_onStartup->setObjectName(QStringLiteral("startip"));

    // The arrow buttons have no text, so the tooltip also serves as the accessible name.
    const auto pictureButton = [this](const char *name, QStyle::StandardPixmap arrow, const QString &tip) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(arrow));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        return button;
    };
    QToolButton *previousButton = pictureButton("Command3D2", QStyle::SP_ArrowLeft, QStringLiteral("Previous hint"));
    QToolButton *nextButton = pictureButton("Command3D1", QStyle::SP_ArrowRight, QStringLiteral("Next hint"));
    // Both directions wrap around the ends of the list; see previous() and next().
    connect(previousButton, &QToolButton::clicked, this, &HintsDialog::previous);
    connect(nextButton, &QToolButton::clicked, this, &HintsDialog::next);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    // Accepting leads to closing(), which saves the check box. Any other way of closing saves it
    // too, because closing() ignores the result.
    connect(ok, &QPushButton::clicked, this, &HintsDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(m_topics);
    // The stretch gives any spare width in the top row to the panels.
    top->addWidget(m_panels, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_onStartup);
    bottom->addStretch(1);
    bottom->addWidget(previousButton);
    bottom->addWidget(nextButton);
    bottom->addSpacing(12);
    bottom->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

// The index is used only in the object name, so each panel can be found by the topic position it
// shows.
QWidget *HintsDialog::makePanel(int index, const HintTopic &topic)
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3D1(%1)").arg(index));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *layout = new QVBoxLayout(panel);

    QLabel *title = captionLabel(topic.title, QStringLiteral("title"), panel);
    QFont big = title->font();
    // The title is 1.6 times the label's normal point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    // Blue, as light or dark as the theme needs for it to read.
    PaletteColours::follow(title, [title] {
        QPalette p;
        p.setColor(QPalette::WindowText,
                   PaletteColours::readable(QColor(0x00, 0x00, 0xC0), title->palette().color(QPalette::Window)));
        title->setPalette(p);
    });
    layout->addWidget(title);
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    // The order of the panel is: paragraphs before the picture, the centred picture, paragraphs
    // after it, then a stretch that pushes the try-it row to the bottom.
    for (const QString &text : topic.before)
        layout->addWidget(paragraph(text, panel));
    // makePicture() returns null for Picture::None, so topics without a picture get no empty gap.
    if (QWidget *picture = makePicture(topic.picture)) {
        // Pictures are created without a parent, so the panel takes ownership here.
        picture->setParent(panel);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
    }
    for (const QString &text : topic.after)
        layout->addWidget(paragraph(text, panel));
    layout->addStretch(1);

    // Topics with an empty tryIt list, such as "Using Template Files", get no try-it row.
    if (!topic.tryIt.isEmpty()) {
        auto *tryRow = new QGridLayout;
        auto *label = new QLabel(QStringLiteral("Try it :"), panel);
        label->setObjectName(QStringLiteral("tryLabel"));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        // The label sits in row 0 and is aligned to the top, so it stays beside the first line
        // when there are several, as in "Custom Tool".
        tryRow->addWidget(label, 0, 0, Qt::AlignTop);
        for (int i = 0; i < topic.tryIt.size(); ++i) {
            QLabel *how = captionLabel(topic.tryIt[i], QStringLiteral("tryIt"), panel);
            how->setWordWrap(true);
            tryRow->addWidget(how, i, 1);
        }
        // Only column 1 stretches, so the "Try it :" label keeps its natural width.
        tryRow->setColumnStretch(1, 1);
        layout->addLayout(tryRow);
    }
    return panel;
}

// Returns a new widget without a parent, or null. The caller must parent it.
QWidget *HintsDialog::makePicture(HintTopic::Picture picture)
{
    switch (picture) {
    case Picture::None:
        return nullptr;
    case Picture::BoldExample: {
        // The tag highlighted as the user would select it before pressing F1.
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setSpacing(0);
        QFont fixed(QStringLiteral("Courier New"));
        fixed.setStyleHint(QFont::Monospace);
        fixed.setBold(true);
        // Only the middle part, "<B>", is painted with the highlight, showing that just the tag is
        // selected.
        const char *const parts[] = {"THIS IS", "<B>", "BOLD.</B>"};
        for (int i = 0; i < 3; ++i) {
            auto *label = new QLabel(QString::fromLatin1(parts[i]), row);
            label->setObjectName(QStringLiteral("example(%1)").arg(i));
            label->setTextFormat(Qt::PlainText);
            label->setFont(fixed);
            if (i == 1) {
                label->setAutoFillBackground(true);
                PaletteColours::follow(label, [label] {
                    // Colours are taken from the Active group, so the example looks selected even
                    // while the dialog is not the active window.
                    const QPalette theme = label->parentWidget()->palette();
                    QPalette pal;
                    pal.setColor(QPalette::Window, theme.color(QPalette::Active, QPalette::Highlight));
                    pal.setColor(QPalette::WindowText, theme.color(QPalette::Active, QPalette::HighlightedText));
                    label->setPalette(pal);
                });
            }
            layout->addWidget(label);
            // Layout spacing is 0, so one space of the label's font is added after "THIS IS". The
            // tag and "BOLD." still touch, as they would in the document.
            if (i == 0)
                layout->addSpacing(label->fontMetrics().horizontalAdvance(u' '));
        }
        return row;
    }
    case Picture::PopupMenu: {
        // A picture of the document's right-button menu, its first item under the mouse.
        auto *menu = new QFrame;
        menu->setObjectName(QStringLiteral("menuPicture"));
        menu->setFrameStyle(QFrame::Box | QFrame::Plain);
        menu->setAutoFillBackground(true);
        menu->setBackgroundRole(QPalette::Base);
        auto *layout = new QVBoxLayout(menu);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(0);
        const std::pair<const char *, const char *> items[] = {
            {"Cut", "cut"}, {"Copy", "copy"}, {"Paste", "paste"}};
        // Only the first item is drawn highlighted, as if under the mouse.
        bool first = true;
        for (const auto &[text, icon] : items) {
            auto *item = new QWidget(menu);
            auto *row = new QHBoxLayout(item);
            // The wider right margin leaves room past the caption, as a real menu does.
            row->setContentsMargins(4, 2, 24, 2);
            auto *picture = new QLabel(item);
            PaletteColours::follow(picture, [picture, name = QString::fromLatin1(icon)] {
                picture->setPixmap(PaletteIcons::icon(name).pixmap(16, 16));
            });
            auto *caption = new QLabel(QString::fromLatin1(text), item);
            row->addWidget(picture);
            row->addWidget(caption, 1);
            if (first) {
                item->setAutoFillBackground(true);
                item->setBackgroundRole(QPalette::Highlight);
                caption->setForegroundRole(QPalette::HighlightedText);
                first = false;
            }
            layout->addWidget(item);
        }
        return menu;
    }
    case Picture::LaunchButton: {
        // The launch button as it looks now, with the chosen browser's icon.
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("launchPicture"));
        // The icon is read when the panel is built, so it matches the browser chosen in the
        // preferences at that time.
        button->setIcon(workspace().launchIcon());
        button->setIconSize(QSize(32, 32));
        button->setFocusPolicy(Qt::NoFocus);
        // The button is only a picture: it takes no focus and lets mouse clicks pass through.
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        return button;
    }
    case Picture::TemplateWays: {
        auto *ways = new QWidget;
        auto *layout = new QVBoxLayout(ways);
        layout->setContentsMargins(8, 0, 0, 0);
        for (const char *way : {"1)  Press Template button in the new document box",
                                "2)  Set a default template for all documents in preferences",
                                "3)  Open a template from the \"open file\" box"}) {
            QLabel *label = paragraph(QString::fromLatin1(way), ways);
            // Wrapping is turned off so each way stays on one line. These lines then count toward
            // the minimum width that the constructor measures.
            label->setWordWrap(false);
            layout->addWidget(label);
        }
        return ways;
    }
    case Picture::ShortcutKeys: {
        auto *keys = new QWidget;
        auto *grid = new QGridLayout(keys);
        grid->setHorizontalSpacing(16);
        const std::pair<const char *, const char *> rows[] = {{"Shift + Enter", "<BR>"},
                                                              {"Ctrl + P", "<P> or <P></P>"},
                                                              {"Ctrl + M", "Insert image"},
                                                              {"Ctrl + H", "Horizontal Rule"}};
        int r = 0;
        for (const auto &[key, meaning] : rows) {
            grid->addWidget(paragraph(QString::fromLatin1(key), keys), r, 0);
            grid->addWidget(paragraph(QString::fromLatin1(meaning), keys), r, 1);
            ++r;
        }
        return keys;
    }
    }
    // Reached only for a picture value that matches none of the cases.
    return nullptr;
}

bool HintsDialog::prepare()
{
    // A stored value below 1 ticks the box. closing() writes "0" when the box is ticked and "1"
    // when it is not, so 0 means the hints show at start-up.
    m_onStartup->setChecked(NumberText::numericValue(app().settings().ReadSetting(SettingsKeys::ShowHints)) < 1);
    // bounded(n) returns 0 to n-1. With the 21 topics of the table that is any row from 0 to 20,
    // and selectTopic() ignores anything out of range.
    selectTopic(static_cast<int>(QRandomGenerator::global()->bounded(static_cast<quint32>(m_topics->count()))));
    return true;
}

void HintsDialog::showEvent(QShowEvent *event)
{
    // Centred over the main window, a little below the middle; placed again here because the
    // panels' styles settle the final size only as the window is shown.
    if (!m_placed) {
        m_placed = true;
        // For example, with the main window at left 100 and width 800 and a dialog 500 wide, x =
        // 100 + 400 - 250 = 250. y is centred in the same way, then lowered by a further 200
        // twips.
        const QRect main = workspace().dialogParent()->geometry();
        move(main.left() + main.width() / 2 - width() / 2,
             main.top() + main.height() / 2 - height() / 2 + Twips::toPixels(200));
    }
    DialogFrame::showEvent(event);
}

void HintsDialog::opened()
{
    // With focus on the list, the arrow keys step through the topics straight away.
    m_topics->setFocus();
}

void HintsDialog::closing(int result)
{
    Q_UNUSED(result);
    // The setting is written on every close, whatever the result passed in.
    app().settings().WriteSetting(SettingsKeys::ShowHints, m_onStartup->isChecked() ? QStringLiteral("0")
                                                                                    : QStringLiteral("1"));
}

void HintsDialog::selectTopic(int index)
{
    // Out-of-range indices are ignored, which covers an empty list and a bad random pick.
    if (index < 0 || index >= m_topics->count())
        return;
    m_topics->setCurrentRow(index);
    // The panel is set directly as well: when the row does not change, no row-changed signal comes
    // to move it.
    m_panels->setCurrentIndex(index);
}

void HintsDialog::previous()
{
    const int row = m_topics->currentRow();
    // Row 0, or no row (-1), wraps to the last topic. With 21 topics, row 0 goes to row 20.
    selectTopic(row <= 0 ? m_topics->count() - 1 : row - 1);
}

void HintsDialog::next()
{
    const int row = m_topics->currentRow();
    // The last row, or no row, wraps to row 0. Any other row moves down by one, for example 5 to
    // 6.
    selectTopic(row < 0 || row >= m_topics->count() - 1 ? 0 : row + 1);
}

} // namespace tavro
