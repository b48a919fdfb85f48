/*
 * Builds the HTML for one form control, or a FORM element that wraps the editor's selection, and
 * inserts it. prepare() first captures the selection and fails when no editor is active. On the
 * item tab, each kind's radio button id is its kind index, and chooseKind uses it to pick the
 * preview sample and the property panels listed in kPanelsOf. OK gathers every field through
 * itemChoice, composes text with FormItemText and inserts it. The form tab passes the action,
 * method, encoding and saved selection to FormText.
 */
#include "FormItemsDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "builders/TypedNumber.h"
#include "platform/CommonDialogs.h"
#include "platform/TextEditor.h"
#include "tags/Insertion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavro {

namespace {
// The size and maximum length combos start on this entry; FormItemText leaves out the SIZE or
// MAXLENGTH attribute while it is chosen.
const QString kDefault = QStringLiteral("Default");
// The encoding for which FormText writes no ENCTYPE, as it is the HTML default; the encoding combo
// starts on it.
const QString kUrlEncoded = QStringLiteral("application/x-www-form-urlencoded");
// Captions indexed by kind, with 12 entries to match the constructor's loop, the preview samples
// and kPanelsOf. The null entry at 10 gets no radio button, so kind 10 can never be chosen.
const char *const kKinds[] = {"Radio Button", "Check Box", "Hidden Box", "Text Box", "Password Box", "Select",
                              "Image", "Text Area", "Submit Button", "Reset Button", nullptr, "File"};
// Property panels: 0 Checked, 1 Image source, 2 Alignment, 3 Rows and Columns, 4 Name,
// 5 Size, 6 Maximum Length, 7 Default Value, 8 List items.
const std::vector<int> kPanelsOf[] = {{4, 7, 0}, {4, 7, 0}, {4, 7}, {4, 7, 5, 6}, {4, 7, 5, 6}, {4, 8},
                                      {4, 1, 2}, {4, 7, 3},  {4, 7}, {7},          {},           {7}};


// Makes an editable combo: the user may type a value that is not listed, yet NoInsert keeps typed
// text out of the list, and no completer is attached.
QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &items, const QString &start)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    c->addItems(items);
    // findText gives -1 when `start` is absent, so the combo falls back to its first item;
    // "Default" in the size list gives index 9.
    c->setCurrentIndex(qMax(0, c->findText(start)));
    return c;
}
} // namespace

// Composes the tag of one control kind. Only the fixed tag and attribute text follows tagCase; the
// name, value and other user text go in as typed.
std::optional<QString> FormItemText(const FormItemChoice &c, int tagCase)
{
    // Only tagCase 1 lowers the case; any other value keeps upper case.
    const bool lower = tagCase == 1;
    const auto fixed = [lower](const char *upper) {
        const QString s = QString::fromLatin1(upper);
        return lower ? s.toLower() : s;
    };
    const QString nl = QStringLiteral("\n");
    // An empty value leaves VALUE out entirely.
    const QString value = c.value.isEmpty() ? QString() : fixed(" VALUE=\"") + c.value + u'"';
    QString sizes;
    // SIZE and MAXLENGTH go in only when the trimmed text is not "Default" and typedNumber yields
    // a number for the given bounds; "20" gives " SIZE=20", and text that yields nothing drops the
    // attribute.
    if (c.size.trimmed() != kDefault)
        if (const auto n = typedNumber(c.size, 1, 9999))
            sizes += fixed(" SIZE=") + QString::number(*n);
    if (c.maxLength.trimmed() != kDefault)
        if (const auto n = typedNumber(c.maxLength, 1, 999999))
            sizes += fixed(" MAXLENGTH=") + QString::number(*n);
    // Closes the NAME quote that each fixed opening string leaves open.
    const QString named = c.name + u'"';
    switch (c.kind) {
    case 0:
    case 1:
        // For example, kind 1 with name "agree", value "yes", checked and tagCase 0 gives <INPUT
        // TYPE="CHECKBOX" NAME="agree" VALUE="yes" CHECKED> and a line break.
        return fixed(c.kind == 0 ? "<INPUT TYPE=\"RADIO\" NAME=\"" : "<INPUT TYPE=\"CHECKBOX\" NAME=\"") + named + value
               + (c.checked ? fixed(" CHECKED>") : QStringLiteral(">")) + nl;
    case 2:
        return fixed("<INPUT TYPE=\"HIDDEN\" NAME=\"") + named + value + u'>' + nl;
    case 3:
    case 4:
        // Size attributes come before VALUE.
        return fixed(c.kind == 3 ? "<INPUT TYPE=\"TEXT\" NAME=\"" : "<INPUT TYPE=\"PASSWORD\" NAME=\"") + named + sizes
               + value + u'>' + nl;
    case 5: {
        const QString option = fixed("<OPTION>");
        // Every line break becomes a break followed by a new OPTION, so "a\nb" gives
        // "<OPTION>a\n<OPTION>b".
        QString items = option + QString(c.items).replace(nl, nl + option);
        if (c.items.endsWith(nl))
            items.chop(option.size()); // a final line break leaves no empty option
        // The options are framed by line breaks between the SELECT tags.
        return fixed("<SELECT NAME=\"") + named + sizes + u'>' + nl + items + nl + fixed("</SELECT>") + nl;
    }
    // The alignment passes through typedWord with no extra characters; NAME comes after SRC and
    // ALIGN here.
    case 6:
        // The file name may hold blanks: quoted like every other value that can.
        return fixed("<INPUT TYPE=\"IMAGE\" SRC=\"") + c.imageSource + u'"' + fixed(" ALIGN=") + typedWord(c.align, u"")
               + fixed(" NAME=\"") + named + u'>' + nl;
    case 7: {
        // Rows fall back to 5 and columns to 35, the combos' starting values, when typedNumber
        // yields nothing for the text.
        const int rows = typedNumber(c.rows, 1, 999).value_or(5);
        const int columns = typedNumber(c.columns, 1, 999).value_or(35);
        // The default value becomes the text between the TEXTAREA tags, each on its own line; the
        // NAME quote is closed by the fixed text rather than by `named`.
        return fixed("<TEXTAREA NAME=\"") + c.name + fixed("\" ROWS=") + QString::number(rows) + fixed(" COLS=")
               + QString::number(columns) + u'>' + nl + c.value + nl + fixed("</TEXTAREA>") + nl;
    }
    case 8:
        // The opening quote of NAME is appended separately here, so the result has the same shape
        // as the other INPUT tags.
        return fixed("<INPUT TYPE=\"SUBMIT\" NAME=") + u'"' + named + value + u'>' + nl;
    case 9:
        // A reset button takes only an optional VALUE and no NAME.
        return fixed("<INPUT TYPE=\"RESET\"") + value + u'>' + nl;
    default:
        return std::nullopt; // "File" and no kind: nothing is composed
    }
}

// Only the FORM tag names follow tagCase; the attribute names stay upper case. The selection goes
// between the tags with no added line breaks.
QString FormText(const QString &action, const QString &method, const QString &encoding, const QString &selection,
                 int tagCase)
{
    const bool lower = tagCase == 1;
    QString t = lower ? QStringLiteral("<form") : QStringLiteral("<FORM");
    // An empty action leaves ACTION out, which the form page's note describes as defaulting to the
    // current document.
    if (!action.isEmpty())
        t += QStringLiteral(" ACTION=\"") + action + u'"';
    // METHOD is always written, as whatever typedWord makes of the method text.
    t += QStringLiteral(" METHOD=") + typedWord(method, u"");
    // typedWord is given "/-.+" as its extra characters. ENCTYPE is written only when the trimmed
    // encoding differs from the URL-encoded type and typedWord leaves some text, for example
    // "multipart/form-data".
    if (encoding.trimmed() != kUrlEncoded && !typedWord(encoding, u"/-.+").isEmpty())
        t += QStringLiteral(" ENCTYPE=") + typedWord(encoding, u"/-.+");
    return t + u'>' + selection + (lower ? QStringLiteral("</form>") : QStringLiteral("</FORM>"));
}

// Builds the item page and the form page, then wires the buttons. Property panels are created
// hidden and stored by panel index for chooseKind to show.
FormItemsDialog::FormItemsDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("FORM "), {})
{
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    tabs->setAccessibleName(QStringLiteral("Input item or new form"));
    layout->addWidget(tabs);

    // Page "Create Input Item"
    auto *itemPage = new QWidget(tabs);
    auto *itemLayout = new QHBoxLayout(itemPage);
    auto *kinds = new QGroupBox(itemPage);
    kinds->setObjectName(QStringLiteral("Panel3D3"));
    auto *kindColumn = new QVBoxLayout(kinds);
    auto *kindGroup = new QButtonGroup(this);
    // Each button's id is its kind index, so the group's idClicked hands the kind straight to
    // chooseKind; the null caption at 10 is skipped.
    for (int i = 0; i < 12; ++i) {
        if (!kKinds[i])
            continue;
        auto *option = new QRadioButton(QString::fromLatin1(kKinds[i]), kinds);
        option->setObjectName(QStringLiteral("Option2(%1)").arg(i));
        kindGroup->addButton(option, i);
        kindColumn->addWidget(option);
    }
    itemLayout->addWidget(kinds);

    auto *right = new QVBoxLayout;
    m_preview = new QStackedWidget(itemPage);
    m_preview->setObjectName(QStringLiteral("Panel3D2"));
    // One inert sample per kind, in kind order; index 10 is the empty page.
    const char *samples[] = {"( ) Radio Button", "[ ] Check Box", "- - Hidden Box - -", "[Text Box]",
                             "*** Password Box ****", "[SELECT  v]", "Picture Box", "Text Area",
                             "[Submit Button]", "[Reset Button]", "", "[          ] [Browse]"};
    for (const char *sample : samples) {
        auto *label = new QLabel(QString::fromLatin1(sample), m_preview);
        label->setAlignment(Qt::AlignCenter);
        label->setEnabled(false); // an inert sample of the control
        m_preview->addWidget(label);
    }
    // Starts on the empty sample, since no kind is chosen yet.
    m_preview->setCurrentIndex(10);
    m_preview->setFixedHeight(36);
    right->addWidget(m_preview);

    auto *props = new QGridLayout;
    // Wraps a control in a box with an optional caption label whose buddy is the control, so the
    // caption's mnemonic focuses it, plus an optional extra widget. Each panel keeps its own grid
    // row, so the panels that are shown stay in a fixed order. `index` must be below 9, the size
    // of m_panels.
    const auto panel = [this, itemPage, props](int index, const QString &caption, QWidget *control, int row,
                                               QWidget *extra = nullptr) {
        auto *box = new QWidget(itemPage);
        box->setObjectName(QStringLiteral("stuff(%1)").arg(index));
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        if (!caption.isEmpty()) {
            auto *label = new QLabel(caption, box);
            label->setBuddy(control);
            label->setMinimumWidth(110);
            boxLayout->addWidget(label);
        }
        // Controls made without a parent are given the box as their parent here.
        control->setParent(box);
        boxLayout->addWidget(control, 1);
        if (extra) {
            extra->setParent(box);
            boxLayout->addWidget(extra);
        }
        props->addWidget(box, row, 0);
        box->hide();
        m_panels[index] = box;
    };
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("Text3"));
    panel(4, QStringLiteral("&Name"), m_name, 0);
    m_value = new QPlainTextEdit;
    m_value->setObjectName(QStringLiteral("Text2"));
    m_value->setTabChangesFocus(true);
    m_value->setMaximumHeight(60);
    panel(7, QStringLiteral("Default &Value "), m_value, 1);
    m_checked = new QCheckBox(QStringLiteral("Checked"));
    m_checked->setObjectName(QStringLiteral("Check3d1"));
    panel(0, QString(), m_checked, 2);
    // Starts on "Default", so no SIZE is written unless the user picks or types a number.
    m_size = comboBox(nullptr, "Combo6", {"5", "10", "15", "20", "25", "30", "35", "45", "55", "Default"}, kDefault);
    panel(5, QStringLiteral("&Size"), m_size, 3);
    m_maxLength = comboBox(nullptr, "Combo5", {"5", "10", "15", "20", "25", "30", "35", "45", "55", "65", "Default"},
                           kDefault);
    panel(6, QStringLiteral("&Maximum Length "), m_maxLength, 4);
    m_items = new QPlainTextEdit;
    m_items->setObjectName(QStringLiteral("bradd"));
    m_items->setTabChangesFocus(true);
    m_items->setMaximumHeight(80);
    panel(8, QStringLiteral("&List items  (one per line)"), m_items, 5);
    m_imageSource = new QLineEdit;
    m_imageSource->setObjectName(QStringLiteral("Text5"));
    auto *imageBrowse = new QPushButton(QStringLiteral("..."));
    imageBrowse->setObjectName(QStringLiteral("Command3D6"));
    imageBrowse->setFixedWidth(32);
    imageBrowse->setAccessibleName(QStringLiteral("Choose the image file"));
    imageBrowse->setAutoDefault(false);
    panel(1, QStringLiteral("&Image source"), m_imageSource, 6, imageBrowse);
    m_align = comboBox(nullptr, "Combo2", {"TOP", "MIDDLE", "BOTTOM"}, QStringLiteral("TOP"));
    panel(2, QStringLiteral("&Alignment"), m_align, 7);
    // Rows list 1 to 15 and columns 10 to 80 in steps of 5; they start on 5 and 35, the fallbacks
    // in FormItemText.
    QStringList rowItems, columnItems;
    for (int i = 1; i <= 15; ++i)
        rowItems << QString::number(i);
    for (int i = 10; i <= 80; i += 5)
        columnItems << QString::number(i);
    m_rows = comboBox(nullptr, "roww", rowItems, QStringLiteral("5"));
    m_columns = comboBox(nullptr, "coll", columnItems, QStringLiteral("35"));
    auto *columnsLabel = new QLabel(QStringLiteral("Col&umns"));
    columnsLabel->setBuddy(m_columns);
    auto *rowsAndColumns = new QWidget;
    auto *rcLayout = new QHBoxLayout(rowsAndColumns);
    rcLayout->setContentsMargins(0, 0, 0, 0);
    rcLayout->addWidget(m_rows);
    rcLayout->addWidget(columnsLabel);
    rcLayout->addWidget(m_columns);
    panel(3, QStringLiteral("&Rows"), rowsAndColumns, 8);
    // The stretch in the row below the last panel row keeps the shown panels at the top.
    props->setRowStretch(9, 1);
    right->addLayout(props, 1);

    auto *itemButtons = new QHBoxLayout;
    auto *help1 = new QPushButton(QStringLiteral("?"), itemPage);
    help1->setObjectName(QStringLiteral("Command3D10"));
    help1->setFixedWidth(28);
    auto *itemOk = new QPushButton(QStringLiteral("&OK"), itemPage);
    itemOk->setObjectName(QStringLiteral("Command2(1)"));
    itemOk->setDefault(true);
    auto *itemCancel = new QPushButton(QStringLiteral("&Cancel"), itemPage);
    itemCancel->setObjectName(QStringLiteral("Command1(0)"));
    itemButtons->addWidget(help1);
    itemButtons->addStretch(1);
    itemButtons->addWidget(itemOk);
    itemButtons->addWidget(itemCancel);
    right->addLayout(itemButtons);
    itemLayout->addLayout(right, 1);
    tabs->addTab(itemPage, QStringLiteral("Create &Input Item"));

    // Page "Create New Form"
    auto *formPage = new QWidget(tabs);
    auto *formGrid = new QGridLayout(formPage);
    auto *actionLabel = new QLabel(QStringLiteral("ACTION "), formPage);
    m_action = new QLineEdit(formPage);
    m_action->setObjectName(QStringLiteral("Text8"));
    actionLabel->setBuddy(m_action);
    auto *actionBrowse = new QPushButton(QStringLiteral("..."), formPage);
    actionBrowse->setObjectName(QStringLiteral("Command3D7"));
    actionBrowse->setFixedWidth(32);
    actionBrowse->setAccessibleName(QStringLiteral("Choose the action's file"));
    auto *actionNote = new QLabel(QStringLiteral("(Omission of action address defaults to current document.)"), formPage);
    m_method = comboBox(formPage, "Combo3", {"GET", "POST", "SUBMIT"}, QStringLiteral("GET"));
    auto *methodLabel = new QLabel(QStringLiteral("METHOD"), formPage);
    methodLabel->setBuddy(m_method);
    m_encoding = comboBox(formPage, "Combo4", {kUrlEncoded, QStringLiteral("multipart/form-data")}, kUrlEncoded);
    auto *encodingLabel = new QLabel(QStringLiteral("ENCTYPE"), formPage);
    encodingLabel->setBuddy(m_encoding);
    auto *encodingNote = new QLabel(QStringLiteral("Specific MIME data format"), formPage);
    formGrid->addWidget(actionLabel, 0, 0);
    formGrid->addWidget(m_action, 0, 1);
    formGrid->addWidget(actionBrowse, 0, 2);
    formGrid->addWidget(actionNote, 1, 1, 1, 2);
    formGrid->addWidget(methodLabel, 2, 0);
    formGrid->addWidget(m_method, 2, 1);
    formGrid->addWidget(encodingLabel, 3, 0);
    formGrid->addWidget(m_encoding, 3, 1);
    formGrid->addWidget(encodingNote, 4, 1);
    auto *formButtons = new QHBoxLayout;
    auto *help2 = new QPushButton(QStringLiteral("?"), formPage);
    help2->setObjectName(QStringLiteral("Command3D10"));
    help2->setFixedWidth(28);
    auto *formOk = new QPushButton(QStringLiteral("&OK"), formPage);
    formOk->setObjectName(QStringLiteral("Command2(0)"));
    auto *formCancel = new QPushButton(QStringLiteral("&Cancel"), formPage);
    formCancel->setObjectName(QStringLiteral("Command1(1)"));
    formButtons->addWidget(help2);
    formButtons->addStretch(1);
    formButtons->addWidget(formOk);
    formButtons->addWidget(formCancel);
    formGrid->addLayout(formButtons, 5, 0, 1, 3);
    formGrid->setRowStretch(5, 1);
    tabs->addTab(formPage, QStringLiteral("Create New &Form"));

    // With auto-default off, focusing these buttons does not make them the default, so Enter stays
    // with the current page's OK; imageBrowse is set the same way where it is made.
    for (QPushButton *b : {help1, help2, itemCancel, formCancel, actionBrowse})
        b->setAutoDefault(false);
    setHelp(help1, QString::fromLatin1(HelpKeywords::Form));
    setHelp(help2, QString::fromLatin1(HelpKeywords::Form));
    // Switching tabs makes the visible page's OK the dialog's default button, so Enter acts on the
    // page the user can see.
    connect(tabs, &QTabWidget::currentChanged, this, [itemOk, formOk](int page) {
        (page == 0 ? itemOk : formOk)->setDefault(true);
    });
    connect(kindGroup, &QButtonGroup::idClicked, this, &FormItemsDialog::chooseKind);
    connect(imageBrowse, &QPushButton::clicked, this, [this] {
        // Only the chosen file's name goes into the field, without its folder; cancelling the file
        // dialog leaves the field unchanged.
        FileDialogRequest request;
        request.title = QStringLiteral("Select background image");
        request.filter = qtFilter(QStringLiteral("Image files|*.gif;*.jpg;*.png|Gif files|*.gif|JPEG files|*.jpg|All files (*.*)|*.*"));
        request.defaultSuffix = QStringLiteral("gif");
        if (const auto chosen = this->app().dialogs().openFile(request))
            m_imageSource->setText(QFileInfo(*chosen).fileName());
    });
    // As with the image, only the file name of the chosen action goes into the field.
    connect(actionBrowse, &QPushButton::clicked, this, [this] {
        FileDialogRequest request;
        request.title = QStringLiteral("Select Location");
        request.filter = qtFilter(QStringLiteral("CGI Files|*.cgi;*.pl;*.c|All files (*.*)|*.*|HTML files|*.html;*.htm;*.shtml"));
        if (const auto chosen = this->app().dialogs().openFile(request))
            m_action->setText(QFileInfo(*chosen).fileName());
    });
    // Both OK buttons insert and then accept, while both Cancel buttons reject without inserting.
    connect(itemOk, &QPushButton::clicked, this, &FormItemsDialog::insertItem);
    connect(formOk, &QPushButton::clicked, this, &FormItemsDialog::insertForm);
    connect(itemCancel, &QPushButton::clicked, this, &FormItemsDialog::reject);
    connect(formCancel, &QPushButton::clicked, this, &FormItemsDialog::reject);
}

// Returns false when no editor is active. Otherwise it saves the selection now, before the dialog
// is used, for insertForm to wrap.
bool FormItemsDialog::prepare()
{
    TextEditor *ed = app().activeEditor();
    if (!ed)
        return false;
    m_selection = ed->selText();
    return true;
}

// Focuses the radio button of kind 0 when the dialog opens.
void FormItemsDialog::opened()
{
    if (auto *first = findChild<QRadioButton *>(QStringLiteral("Option2(0)")))
        first->setFocus();
}

// The preview page index equals the kind. Every panel is hidden first, so the previous kind's
// panels do not linger, then those listed in kPanelsOf are shown; kind 3, a text box, shows name,
// default value, size and maximum length.
void FormItemsDialog::chooseKind(int kind)
{
    m_kind = kind;
    m_preview->setCurrentIndex(kind);
    for (QWidget *p : m_panels)
        p->hide();
    for (int index : kPanelsOf[kind])
        m_panels[index]->show();
}

// Reads every field whatever the kind, including hidden ones that may keep earlier input;
// FormItemText uses only what the kind needs.
FormItemChoice FormItemsDialog::itemChoice() const
{
    FormItemChoice c;
    c.kind = m_kind;
    c.name = m_name->text();
    c.value = TextEditor::documentText(*m_value->document());
    c.checked = m_checked->isChecked();
    c.size = m_size->currentText();
    c.maxLength = m_maxLength->currentText();
    c.items = TextEditor::documentText(*m_items->document());
    c.imageSource = m_imageSource->text();
    c.align = m_align->currentText();
    c.rows = m_rows->currentText();
    c.columns = m_columns->currentText();
    return c;
}

// Nothing happens once isFinished() is true. When FormItemText gives nothing, for File or no kind,
// nothing is inserted but the dialog is still accepted.
void FormItemsDialog::insertItem()
{
    if (isFinished())
        return;
    if (const auto text = FormItemText(itemChoice(), app().TagCase))
        InsertText(app(), *text);
    accept();
}

// Wraps the selection saved in prepare(), not the editor's current selection.
void FormItemsDialog::insertForm()
{
    if (isFinished())
        return;
    InsertText(app(), FormText(m_action->text(), m_method->currentText(), m_encoding->currentText(), m_selection,
                               app().TagCase));
    accept();
}

} // namespace tavro
