/*
 * Builds HTML list markup from a dialog. The user picks a list kind and its style, and edits the
 * items one per line; on OK the text made by ListText is inserted through InsertText. prepare
 * fills the items box from the active editor's selection, and returns false when there is no
 * editor. The kind buttons drive showFrames, so only the options frame for the chosen kind is
 * visible. choice reads every control into a ListChoice, which ListText turns into tags in the
 * case given by the application's TagCase.
 */
#include "ListBuilderDialog.h"

#include "workspace/Application.h"
#include "builders/TypedNumber.h"
#include "platform/HelpEngine.h"
#include "platform/TextEditor.h"
#include "platform/Twips.h"
#include "tags/Insertion.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavro {

namespace {
// Index 0 of each table adds no attribute and only closes the opening tag. ListText clamps the
// bullet choice into 0..3 before indexing, which matches the four bullet buttons.
const char *const kBulletsUpper[] = {">", " TYPE=CIRCLE>", " TYPE=DISC>", " TYPE=SQUARE>"};
const char *const kBulletsLower[] = {">", " type=circle>", " type=disc>", " type=square>"};
// The numbering letter selects the style and keeps its case in both tag cases.
const char *const kNumbering[] = {">", "=a>", "=A>", "=i>", "=I>"};
} // namespace

QString ListText(const ListChoice &c, int tagCase)
{
    // Only a TagCase of 1 gives lower-case tags; any other value gives upper case.
    const bool lower = tagCase == 1;
    const QString li = lower ? QStringLiteral("<li>") : QStringLiteral("<LI>");
    const QString nl = QStringLiteral("\n");
    // Definition items are wrapped exactly as typed, with no <li> added, so their <DT>/<DD> markup
    // must already be in the text. The closing tag follows the last character, so it lands on its
    // own line only when the items end with a break.
    if (c.kind == ListChoice::Kind::Definition)
        return (lower ? QStringLiteral("<dl>") : QStringLiteral("<DL>")) + nl + c.items
               + (lower ? QStringLiteral("</dl>") : QStringLiteral("</DL>"));

    // Every line break starts an item; a break at the very end closes the list on its own line.
    QString x = c.items;
    x.replace(nl, nl + li);
    // Example: items "a\nb\n" become "a\n<li>b\n<li>", and the chop removes that final "<li>",
    // giving "<ul>\n<li>a\n<li>b\n</ul>". Items "a\nb" keep no trailing break and end
    // "<li>b</ul>".
    if (c.items.endsWith(nl))
        x.chop(li.size());

    if (c.kind == ListChoice::Kind::Unordered) {
        // Out-of-range bullet values are pulled to the nearest end rather than indexing past the
        // table.
        const int b = qBound(0, c.bullet, 3);
        return (lower ? QStringLiteral("<ul") : QStringLiteral("<UL"))
               + QString::fromLatin1(lower ? kBulletsLower[b] : kBulletsUpper[b]) + nl + li + x
               + (lower ? QStringLiteral("</ul>") : QStringLiteral("</UL>"));
    }
    QString open = lower ? QStringLiteral("<ol") : QStringLiteral("<OL");
    // START is added only when typedNumber yields a value for the bounds -999999..999999;
    // otherwise the attribute is left out.
    if (const auto start = typedNumber(c.start, -999999, 999999))
        open += (lower ? QStringLiteral(" start=") : QStringLiteral(" START=")) + QString::number(*start);
    const int n = qBound(0, c.numbering, 4);
    // Example: numbering 3 in lower case with start "5" gives "<ol start=5 type=i>". Numbering 0
    // appends only ">", so no type attribute is written.
    if (n > 0)
        open += lower ? QStringLiteral(" type") : QStringLiteral(" TYPE");
    open += QString::fromLatin1(kNumbering[n]);
    return open + nl + li + x + (lower ? QStringLiteral("</ol>") : QStringLiteral("</OL>"));
}

ListBuilderDialog::ListBuilderDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Create List"),
                  {.sizable = true, .closesWhenLeft = true, .staysForOtherPrograms = true})
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;

    auto *typeBox = new QGroupBox(QStringLiteral("List Type"), this);
    auto *typeColumn = new QVBoxLayout(typeBox);
    const char *kinds[] = {"&Unordered List", "O&rdered List", "&Definition List"};
    auto *kindGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_kinds[i] = new QRadioButton(QString::fromLatin1(kinds[i]), typeBox);
        m_kinds[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        kindGroup->addButton(m_kinds[i]);
        typeColumn->addWidget(m_kinds[i]);
        // toggled fires for the button losing the check and for the one gaining it, so showFrames
        // runs twice per change; it reads only the current states, so the result is the same.
        connect(m_kinds[i], &QRadioButton::toggled, this, &ListBuilderDialog::showFrames);
    }
    // Checking this already emits toggled before any frame exists, which is why showFrames returns
    // early while m_definitionFrame is null.
    m_kinds[0]->setChecked(true);
    left->addWidget(typeBox);

    auto *bulletBox = new QGroupBox(QStringLiteral("Bullets"), this);
    bulletBox->setObjectName(QStringLiteral("Frame3D1(1)"));
    auto *bulletColumn = new QVBoxLayout(bulletBox);
    const char *bullets[] = {"Default", "Circle", "Disk", "Square"};
    auto *bulletGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_bullets[i] = new QRadioButton(QString::fromLatin1(bullets[i]), bulletBox);
        m_bullets[i]->setObjectName(QStringLiteral("Option2(%1)").arg(i));
        bulletGroup->addButton(m_bullets[i]);
        bulletColumn->addWidget(m_bullets[i]);
    }
    m_bullets[0]->setChecked(true);
    m_bulletFrame = bulletBox;
    left->addWidget(bulletBox);

    auto *numberBox = new QGroupBox(QStringLiteral("Numbering"), this);
    numberBox->setObjectName(QStringLiteral("Frame3D1(3)"));
    auto *numberColumn = new QVBoxLayout(numberBox);
    const char *numbering[] = {"1,2,3 (default)", "a,b,c,d", "A,B,C,D", "i,ii,iii", "I,II,III"};
    auto *numberGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        m_numbering[i] = new QRadioButton(QString::fromLatin1(numbering[i]), numberBox);
        m_numbering[i]->setObjectName(QStringLiteral("Option3(%1)").arg(i));
        numberGroup->addButton(m_numbering[i]);
        numberColumn->addWidget(m_numbering[i]);
    }
    m_numbering[0]->setChecked(true);
    auto *startRow = new QHBoxLayout;
    auto *startLabel = new QLabel(QStringLiteral("Starting #"), numberBox);
    m_start = new QLineEdit(numberBox);
    m_start->setObjectName(QStringLiteral("Text2"));
    m_start->setMaximumWidth(60);
    startLabel->setBuddy(m_start);
    startRow->addWidget(startLabel);
    startRow->addWidget(m_start);
    numberColumn->addLayout(startRow);
    m_numberFrame = numberBox;
    left->addWidget(numberBox);

    auto *definitionBox = new QGroupBox(this);
    definitionBox->setObjectName(QStringLiteral("Frame3D1(0)"));
    auto *definitionColumn = new QVBoxLayout(definitionBox);
    auto *dtLabel = new QLabel(QStringLiteral("Mark Selected as item"), definitionBox);
    dtLabel->setWordWrap(true);
    auto *dt = new QPushButton(QStringLiteral("<DT>"), definitionBox);
    dt->setObjectName(QStringLiteral("dt"));
    auto *ddLabel = new QLabel(QStringLiteral("Place <DD> tag between term and definition."), definitionBox);
    ddLabel->setWordWrap(true);
    ddLabel->setTextFormat(Qt::PlainText);
    auto *dd = new QPushButton(QStringLiteral("<DD>"), definitionBox);
    dd->setObjectName(QStringLiteral("dd"));
    // With autoDefault off, these buttons do not become the button Enter presses when they take
    // focus.
    for (QPushButton *b : {dt, dd})
        b->setAutoDefault(false);
    definitionColumn->addWidget(dtLabel);
    definitionColumn->addWidget(dt);
    definitionColumn->addWidget(ddLabel);
    definitionColumn->addWidget(dd);
    m_definitionFrame = definitionBox;
    left->addWidget(definitionBox);
    left->addStretch(1);
    outer->addLayout(left);

    auto *right = new QVBoxLayout;
    m_items = new QPlainTextEdit(this);
    m_items->setObjectName(QStringLiteral("Text1"));
    // Without wrapping, each visible line is one item, since ListText splits items on line breaks.
    m_items->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves focus out of the box instead of typing a tab into the items.
    m_items->setTabChangesFocus(true);
    m_items->setAccessibleName(QStringLiteral("List items, one a line"));
    right->addWidget(m_items, 1);
    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("Command3D3"));
    help->setToolTip(QStringLiteral("Help"));
    help->setAccessibleName(QStringLiteral("Help"));
    help->setFixedWidth(28);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    for (QPushButton *b : {help, ok, cancel})
        b->setAutoDefault(false);
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    outer->addLayout(right, 1);

    setMinimumSize(Twips::toPixels(6205), Twips::toPixels(4005));
    // This runs once all three frames are assigned, so the starting visibility matches the checked
    // Unordered kind.
    showFrames();

    connect(dt, &QPushButton::clicked, this, [this] {
        const bool lower = this->app().TagCase == 1;
        QTextCursor c = m_items->textCursor();
        // QTextCursor::selectedText reports line breaks as U+2029 paragraph separators; mapping
        // them to '\n' keeps them as real breaks. Inserting replaces the selection, so "term"
        // becomes the tag, then "term", then a break.
        c.insertText((lower ? QStringLiteral("<dt>") : QStringLiteral("<DT>")) + c.selectedText().replace(QChar::ParagraphSeparator, u'\n')
                     + QStringLiteral("\n"));
        m_items->setFocus();
    });
    connect(dd, &QPushButton::clicked, this, [this] {
        const bool lower = this->app().TagCase == 1;
        QTextCursor c = m_items->textCursor();
        // Unlike the term, no break is added, so the definition text follows on the same line.
        c.insertText((lower ? QStringLiteral("<dd>") : QStringLiteral("<DD>")) + c.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
        m_items->setFocus();
    });
    connect(help, &QPushButton::clicked, this, [this] { this->app().help().showContext(6); });
    connect(ok, &QPushButton::clicked, this, &ListBuilderDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ListBuilderDialog::reject);
}

void ListBuilderDialog::showFrames()
{
    if (!m_definitionFrame)
        return; // still being built
    m_bulletFrame->setVisible(m_kinds[0]->isChecked());
    m_numberFrame->setVisible(m_kinds[1]->isChecked());
    m_definitionFrame->setVisible(m_kinds[2]->isChecked());
}

bool ListBuilderDialog::prepare()
{
    // Returns false when no editor is active; otherwise the editor's selection becomes the
    // starting items.
    TextEditor *ed = app().activeEditor();
    if (!ed)
        return false;
    m_items->setPlainText(ed->selText());
    return true;
}

void ListBuilderDialog::opened()
{
    m_items->setFocus();
}

ListChoice ListBuilderDialog::choice() const
{
    ListChoice c;
    // The kinds are tested in the order Ordered, then Definition, then Unordered, so with no kind
    // checked the result is Unordered.
    c.kind = m_kinds[1]->isChecked()   ? ListChoice::Kind::Ordered
             : m_kinds[2]->isChecked() ? ListChoice::Kind::Definition
                                       : ListChoice::Kind::Unordered;
    // Each group is exclusive, so at most one index matches; if none is checked, the ListChoice
    // default of 0 stays.
    for (int i = 0; i < 4; ++i)
        if (m_bullets[i]->isChecked())
            c.bullet = i;
    for (int i = 0; i < 5; ++i)
        if (m_numbering[i]->isChecked())
            c.numbering = i;
    c.start = m_start->text();
    c.items = TextEditor::documentText(*m_items->document());
    return c;
}

void ListBuilderDialog::accept()
{
    // When isFinished() reports true, nothing is inserted and the base accept is not called.
    if (isFinished())
        return;
    // The tag case is read at the moment of acceptance, so a change to TagCase while the dialog is
    // open is used.
    InsertText(app(), ListText(choice(), app().TagCase));
    DialogFrame::accept();
}

} // namespace tavro
