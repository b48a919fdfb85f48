/*
 * Builds the Text Attributes dialog and turns its choices into markup. prepare keeps the editor's
 * selection when the dialog opens. The user picks phrase styles, a face, a size and optionally a
 * colour. accept then gathers the controls through attributes, has TextAttributesText wrap the
 * kept selection, and inserts the result before closing. Four pairs of style boxes exclude each
 * other, and picking a swatch ticks the colour box.
 */
#include "TextAttributesDialog.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentWindow.h"
#include "platform/CommonDialogs.h"
#include "platform/TextEditor.h"
#include "tags/ColourChooser.h"
#include "tags/Insertion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

// Wraps in two stages: each ticked phrase tag goes round the text built so far, then one FONT
// element goes round everything. With bold and italic ticked, "x" becomes "<B>x</B>" and then
// "<I><B>x</B></I>". A tagCase of 1 writes tag and attribute names in lower case; any other value
// keeps upper case.
QString TextAttributesText(const QString &text, const TextAttributes &a, int tagCase)
{
    const bool lower = tagCase == 1;
    QString t = text;
    // The order in which the tags go on: the first ends innermost.
    const std::pair<bool, const char *> tags[] = {
        {a.bold, "B"},         {a.italic, "I"},    {a.big, "BIG"},   {a.superscript, "SUP"},
        {a.strong, "STRONG"},  {a.emphasis, "EM"}, {a.small, "SMALL"}, {a.subscript, "SUB"},
        {a.underline, "U"},    {a.strike, "S"},
    };
    for (const auto &[ticked, name] : tags) {
        if (!ticked)
            continue;
        const QString n = lower ? QString::fromLatin1(name).toLower() : QString::fromLatin1(name);
        t = u'<' + n + u'>' + t + QStringLiteral("</") + n + u'>';
    }
    // The face is trimmed, so spaces alone count as unset. "No Change" is the one size that means
    // no SIZE. With size, colour and face all unset, the text comes back without a FONT element.
    const QString face = a.face.trimmed();
    const bool size = a.size != u"No Change";
    if (!size && a.colour.isEmpty() && face.isEmpty())
        return t;
    // The FONT tag is built from its end backwards, each attribute prepended, so they read SIZE,
    // FACE, COLOR. Size "+2", face "Arial" and colour "\"#F00\"" on "x" give <FONT SIZE="+2"
    // FACE="Arial" COLOR="#F00">x</FONT>. No quotes are added round the colour, and in lower case
    // the colour is lowered while the face keeps its case.
    t = u'>' + t + (lower ? QStringLiteral("</font>") : QStringLiteral("</FONT>"));
    if (!a.colour.isEmpty())
        t = (lower ? QStringLiteral(" color=") + a.colour.toLower() : QStringLiteral(" COLOR=") + a.colour) + t;
    if (!face.isEmpty())
        t = (lower ? QStringLiteral(" face=\"") : QStringLiteral(" FACE=\"")) + face + u'"' + t;
    if (size)
        t = (lower ? QStringLiteral(" size=\"") : QStringLiteral(" SIZE=\"")) + a.size + u'"' + t;
    return (lower ? QStringLiteral("<font") : QStringLiteral("<FONT")) + t;
}

TextAttributesDialog::TextAttributesDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Text Attributes"), {})
{
    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;

    auto *fontRow = new QGridLayout;
    auto *faceLabel = new QLabel(QStringLiteral("Font face"), this);
    // Editable, so any face can be typed; the empty first item, selected at start, leaves FONT
    // without FACE.
    m_face = new QComboBox(this);
    m_face->setObjectName(QStringLiteral("TEXT2"));
    m_face->setEditable(true);
    m_face->addItems({QString(), QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Comic Sans MS"),
                      QStringLiteral("Times New Roman")});
    m_face->setCurrentIndex(0);
    m_face->setMinimumWidth(150);
    faceLabel->setBuddy(m_face);
    auto *fontButton = new QPushButton(QStringLiteral("..."), this);
    fontButton->setObjectName(QStringLiteral("SSCommand1"));
    fontButton->setToolTip(QStringLiteral("Choose a font"));
    fontButton->setAccessibleName(QStringLiteral("Choose a font"));
    fontButton->setAutoDefault(false);
    fontButton->setFixedWidth(32);
    auto *sizeLabel = new QLabel(QStringLiteral("Size"), this);
    // "No Change" sits in the middle and is preselected; TextAttributesText tests for that exact
    // text to leave SIZE out.
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("Combo1"));
    m_size->addItems({QStringLiteral("+6"), QStringLiteral("+5"), QStringLiteral("+4"), QStringLiteral("+3"),
                      QStringLiteral("+2"), QStringLiteral("+1"), QStringLiteral("No Change"), QStringLiteral("-1"),
                      QStringLiteral("-2"), QStringLiteral("-3"), QStringLiteral("-4"), QStringLiteral("-5"),
                      QStringLiteral("-6")});
    m_size->setCurrentText(QStringLiteral("No Change"));
    sizeLabel->setBuddy(m_size);
    fontRow->addWidget(faceLabel, 0, 0);
    fontRow->addWidget(m_face, 0, 1);
    fontRow->addWidget(fontButton, 0, 2);
    fontRow->addWidget(sizeLabel, 1, 0);
    fontRow->addWidget(m_size, 1, 1);
    left->addLayout(fontRow);

    m_changeColour = box("ctext", QStringLiteral("Change Text Color"));
    left->addWidget(m_changeColour);

    auto *styles = new QGroupBox(this);
    auto *grid = new QGridLayout(styles);
    m_bold = box("Ckbold", QStringLiteral("Bold"));
    m_strong = box("strong", QStringLiteral("Strong"));
    m_italic = box("Check1", QStringLiteral("Italic"));
    m_emphasis = box("emphasis", QStringLiteral("Emphasis"));
    m_big = box("Check2", QStringLiteral("Big"));
    m_small = box("Check3", QStringLiteral("small"));
    m_sup = box("Check5", QStringLiteral("superscript"));
    m_sub = box("Check6", QStringLiteral("subscript"));
    m_underline = box("Check7", QStringLiteral("Underline"));
    m_strike = box("Check8", QStringLiteral("Strikethru"));
    // Each pair fills one grid row; the same pairs then exclude each other, except underline and
    // strikethrough, which may both be ticked.
    const std::pair<QCheckBox *, QCheckBox *> rows[] = {
        {m_bold, m_strong}, {m_italic, m_emphasis}, {m_big, m_small}, {m_sup, m_sub}, {m_underline, m_strike}};
    int r = 0;
    for (const auto &[a, b] : rows) {
        grid->addWidget(a, r, 0);
        grid->addWidget(b, r, 1);
        ++r;
    }
    for (const auto &[a, b] : rows)
        if (a != m_underline)
            exclusive(a, b);
    left->addWidget(styles);
    left->addStretch(1);
    columns->addLayout(left);

    m_chooser = new ColourChooser(ColourChooser::kTextSwatches, app.dialogs(), this);
    columns->addWidget(m_chooser);
    outer->addLayout(columns);

    outer->addLayout(okCancelRow("Command1", "Command2"));

    connect(m_chooser, &ColourChooser::colourChosen, this, [this] { m_changeColour->setChecked(true); });
    // The font dialog starts from the dialog's own font, with the typed face as its family when
    // there is one. Only the chosen family comes back into the face box; its size and style are
    // dropped.
    connect(fontButton, &QPushButton::clicked, this, [this] {
        QFont initial = font();
        if (!m_face->currentText().trimmed().isEmpty())
            initial.setFamily(m_face->currentText().trimmed());
        if (const auto chosen = this->app().dialogs().chooseFont(initial, QStringLiteral("Font"), true))
            m_face->setCurrentText(chosen->family());
    });
}

QCheckBox *TextAttributesDialog::box(const char *name, const QString &caption)
{
    auto *b = new QCheckBox(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A box being cleared reacts to nothing, so the two connections cannot bounce between each other.
void TextAttributesDialog::exclusive(QCheckBox *a, QCheckBox *b)
{
    // Ticking one of a pair clears the other; clearing changes nothing else.
    connect(a, &QCheckBox::toggled, b, [b](bool on) { if (on) b->setChecked(false); });
    connect(b, &QCheckBox::toggled, a, [a](bool on) { if (on) a->setChecked(false); });
}

// Only the selection at opening time is used, not what is selected later. Returning false is how
// it reports that no editor is active.
bool TextAttributesDialog::prepare()
{
    TextEditor *ed = app().activeEditor();
    if (!ed)
        return false;
    m_text = ed->selText();
    return true;
}

void TextAttributesDialog::opened()
{
    m_face->setFocus();
}

// Every control is read afresh. The colour stays empty unless the change-colour box is ticked, so
// a swatch picked and then unticked writes no COLOR.
TextAttributes TextAttributesDialog::attributes() const
{
    TextAttributes a;
    a.bold = m_bold->isChecked();
    a.italic = m_italic->isChecked();
    a.big = m_big->isChecked();
    a.superscript = m_sup->isChecked();
    a.strong = m_strong->isChecked();
    a.emphasis = m_emphasis->isChecked();
    a.small = m_small->isChecked();
    a.subscript = m_sub->isChecked();
    a.underline = m_underline->isChecked();
    a.strike = m_strike->isChecked();
    a.size = m_size->currentText();
    a.face = m_face->currentText();
    if (m_changeColour->isChecked())
        a.colour = m_chooser->colourText();
    return a;
}

// Inserts the wrapped selection, in the application's TagCase, before the base accept closes the
// dialog.
void TextAttributesDialog::accept()
{
    InsertText(app(), TextAttributesText(m_text, attributes(), app().TagCase));
    DialogFrame::accept();
}

} // namespace tavro
