/*
 * Offers two tabbed pages. One builds an empty table of a chosen size and styling, the other a
 * single cell, and each page's OK inserts its markup through InsertText. On the table page the
 * column and row boxes and the TableGrid feed each other: edits go through countEdited to reshape
 * the grid, and a drag on the grid writes its shape back into the boxes. prepare saves the
 * editor's selection, which TableText places in front of the new table and which also fills the
 * cell contents box.
 */
#include "TableBuilderDialog.h"

#include "workspace/Application.h"
#include "builders/TableGrid.h"
#include "builders/TypedNumber.h"
#include "platform/NumberText.h"
#include "platform/TextEditor.h"
#include "tags/ColourChooser.h"
#include "tags/Insertion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace tavro {

namespace {
/// A typed number for an attribute, or nothing when the box holds the default word or no number.
std::optional<int> attributeNumber(const QString &text, const QString &defaultWord, int low, int high)
{
    // The match is exact after trimming and case-sensitive, which is why table boxes pass
    // "Default" and cell boxes pass "default".
    if (text.trimmed() == defaultWord)
        return std::nullopt;
    return typedNumber(text, low, high);
}


QStringList numbered(const QString &first, int from, int to)
{
    // Example: numbered("Default", 1, 10) gives "Default" followed by "1" through "10"; an empty
    // range leaves only the first entry.
    QStringList items{first};
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}

QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &items, const QString &start)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr); // what is typed stays as typed ("5" must not become "50")
    c->addItems(items);
    // A start value that is not in the list is shown as typed text instead of selecting an item.
    const int at = c->findText(start);
    if (at >= 0)
        c->setCurrentIndex(at);
    else
        c->setCurrentText(start);
    return c;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, a focused button never takes Enter; each page sets its default button
    // explicitly.
    b->setAutoDefault(false);
    return b;
}
} // namespace

int TableCount(const QString &text)
{
    const double value = NumberText::numericValue(text);
    // Written as !(value >= 1), the test also sends a NaN to 1, along with zero and negatives. A
    // fraction is floored, so a value of 3.7 gives 3.
    if (!(value >= 1))
        return 1;
    return value > TableGrid::kMax ? TableGrid::kMax : static_cast<int>(std::floor(value));
}

QString TableText(const TableChoice &c, const QString &selection, int tagCase)
{
    const bool lower = tagCase == 1;
    const QString nl = QStringLiteral("\n");
    // The tag is built in upper case and lowered as a whole at the end, attribute values included.
    QString t = QStringLiteral("<TABLE");
    if (const auto v = attributeNumber(c.border, QStringLiteral("Default"), 0, 100))
        t += QStringLiteral(" BORDER=") + QString::number(*v);
    if (const auto v = attributeNumber(c.spacing, QStringLiteral("Default"), 0, 100))
        t += QStringLiteral(" CELLSPACING=") + QString::number(*v);
    if (const auto v = attributeNumber(c.padding, QStringLiteral("Default"), 0, 100))
        t += QStringLiteral(" CELLPADDING=") + QString::number(*v);
    if (const QString w = typedWidth(c.width, QStringLiteral("Default"), c.percent, 9999).value; !w.isEmpty())
        t += QStringLiteral(" WIDTH=") + w;
    t += u'>';
    if (lower)
        t = t.toLower();

    const QString th = lower ? QStringLiteral("<th></th>") : QStringLiteral("<TH></TH>");
    const QString td = lower ? QStringLiteral("<td></td>") : QStringLiteral("<TD></TD>");
    // When one cell per line is off, the break is empty and a row's cells run together.
    const QString cellBreak = c.oneCellPerLine ? nl : QString();
    const int columns = qBound(1, c.columns, TableGrid::kMax);
    const int rows = qBound(1, c.rows, TableGrid::kMax);
    // The saved selection goes in front of the table, so the inserted text keeps it.
    QString out = selection + t;
    // This is only a capacity hint: each cell is taken as one tag plus a break, with about 40
    // characters per row for its markup.
    out.reserve(out.size() + rows * (columns * (th.size() + 1) + 40));
    for (int r = 1; r <= rows; ++r) {
        out += nl;
        if (c.rowMarkers)
            out += (lower ? QStringLiteral("<tr>   <!--  Row ") : QStringLiteral("<TR>   <!-- Row ")) + QString::number(r)
                   + QStringLiteral(".   -->") + nl;
        else
            out += lower ? QStringLiteral("<tr>") : QStringLiteral("<TR>");
        for (int col = 1; col <= columns; ++col) {
            // Example: two columns, one row, one cell per line, upper case, no markers and no
            // headers give "<TABLE>\n<TR><TD></TD>\n<TD></TD>\n</TR>\n</TABLE>\n" after the
            // selection. With both header options on, row 1 is all <TH>, and each later row starts
            // with one <TH>.
            out += (r == 1 && c.headerRow) || (col == 1 && c.headerColumn) ? th : td;
            out += cellBreak;
        }
        out += (lower ? QStringLiteral("</tr>") : QStringLiteral("</TR>")) + nl;
    }
    return out + (lower ? QStringLiteral("</table>") : QStringLiteral("</TABLE>")) + nl;
}

QString CellText(const CellChoice &c, int tagCase)
{
    // Insert Row wraps the cell in its own row pair.
    QString t = c.insertRow ? QStringLiteral("<TR>") : QString();
    t += QStringLiteral("<TD");
    if (!c.background.isEmpty())
        t += QStringLiteral(" BGCOLOR=") + c.background;
    // The lower-case word matches the items of the cell page's boxes.
    const QString defaultWord = QStringLiteral("default");
    // An alignment that typedWord reduces to nothing is left out, as is the default word.
    if (c.align.trimmed() != defaultWord && !typedWord(c.align).isEmpty())
        t += QStringLiteral(" ALIGN=") + typedWord(c.align);
    if (c.valign.trimmed() != defaultWord && !typedWord(c.valign).isEmpty())
        t += QStringLiteral(" VALIGN=") + typedWord(c.valign);
    // COLSPAN and ROWSPAN are written only when typedNumber yields a value for the bounds 1..1000.
    if (const auto v = attributeNumber(c.colspan, defaultWord, 1, 1000))
        t += QStringLiteral(" COLSPAN=") + QString::number(*v);
    if (const auto v = attributeNumber(c.rowspan, defaultWord, 1, 1000))
        t += QStringLiteral(" ROWSPAN=") + QString::number(*v);
    if (c.noWrap)
        t += QStringLiteral(" NOWRAP");
    // Only the tag, including its BGCOLOR value, is lowered; the contents keep their case.
    if (tagCase == 1)
        return t.toLower() + u'>' + c.contents + QStringLiteral("</td>") + (c.insertRow ? QStringLiteral("</tr>") : QString());
    return t + u'>' + c.contents + QStringLiteral("</TD>") + (c.insertRow ? QStringLiteral("</TR>") : QString());
}

TableBuilderDialog::TableBuilderDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Table"), {})
{
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setAccessibleName(QStringLiteral("New table or new cell"));
    m_tabs->addTab(tablePage(), QStringLiteral("New &Table"));
    m_tabs->addTab(cellPage(), QStringLiteral("New C&ell"));
    // Enter presses the OK of the page in view.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int page) {
        // The table page (index 0) has its OK named "Command2(1)", and the cell page (index 1) has
        // "Command2(0)"; the mapping crosses accordingly.
        if (auto *ok = findChild<QPushButton *>(page == 1 ? QStringLiteral("Command2(0)") : QStringLiteral("Command2(1)")))
            ok->setDefault(true);
    });
    layout->addWidget(m_tabs);
}

QWidget *TableBuilderDialog::tablePage()
{
    auto *page = new QWidget(this);
    auto *columnsLayout = new QHBoxLayout(page);
    auto *left = new QGridLayout;
    m_border = comboBox(page, "BBorder", numbered(QStringLiteral("Default"), 1, 10), QStringLiteral("Default"));
    m_spacing = comboBox(page, "Cspace", numbered(QStringLiteral("Default"), 0, 10), QStringLiteral("Default"));
    m_padding = comboBox(page, "cpad", numbered(QStringLiteral("Default"), 0, 10), QStringLiteral("Default"));
    m_width = comboBox(page, "twidth",
                       {QStringLiteral("Default"), QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("40"),
                        QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("80"),
                        QStringLiteral("90"), QStringLiteral("100")},
                       QStringLiteral("Default"));
    const std::pair<const char *, QComboBox *> rows[] = {
        {"&Border", m_border}, {"Cell &Spacing", m_spacing}, {"Cell &Padding", m_padding}, {"&Width", m_width}};
    int r = 0;
    for (const auto &[caption, box] : rows) {
        auto *label = new QLabel(QString::fromLatin1(caption), page);
        label->setBuddy(box);
        left->addWidget(label, r, 0);
        left->addWidget(box, r, 1);
        ++r;
    }
    m_percent = new QRadioButton(QStringLiteral("%"), page);
    m_percent->setObjectName(QStringLiteral("Option1(0)"));
    m_percent->setChecked(true);
    auto *pixels = new QRadioButton(QStringLiteral("Pixels"), page);
    pixels->setObjectName(QStringLiteral("Option1(1)"));
    // Read aloud on their own, "%" and "Pixels" would not say what they measure.
    m_percent->setAccessibleName(QStringLiteral("Width in percent"));
    pixels->setAccessibleName(QStringLiteral("Width in pixels"));
    auto *units = new QButtonGroup(page);
    units->addButton(m_percent);
    units->addButton(pixels);
    auto *unitRow = new QHBoxLayout;
    unitRow->addWidget(m_percent);
    unitRow->addWidget(pixels);
    // The unit row goes under the Width box in column 1, and r moves past it.
    left->addLayout(unitRow, r++, 1);
    const auto check = [page](const char *name, const QString &caption, bool on) {
        auto *c = new QCheckBox(caption, page);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        return c;
    };
    m_headerRow = check("Check1", QStringLiteral("<TH>  Row"), false);
    m_headerColumn = check("Check3", QStringLiteral("<TH>  Col"), false);
    m_oneCellPerLine = check("nline", QStringLiteral("1 cell per line"), true);
    m_rowMarkers = check("Check2", QStringLiteral("Row Markers"), false);
    left->addWidget(m_headerRow, r, 0);
    left->addWidget(m_headerColumn, r++, 1);
    left->addWidget(m_oneCellPerLine, r, 0);
    left->addWidget(m_rowMarkers, r++, 1);
    // A stretch row under the checkboxes keeps the rows packed at the top.
    left->setRowStretch(r, 1);
    columnsLayout->addLayout(left);

    auto *right = new QGridLayout;
    // Both counts start at 2 before the editTextChanged connections below exist, so setting them
    // does not reshape the grid.
    m_columns = comboBox(page, "ccol", numbered(QStringLiteral("1"), 2, 10), QStringLiteral("2"));
    m_rows = comboBox(page, "trows", numbered(QStringLiteral("1"), 2, 10), QStringLiteral("2"));
    auto *columnsLabel = new QLabel(QStringLiteral("Co&lumns"), page);
    columnsLabel->setBuddy(m_columns);
    auto *rowsLabel = new QLabel(QStringLiteral("&Rows"), page);
    rowsLabel->setBuddy(m_rows);
    right->addWidget(columnsLabel, 0, 0);
    right->addWidget(m_columns, 0, 1);
    right->addWidget(rowsLabel, 0, 2);
    right->addWidget(m_rows, 0, 3);
    m_grid = new TableGrid(page);
    right->addWidget(m_grid, 1, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *ok = button(page, "Command2(1)", QStringLiteral("&OK"));
    // The table page is shown first, so its OK starts as the default; the tab handler moves the
    // default when the page changes.
    ok->setDefault(true);
    QPushButton *cancel = button(page, "Command1(1)", QStringLiteral("&Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    right->addLayout(buttons, 2, 0, 1, 4);
    columnsLayout->addLayout(right);

    connect(m_columns, &QComboBox::editTextChanged, this, [this] { countEdited(m_columns, true); });
    connect(m_rows, &QComboBox::editTextChanged, this, [this] { countEdited(m_rows, false); });
    // setCurrentText on an editable box emits editTextChanged, so a dragged shape comes back
    // through countEdited into setShape.
    connect(m_grid, &TableGrid::shapeDragged, this, [this](int columns, int rows) {
        m_columns->setCurrentText(QString::number(columns));
        m_rows->setCurrentText(QString::number(rows));
    });
    connect(ok, &QPushButton::clicked, this, &TableBuilderDialog::insertTable);
    connect(cancel, &QPushButton::clicked, this, &TableBuilderDialog::reject);
    return page;
}

QWidget *TableBuilderDialog::cellPage()
{
    auto *page = new QWidget(this);
    auto *columnsLayout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    m_contents = new QPlainTextEdit(page);
    m_contents->setObjectName(QStringLiteral("Text2"));
    m_contents->setTabChangesFocus(true);
    m_contents->setAccessibleName(QStringLiteral("Cell contents"));
    m_contents->setMaximumHeight(80);
    left->addWidget(m_contents);
    auto *grid = new QGridLayout;
    m_align = comboBox(page, "Combo4", {"default", "right", "center", "left"}, QStringLiteral("default"));
    m_valign = comboBox(page, "Combo5", {"default", "top", "middle", "bottom"}, QStringLiteral("default"));
    m_colspan = comboBox(page, "Combo2", numbered(QStringLiteral("default"), 1, 10), QStringLiteral("default"));
    m_rowspan = comboBox(page, "Combo3", numbered(QStringLiteral("default"), 1, 10), QStringLiteral("default"));
    const std::pair<const char *, QComboBox *> rows[] = {
        {"&Alignment", m_align}, {"&Valignment", m_valign}, {"Column s&pan", m_colspan}, {"Row spa&n", m_rowspan}};
    int r = 0;
    for (const auto &[caption, box] : rows) {
        auto *label = new QLabel(QString::fromLatin1(caption), page);
        label->setBuddy(box);
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r, 1);
        ++r;
    }
    left->addLayout(grid);
    const auto check = [page](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, page);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    m_background = check("cbgcolor", QStringLiteral(" Background color"));
    m_insertRow = check("ttr", QStringLiteral(" Insert Row"));
    m_noWrap = check("SSCheck1", QStringLiteral(" No wrap"));
    left->addWidget(m_background);
    left->addWidget(m_insertRow);
    left->addWidget(m_noWrap);
    left->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *ok = button(page, "Command2(0)", QStringLiteral("&OK"));
    QPushButton *cancel = button(page, "Command1(0)", QStringLiteral("&Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    left->addLayout(buttons);
    columnsLayout->addLayout(left);

    m_chooser = new ColourChooser(ColourChooser::kTableSwatches, app().dialogs(), page,
                                  QStringLiteral("Custom Color Pallate"));
    m_chooser->setObjectName(QStringLiteral("colorstuf"));
    // The chooser stays hidden until Background color is checked; that checkbox's toggled signal
    // shows and hides it.
    m_chooser->hide();
    columnsLayout->addWidget(m_chooser);

    connect(m_background, &QCheckBox::toggled, m_chooser, &QWidget::setVisible);
    connect(ok, &QPushButton::clicked, this, &TableBuilderDialog::insertCell);
    connect(cancel, &QPushButton::clicked, this, &TableBuilderDialog::reject);
    return page;
}

void TableBuilderDialog::countEdited(QComboBox *box, bool columns)
{
    const QString text = box->currentText();
    // The count comes from the text as typed. A rewrite below gives the same count and re-enters
    // this slot once, with text now in range.
    int count = TableCount(text);
    // An emptied box is left to the user while typing; anything else out of range is rewritten.
    if (!text.trimmed().isEmpty()) {
        const double value = NumberText::numericValue(text);
        // Example: typing "0" is rewritten to "1", and a value above TableGrid::kMax becomes kMax.
        if (!(value >= 1))
            box->setCurrentText(QStringLiteral("1"));
        else if (value > TableGrid::kMax)
            box->setCurrentText(QString::number(TableGrid::kMax));
    }
    // Only the edited dimension changes; the other is taken from the grid as it stands.
    if (columns)
        m_grid->setShape(count, m_grid->rows());
    else
        m_grid->setShape(m_grid->columns(), count);
}

bool TableBuilderDialog::prepare()
{
    TextEditor *ed = app().activeEditor();
    if (!ed)
        return false;
    // The selection is kept for TableText and also offered as the new cell's contents.
    m_selection = ed->selText();
    m_contents->setPlainText(m_selection);
    return true;
}

void TableBuilderDialog::opened()
{
    m_columns->setFocus();
    // Selecting the text lets the first keystroke replace the starting count.
    m_columns->lineEdit()->selectAll();
}

TableChoice TableBuilderDialog::tableChoice() const
{
    TableChoice c;
    c.border = m_border->currentText();
    c.spacing = m_spacing->currentText();
    c.padding = m_padding->currentText();
    c.width = m_width->currentText();
    c.percent = m_percent->isChecked();
    c.headerRow = m_headerRow->isChecked();
    c.headerColumn = m_headerColumn->isChecked();
    c.oneCellPerLine = m_oneCellPerLine->isChecked();
    c.rowMarkers = m_rowMarkers->isChecked();
    // TableCount keeps both counts in 1..kMax, even for text that is not a number.
    c.columns = TableCount(m_columns->currentText());
    c.rows = TableCount(m_rows->currentText());
    return c;
}

CellChoice TableBuilderDialog::cellChoice() const
{
    CellChoice c;
    c.contents = TextEditor::documentText(*m_contents->document());
    c.align = m_align->currentText();
    c.valign = m_valign->currentText();
    c.colspan = m_colspan->currentText();
    c.rowspan = m_rowspan->currentText();
    // With the box unchecked, background stays empty and CellText writes no BGCOLOR.
    if (m_background->isChecked())
        c.background = m_chooser->colourText();
    c.insertRow = m_insertRow->isChecked();
    c.noWrap = m_noWrap->isChecked();
    return c;
}

void TableBuilderDialog::insertTable()
{
    // Only the table page has a width to check; if acceptTypedWidth returns false, nothing is
    // inserted.
    if (isFinished() || !acceptTypedWidth(app(), m_width, QStringLiteral("Width"), QStringLiteral("Default")))
        return;
    InsertText(app(), TableText(tableChoice(), m_selection, app().TagCase));
    accept();
}

void TableBuilderDialog::insertCell()
{
    if (isFinished())
        return;
    // A cell has no width box, so it is inserted without any width check.
    InsertText(app(), CellText(cellChoice(), app().TagCase));
    accept();
}

} // namespace tavro
