/*
 * Edits the colours, background image and watermark of the active document's BODY tag. prepare
 * selects the existing tag, reads it with ReadBodyTag into m_colours (colour names looked up in
 * the settings' "Colors" items), ticks the targets the tag used and makes the last-read target
 * current. Choosing a target, by its tick box or its sample, loads its colour into the chooser; a
 * colour chosen there goes back into m_colours for the current target and ticks it. accept builds
 * the new tag with BodyTag from a copy of m_colours and the boxes, and inserts it over the
 * reselected BODY tag. m_loading stops ticks set by code from changing the current target.
 */
#include "DocumentColoursDialog.h"

#include "workspace/Application.h"
#include "builders/Builders.h"
#include "platform/CommonDialogs.h"
#include "platform/TextEditor.h"
#include "platform/WaitCursor.h"
#include "tags/ColourChooser.h"
#include "tags/Insertion.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

namespace {
// Indexed by target, in BodyColours' order: 0 text through 4 background.
const char *const kCaptions[] = {"Text", "Link", "Alink", "Vlink", "Back"};
} // namespace

DocumentColoursDialog::DocumentColoursDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("  Choose Document Colors"), {})
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *targets = new QGridLayout;
    for (int i = 0; i < BodyColours::kTargets; ++i) {
        const auto n = static_cast<std::size_t>(i);
        m_ticks[n] = new QCheckBox(QString::fromLatin1(kCaptions[i]), this);
        m_ticks[n]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        m_samples[n] = new QLabel(QString::fromLatin1(kCaptions[i]), this);
        m_samples[n]->setObjectName(QStringLiteral("colcfg(%1)").arg(i));
        m_samples[n]->setAutoFillBackground(true);
        m_samples[n]->setAlignment(Qt::AlignCenter);
        m_samples[n]->setMinimumSize(70, 22);
        m_samples[n]->setLineWidth(2);
        // Lets a press on the sample reach eventFilter, which makes its target current.
        m_samples[n]->installEventFilter(this);
        m_values[n] = new QLabel(this);
        m_values[n]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        targets->addWidget(m_ticks[n], i, 0);
        targets->addWidget(m_samples[n], i, 1);
        targets->addWidget(m_values[n], i, 2);
        // Only a tick by the user makes the target current; used always follows the box, and
        // unticking leaves the current target as it is.
        connect(m_ticks[n], &QCheckBox::toggled, this, [this, i](bool on) {
            if (on && !m_loading)
                chooseTarget(i);
            m_colours.used[static_cast<std::size_t>(i)] = on;
        });
    }
    left->addLayout(targets);

    auto *imageBox = new QGroupBox(QStringLiteral("Background image"), this);
    auto *imageGrid = new QGridLayout(imageBox);
    m_image = new QCheckBox(QStringLiteral("Image"), imageBox);
    m_image->setObjectName(QStringLiteral("Check2"));
    m_imageName = new QLineEdit(QStringLiteral("(None)"), imageBox);
    m_imageName->setObjectName(QStringLiteral("Text1"));
    m_imageName->setAccessibleName(QStringLiteral("Background image"));
    auto *browse = new QPushButton(QStringLiteral("..."), imageBox);
    browse->setObjectName(QStringLiteral("Command3D2"));
    browse->setToolTip(QStringLiteral("Select background image"));
    browse->setAccessibleName(QStringLiteral("Choose the background image"));
    browse->setFixedWidth(32);
    browse->setAutoDefault(false);
    m_watermark = new QCheckBox(QStringLiteral("Watermark"), imageBox);
    m_watermark->setObjectName(QStringLiteral("Check3d3"));
    imageGrid->addWidget(m_image, 0, 0);
    imageGrid->addWidget(m_imageName, 0, 1);
    imageGrid->addWidget(browse, 0, 2);
    imageGrid->addWidget(m_watermark, 1, 1);
    left->addWidget(imageBox);
    left->addStretch(1);
    outer->addLayout(left);

    auto *right = new QVBoxLayout;
    m_chooser = new ColourChooser(ColourChooser::kDocumentSwatches, app.dialogs(), this);
    right->addWidget(m_chooser);
    right->addLayout(okCancelRow("Command1", "Command2"));
    outer->addLayout(right);
    // Starts with the name field disabled, the watermark box hidden and no image in m_colours.
    setImagePart(false);

    connect(m_chooser, &ColourChooser::colourChosen, this, &DocumentColoursDialog::colourEdited);
    // clicked fires only for the user, not for setChecked, so prepare and browseImage call
    // setImagePart themselves.
    connect(m_image, &QCheckBox::clicked, this, &DocumentColoursDialog::setImagePart);
    connect(browse, &QPushButton::clicked, this, &DocumentColoursDialog::browseImage);
}

bool DocumentColoursDialog::prepare()
{
    // Without an active editor nothing is read and false is returned.
    if (!app().activeEditor())
        return false;
    WaitCursor wait;
    // When no BODY tag is found the user's selection stays, and ReadBodyTag reads it as no
    // attributes, so every target keeps its default colour and none is ticked.
    selectBodyTag();
    Settings &s = app().settings();
    m_colours = ReadBodyTag(app().activeEditor()->selText(),
                            [&s](const QString &name) { return s.ReadColorItem(QStringLiteral("Colors"), name); });
    // Ticks set while loading do not move the current target, though each still copies its state
    // into used.
    m_loading = true;
    for (int i = 0; i < BodyColours::kTargets; ++i)
        m_ticks[static_cast<std::size_t>(i)]->setChecked(m_colours.used[static_cast<std::size_t>(i)]);
    m_loading = false;
    if (m_colours.image) {
        m_imageName->setText(*m_colours.image);
        m_image->setChecked(true);
        m_watermark->setChecked(m_colours.watermark);
        setImagePart(true);
    }
    // For a tag with TEXT and BGCOLOR, ReadBodyTag's order 3, 2, 1, 0, 4 leaves lastRead at 4, so
    // the background is edited first.
    chooseTarget(m_colours.lastRead);
    return true;
}

bool DocumentColoursDialog::selectBodyTag()
{
    TextEditor *ed = app().activeEditor();
    const int userStart = ed->selStart();
    const int userLength = ed->selLength();
    // True only with the whole tag selected; otherwise the user's selection is restored and false
    // returned.
    if (Builders::selectTagNamed(app(), QStringLiteral("BODY"), 1)) {
        // The search stops at the first ">", which may stand inside a quoted value
        // (onload="if (a>b) go()"): the tag goes on to the ">" that closes it.
        const int at = ed->selStart();
        const qsizetype length = BodyTagLength(QStringView(ed->text()).mid(at));
        // A length of -1 (nothing closes the tag) falls through to restoring the user's selection.
        if (length > 0) {
            ed->select(at, static_cast<int>(length));
            return true;
        }
    }
    ed->select(userStart, userLength);
    return false;
}

void DocumentColoursDialog::opened()
{
    m_ticks[0]->setFocus();
}

bool DocumentColoursDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a sample chooses its target, as its tick box does.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < BodyColours::kTargets; ++i)
            if (watched == m_samples[static_cast<std::size_t>(i)]) {
                // Ticking an unticked box already runs chooseTarget through toggled; the call
                // below covers a box that was ticked. Returning true consumes the press.
                m_ticks[static_cast<std::size_t>(i)]->setChecked(true);
                chooseTarget(i);
                return true;
            }
    }
    return DialogFrame::eventFilter(watched, event);
}

void DocumentColoursDialog::chooseTarget(int index)
{
    m_current = index;
    m_chooser->setColour(m_colours.colour[static_cast<std::size_t>(index)]);
    showColours();
}

void DocumentColoursDialog::colourEdited()
{
    const auto n = static_cast<std::size_t>(m_current);
    m_colours.colour[n] = m_chooser->colour();
    // Dropping the unread attribute makes BodyTag write this colour instead of the text as it was
    // written.
    m_colours.unread[n].reset();
    // A colour given to a target is meant to be written: its box is ticked, as in Text Attributes.
    m_loading = true;
    m_ticks[n]->setChecked(true);
    m_loading = false;
    showColours();
}

void DocumentColoursDialog::showColours()
{
    // Every sample sits on the background colour, so each shows how its colour looks on the page.
    const QColor back = m_colours.colour[4];
    for (int i = 0; i < BodyColours::kTargets; ++i) {
        const auto n = static_cast<std::size_t>(i);
        QLabel *sample = m_samples[n];
        QPalette p = sample->palette();
        p.setColor(QPalette::Window, back);
        // The background sample shows the text colour on the background.
        p.setColor(QPalette::WindowText, i == 4 ? m_colours.colour[0] : m_colours.colour[n]);
        sample->setPalette(p);
        // The current target's sample is drawn sunken, the others raised.
        sample->setFrameStyle(QFrame::Panel | (i == m_current ? QFrame::Sunken : QFrame::Raised));
        // A value we cannot read is shown, and given back, as written.
        m_values[n]->setText(m_colours.unread[n] ? m_colours.unread[n]->value : ColourValue(m_colours.colour[n]));
    }
}

void DocumentColoursDialog::setImagePart(bool on)
{
    m_imageName->setEnabled(on);
    m_watermark->setVisible(on);
    // The name is taken only at this moment; accept reads the field again, so later typing still
    // counts.
    m_colours.image = on ? std::optional<QString>(m_imageName->text()) : std::nullopt;
}

void DocumentColoursDialog::browseImage()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select background image");
    request.filter = qtFilter(QStringLiteral("Image files|*.gif;*.jpg|Gif files|*.gif|JPEG files|*.jpg|All files (*.*)|*.*"));
    const auto chosen = app().dialogs().openFile(request);
    if (!chosen)
        return;
    // Only the file's name is kept; its folder is dropped.
    m_imageName->setText(QFileInfo(*chosen).fileName());
    m_image->setChecked(true);
    setImagePart(true);
}

void DocumentColoursDialog::accept()
{
    // Does nothing once the dialog has finished.
    if (isFinished())
        return;
    // The copy carries the unread and kept attributes over; ticks, image and watermark come from
    // the boxes as they stand now.
    BodyColours result = m_colours;
    for (int i = 0; i < BodyColours::kTargets; ++i)
        result.used[static_cast<std::size_t>(i)] = m_ticks[static_cast<std::size_t>(i)]->isChecked();
    result.image = m_image->isChecked() ? std::optional<QString>(m_imageName->text()) : std::nullopt;
    result.watermark = m_watermark->isChecked();
    // Selecting the tag again makes the insertion replace it.
    if (!selectBodyTag()) {
        // Selected text that is no BODY tag stays: the new tag goes in before it.
        TextEditor *ed = app().activeEditor();
        const QString selected = ed->selText();
        // A selection that is exactly one whole BODY tag is replaced; any other, such as "hello"
        // (length -1 against 5) or an empty one, collapses to its start, so the new tag goes in
        // before it.
        if (BodyTagLength(selected) != selected.size())
            ed->select(ed->selStart(), 0);
    }
    // A TagCase of 1 writes the tag and its attribute names in lower case.
    InsertText(app(), BodyTag(result, app().TagCase));
    DialogFrame::accept();
}

} // namespace tavro
