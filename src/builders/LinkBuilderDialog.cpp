/*
 * Builds an HTML anchor element from a link address, protocol prefix, optional target and caption,
 * shows it as the user edits, and inserts it into the active editor on OK. prepare fills the
 * caption from the editor's selection and loads the user's mail link and the saved links from
 * settings. Every change to a field runs compose, which rebuilds the sample text and repaints the
 * protocol and target boxes. accept stores the link at the top of the saved list and then inserts
 * the sample. The free functions hold the string rules, so they can be used without the dialog.
 */
#include "LinkBuilderDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "workspace/SettingsKeys.h"
#include "documents/DocumentWindow.h"
#include "platform/PaletteColours.h"
#include "platform/CommonDialogs.h"
#include "platform/HelpEngine.h"
#include "platform/TextEditor.h"
#include "tags/Insertion.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

namespace {
// Number of saved-link settings, "link 0" to "link 16"; both the read loop in prepare and
// LinkListAfter are bounded by it.
constexpr int kSavedLinks = 17;
const QString kNone = QStringLiteral("(none)");
const QString kLinks = QString::fromLatin1(SettingsKeys::LinksSection);

// linkKey(3) gives "link 3", the settings key for the fourth saved link.
QString linkKey(int i) { return QStringLiteral("link %1").arg(i); }
/// "(none)" chosen from the list, or an emptied box, adds no target.
bool hasTarget(const QString &target) { return !target.trimmed().isEmpty() && target != kNone; }
} // namespace

const QStringList &LinkProtocols()
{
    // The empty first entry lets the protocol box add nothing. LinkFromSelection skips it, since
    // an empty prefix would match any text.
    static const QStringList protocols = {QString(),      QStringLiteral("http://"),  QStringLiteral("ftp://"),
                                          QStringLiteral("mailto:"), QStringLiteral("telnet://"),
                                          QStringLiteral("gopher://"), QStringLiteral("nntp://"),
                                          QStringLiteral("newsrc:"),  QStringLiteral("news:"),
                                          QStringLiteral("wais://")};
    return protocols;
}

QString LinkSample(const QString &protocol, const QString &link, const QString &target, const QString &caption,
                   int tagCase)
{
    const bool lower = tagCase == 1;
    QString s = (lower ? QStringLiteral("<a href=\"") : QStringLiteral("<A HREF=\"")) + protocol + link + u'"';
    // A blank target or "(none)" leaves the target attribute out.
    if (hasTarget(target))
        s += (lower ? QStringLiteral(" target=\"") : QStringLiteral(" TARGET=\"")) + target + u'"';
    return s + u'>' + caption + (lower ? QStringLiteral("</a>") : QStringLiteral("</A>"));
}

QString LinkFromSelection(const QString &selection)
{
    const QString l = selection.trimmed();
    QString link;
    if (l.indexOf(u'@') >= 1 && l.indexOf(u'.') >= 1 && !l.contains(u' ') && !l.contains(u':'))
        link = QStringLiteral("mailto:") + l;
    for (const QString &prefix : LinkProtocols())
        if (!prefix.isEmpty() && l.left(prefix.size()).toLower() == prefix)
            link = l;
    return link;
}

QStringList LinkListAfter(const QStringList &saved, const QString &entry)
{
    // The entry goes first. Older values follow in order, dropping only copies of the entry and
    // empty values, and stopping once 17 are kept. The list is padded with empty strings so that
    // writing all 17 keys clears stale ones, and prepare's reader stops at the first empty value.
    QStringList out{entry};
    for (const QString &old : saved) {
        if (out.size() == kSavedLinks)
            break;
        if (old != entry && !old.isEmpty())
            out << old;
    }
    while (out.size() < kSavedLinks)
        out << QString();
    return out;
}

LinkBuilderDialog::LinkBuilderDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Link"), {})
{
    auto *layout = new QVBoxLayout(this);
    auto *urlBox = new QGroupBox(QStringLiteral("Link URL"), this);
    auto *urlGrid = new QGridLayout(urlBox);
    m_link = new QComboBox(urlBox);
    m_link->setObjectName(QStringLiteral("linkk"));
    m_link->setEditable(true);
    m_link->setInsertPolicy(QComboBox::NoInsert);
    // Every editable box turns off insertion and completion, so the list only offers choices and
    // typing never adds items.
    m_link->setCompleter(nullptr); // "index.htm" must not become a saved "index.html"
    m_link->setMinimumWidth(300);
    m_link->setAccessibleName(QStringLiteral("Link address"));
    auto *browse = new QPushButton(QStringLiteral("..."), urlBox);
    browse->setObjectName(QStringLiteral("Command3D3"));
    browse->setToolTip(QStringLiteral("Select file to link"));
    browse->setAccessibleName(QStringLiteral("Choose the file to link to"));
    browse->setFixedWidth(32);
    m_protocol = new QComboBox(urlBox);
    m_protocol->setObjectName(QStringLiteral("Combo1"));
    m_protocol->setEditable(true);
    m_protocol->setInsertPolicy(QComboBox::NoInsert);
    m_protocol->setCompleter(nullptr);
    m_protocol->addItems(LinkProtocols());
    m_protocol->setCurrentText(QString());
    m_protocol->setAccessibleName(QStringLiteral("Protocol"));
    auto *targetLabel = new QLabel(QStringLiteral("&target ="), urlBox);
    m_target = new QComboBox(urlBox);
    m_target->setObjectName(QStringLiteral("Combo3"));
    m_target->setEditable(true);
    m_target->setInsertPolicy(QComboBox::NoInsert);
    m_target->setCompleter(nullptr);
    m_target->addItems({QStringLiteral("_top"), QStringLiteral("_self"), QStringLiteral("_parent"),
                        QStringLiteral("_blank"), kNone});
    // The target starts on "(none)", so a new link gets no target attribute.
    m_target->setCurrentIndex(m_target->findText(kNone));
    // An emptied box means no target; the word only shows, so what is typed next is the target.
    m_target->lineEdit()->setPlaceholderText(kNone);
    targetLabel->setBuddy(m_target);
    urlGrid->addWidget(m_link, 0, 0, 1, 3);
    urlGrid->addWidget(browse, 0, 3);
    urlGrid->addWidget(m_protocol, 1, 0);
    urlGrid->addWidget(targetLabel, 1, 1, Qt::AlignRight);
    urlGrid->addWidget(m_target, 1, 2, 1, 2);
    layout->addWidget(urlBox);

    auto *captionBox = new QGroupBox(QStringLiteral("Caption"), this);
    auto *captionColumn = new QVBoxLayout(captionBox);
    m_caption = new QPlainTextEdit(captionBox);
    m_caption->setObjectName(QStringLiteral("capt"));
    m_caption->setFrameShape(QFrame::NoFrame);
    m_caption->setTabChangesFocus(true);
    m_caption->setFixedHeight(60);
    m_caption->setAccessibleName(QStringLiteral("Caption"));
    captionColumn->addWidget(m_caption);
    layout->addWidget(captionBox);

    m_sample = new QLabel(this);
    m_sample->setObjectName(QStringLiteral("samp"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setTextFormat(Qt::PlainText);
    m_sample->setWordWrap(true);
    m_sample->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_sample);

    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("Command3D5"));
    help->setToolTip(QStringLiteral("Help"));
    help->setFixedWidth(28);
    auto *clear = new QPushButton(QStringLiteral("Clear &All"), this);
    clear->setObjectName(QStringLiteral("Command3d4"));
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    // Only OK stays a default button, so Enter in a box accepts rather than pressing help, clear
    // or browse.
    for (QPushButton *b : {help, clear, cancel, browse})
        b->setAutoDefault(false);
    buttons->addWidget(help);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setHelp(help, QString::fromLatin1(HelpKeywords::Link));

    // Every edit to any field rebuilds the sample and repaints the boxes through compose.
    connect(m_link, &QComboBox::currentTextChanged, this, &LinkBuilderDialog::compose);
    connect(m_protocol, &QComboBox::currentTextChanged, this, &LinkBuilderDialog::compose);
    connect(m_target, &QComboBox::currentTextChanged, this, &LinkBuilderDialog::compose);
    connect(m_caption, &QPlainTextEdit::textChanged, this, &LinkBuilderDialog::compose);
    connect(browse, &QPushButton::clicked, this, &LinkBuilderDialog::chooseFile);
    connect(clear, &QPushButton::clicked, this, &LinkBuilderDialog::clearAll);
    connect(ok, &QPushButton::clicked, this, &LinkBuilderDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &LinkBuilderDialog::reject);
}

bool LinkBuilderDialog::prepare()
{
    // Returns false without filling the dialog when there is no active editor.
    TextEditor *ed = app().activeEditor();
    if (!ed)
        return false;
    const QString selection = ed->selText();
    m_caption->setPlainText(selection);

    Settings &s = app().settings();
    const QString email = s.ReadSetting(SettingsKeys::Email);
    // Item 0 is always the user's own mail link, with "unregistered" when the setting is empty or
    // "unknown". accept compares against it so this link is never saved.
    m_link->addItem(QStringLiteral("mailto:")
                    + (email.isEmpty() || email == u"unknown" ? QStringLiteral("unregistered") : email));
    // Reads the saved links in key order and stops at the first empty or "unknown" value, so a gap
    // ends the list. m_saved keeps the order that LinkListAfter expects.
    for (int i = 0; i < kSavedLinks; ++i) {
        const QString saved = s.ReadSetting(kLinks, linkKey(i));
        if (saved.isEmpty() || saved == u"unknown")
            break;
        m_saved << saved;
        m_link->addItem(saved);
    }
    // Setting the text after the items are added shows the guessed address, possibly empty,
    // instead of item 0.
    m_link->setCurrentText(LinkFromSelection(selection));
    compose();
    // The boxes' two shades come from the palette: painted again when it changes.
    PaletteColours::follow(this, [this] { paintBoxes(); });
    return true;
}

void LinkBuilderDialog::opened()
{
    // Selecting the whole guess lets the user's first keystroke replace it.
    m_link->setFocus();
    m_link->lineEdit()->selectAll();
}

QString LinkBuilderDialog::sample() const
{
    return m_sample->text();
}

void LinkBuilderDialog::compose()
{
    // compose returns early while the sample label is not yet made.
    if (!m_sample)
        return;
    m_sample->setText(LinkSample(m_protocol->currentText(), m_link->currentText(), m_target->currentText(),
                                 TextEditor::documentText(*m_caption->document()), app().TagCase));
    paintBoxes();
}

void LinkBuilderDialog::paintBoxes()
{
    // The paper of an edit box (white on a light theme) when the box adds something to the
    // element, the window's colour when it does not.
    const auto paint = [this](QComboBox *box, bool used) {
        QPalette p; // only the paper is the box's own: the rest follows the theme
        // The paper colour is read from the dialog's current palette, so the repaint set up by
        // PaletteColours::follow picks up a theme change.
        p.setColor(QPalette::Base, palette().color(used ? QPalette::Base : QPalette::Window));
        box->setPalette(p);
        if (box->lineEdit())
            box->lineEdit()->setPalette(p);
    };
    // The protocol box counts as used when it holds any text; the target box only when hasTarget
    // accepts its text.
    paint(m_protocol, !m_protocol->currentText().isEmpty());
    paint(m_target, hasTarget(m_target->currentText()));
}

void LinkBuilderDialog::chooseFile()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select file to link");
    request.filter = qtFilter(
        QStringLiteral("HTML files|*.html;*.htm;*.shtml|Image files|*.gif;*.jpg;*.png|All files (*.*)|*.*"));
    const auto chosen = app().dialogs().openFile(request);
    if (!chosen)
        return; // the link box stays as it was
    // A link relative to the document's folder; a document without a file has no folder yet.
    DocumentWindow *doc = app().activeDocument();
    QString link = QFileInfo(*chosen).fileName();
    // With no document, or an untitled one, only the file name is used. Otherwise the path is
    // relative to the document's folder: for /site/index.htm and /site/img/a.gif it is
    // "img/a.gif", and a file outside the folder gets a "../" path. Separators are then turned
    // into forward slashes.
    if (doc && doc->caption() != DocumentWindow::kUntitled)
        link = QDir(QFileInfo(doc->caption()).absolutePath()).relativeFilePath(*chosen);
    m_link->setCurrentText(QDir::fromNativeSeparators(link));
}

void LinkBuilderDialog::clearAll()
{
    m_link->setCurrentText(QString());
    m_caption->clear();
    m_protocol->setCurrentText(QString());
    // Resetting the target to "(none)" rather than to empty keeps the same starting state as the
    // constructor.
    m_target->setCurrentText(kNone);
    compose();
}

void LinkBuilderDialog::accept()
{
    // Returns at once if the dialog has already finished, so a repeated OK does not save or insert
    // twice.
    if (isFinished())
        return;
    const QString link = m_link->currentText();
    // The user's own address and an empty address are not remembered.
    if (link != m_link->itemText(0) && !link.trimmed().isEmpty()) {
        const QStringList values = LinkListAfter(m_saved, m_protocol->currentText() + link);
        Settings &s = app().settings();
        for (int i = 0; i < values.size(); ++i)
            s.WriteSetting(kLinks, linkKey(i), values[i]);
    }
    // The sample is inserted before the base accept closes the dialog.
    InsertText(app(), sample());
    DialogFrame::accept();
}

} // namespace tavro
