/*
 * Keeps and applies the custom tag pairs. A dialog edits the pairs and wraps the active editor's
 * selection with one of them. A quick command wraps the selection with the stored current pair
 * without opening the dialog. The dialog shows openings and closings in two parallel lists whose
 * rows move together through select; m_syncing breaks the loop their currentRowChanged signals
 * would make. The boxes below edit the current row as the user types. Nothing is stored while the
 * dialog is open: closing writes the whole list and the current row through WriteCustomList.
 */
#include "CustomToolDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "platform/MessageBoxes.h"
#include "platform/TextEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

namespace {
const QString kSection = QStringLiteral("Custom");
const QString kUnknown = QStringLiteral("unknown");

QString withoutLineBreaks(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

/// Puts `text` in place of the active document's selection, straight into the editor.
void wrapSelection(Application &app, const CustomItem &item)
{
    if (TextEditor *ed = app.activeEditor())
        ed->replaceSelection(item.open + ed->selText() + item.close);
}
} // namespace

void ShowCustomTool(Application &app, Workspace &main)
{
    // Opens the dialog only when there is an editor to insert into.
    if (app.activeEditor())
        DialogFrame::open<CustomToolDialog>(app, main);
}

void QuickInsertCustom(Application &app, Workspace &main)
{
    if (!app.activeEditor())
        return;
    Settings &s = app.settings();
    const QString index = s.ReadCustomItem(kSection, QStringLiteral("index"));
    // The stored index is trimmed before the key is built, so " 2" looks up "2 open ". A missing
    // index or a missing opening text opens the dialog instead.
    const QString open = index == kUnknown ? kUnknown : s.ReadCustomItem(kSection, index.trimmed() + QStringLiteral(" open "));
    if (open == kUnknown) {
        ShowCustomTool(app, main);
        return;
    }
    // A missing closing text comes back empty through CustomItemFrom.
    wrapSelection(app, CustomItemFrom(open, s.ReadCustomItem(kSection, index.trimmed() + QStringLiteral(" close "))));
}

CustomToolDialog::CustomToolDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Custom Tool"),
                  {.placement = Placement::Stored,
                   .coversToolBox = false, // like quick convert and the special characters
                   .topKey = SettingsKeys::CustomToolTop,
                   .leftKey = SettingsKeys::CustomToolLeft})
{
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    m_opens = new QListWidget(this);
    m_opens->setObjectName(QStringLiteral("List1"));
    m_opens->setAccessibleName(QStringLiteral("Beginning tags"));
    m_closes = new QListWidget(this);
    m_closes->setObjectName(QStringLiteral("List2"));
    m_closes->setAccessibleName(QStringLiteral("Ending tags"));
    // Only the openings list takes focus, so keyboard use, including the Space and Enter filter,
    // goes through it.
    m_closes->setFocusPolicy(Qt::NoFocus);
    lists->addWidget(m_opens, 3);
    lists->addWidget(m_closes, 1);
    layout->addLayout(lists, 1);

    auto *fields = new QGridLayout;
    auto *openLabel = new QLabel(QStringLiteral("Beginning Tag"), this);
    m_open = new QLineEdit(this);
    m_open->setObjectName(QStringLiteral("Text1"));
    m_open->setEnabled(false);
    openLabel->setBuddy(m_open);
    auto *closeLabel = new QLabel(QStringLiteral("Ending Tag (if any)"), this);
    m_close = new QLineEdit(this);
    m_close->setObjectName(QStringLiteral("Text2"));
    m_close->setEnabled(false);
    closeLabel->setBuddy(m_close);
    fields->addWidget(openLabel, 0, 0);
    fields->addWidget(closeLabel, 0, 1);
    fields->addWidget(m_open, 1, 0);
    fields->addWidget(m_close, 1, 1);
    fields->setColumnStretch(0, 3);
    fields->setColumnStretch(1, 2);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("Command3D6"));
    help->setToolTip(QStringLiteral("Help"));
    help->setFixedWidth(28);
    setHelp(help, QString::fromLatin1(HelpKeywords::CustomTool));
    auto *addButton = new QPushButton(QStringLiteral("Add"), this);
    addButton->setObjectName(QStringLiteral("Command3D2"));
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("Command3D3"));
    m_delete->setEnabled(false);
    auto *insertButton = new QPushButton(QStringLiteral("&Insert"), this);
    insertButton->setObjectName(QStringLiteral("Command2"));
    auto *closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("Command1"));
    for (QPushButton *b : {help, addButton, m_delete, insertButton, closeButton})
        b->setAutoDefault(false);
    buttons->addWidget(help);
    buttons->addWidget(addButton);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(insertButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    // Sets a minimum size of 353 by 240 pixels.
    setMinimumSize(qRound(5295 / 15.0), qRound(3600 / 15.0));

    const CustomList list = ReadCustomList(app.settings());
    for (const CustomItem &item : list.items) {
        m_opens->addItem(item.open);
        m_closes->addItem(item.close);
    }
    // The stored row is selected before the signals are connected; select fills and enables the
    // boxes by itself.
    if (list.current >= 0)
        select(list.current);

    connect(m_opens, &QListWidget::currentRowChanged, this, &CustomToolDialog::select);
    connect(m_closes, &QListWidget::currentRowChanged, this, &CustomToolDialog::select);
    connect(m_opens, &QListWidget::itemDoubleClicked, this, &CustomToolDialog::insert);
    connect(m_closes, &QListWidget::itemDoubleClicked, this, &CustomToolDialog::insert);
    m_opens->installEventFilter(this);
    connect(m_open, &QLineEdit::textEdited, this, &CustomToolDialog::editOpening);
    connect(m_close, &QLineEdit::textEdited, this, &CustomToolDialog::editClosing);
    connect(addButton, &QPushButton::clicked, this, &CustomToolDialog::add);
    connect(m_delete, &QPushButton::clicked, this, &CustomToolDialog::remove);
    connect(insertButton, &QPushButton::clicked, this, &CustomToolDialog::insert);
    connect(closeButton, &QPushButton::clicked, this, &CustomToolDialog::reject);
}

CustomList CustomToolDialog::list() const
{
    CustomList list;
    // Rows of the two lists pair up by index. The current row is the openings list's, and it is -1
    // when none is chosen.
    for (int i = 0; i < m_opens->count(); ++i)
        list.items.append({m_opens->item(i)->text(), m_closes->item(i)->text()});
    list.current = m_opens->currentRow();
    return list;
}

void CustomToolDialog::opened()
{
    m_opens->setFocus();
}

bool CustomToolDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Space or Enter on a line inserts with it, as a double-click does.
    if (watched == m_opens && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            insert();
            // Returning true keeps these keys from the list itself.
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

void CustomToolDialog::select(int row)
{
    // The guard ignores the second call that the other list's currentRowChanged makes during the
    // sync. It also ignores rows outside the list, such as -1 after a removal.
    if (m_syncing || row < 0 || row >= m_opens->count())
        return;
    m_syncing = true;
    m_opens->setCurrentRow(row);
    m_closes->setCurrentRow(row);
    m_syncing = false;
    // The boxes and Delete are enabled only once a row is current; until then they stay as the
    // constructor or remove left them.
    m_delete->setEnabled(true);
    m_open->setEnabled(true);
    m_close->setEnabled(true);
    m_open->setText(m_opens->item(row)->text());
    m_close->setText(m_closes->item(row)->text());
}

void CustomToolDialog::refuseLineBreaks(QLineEdit *box)
{
    const QString text = box->text();
    // Text without a line break is left alone; otherwise each break becomes a blank and the user
    // is told.
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return;
    box->setText(withoutLineBreaks(text));
    app().messages().ask(QStringLiteral("A custom tag is kept on one line: its line breaks have become blanks."),
                         MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Information);
}

void CustomToolDialog::editOpening()
{
    const int row = m_opens->currentRow();
    // Edits go to the current row; with no row current, nothing is changed.
    if (row < 0)
        return;
    refuseLineBreaks(m_open);
    m_opens->item(row)->setText(m_open->text());
}

void CustomToolDialog::editClosing()
{
    const int row = m_opens->currentRow();
    if (row < 0)
        return;
    refuseLineBreaks(m_close);
    // Both columns of the row are refreshed from the boxes.
    m_opens->item(row)->setText(m_open->text());
    m_closes->item(row)->setText(m_close->text());
}

void CustomToolDialog::add()
{
    m_opens->addItem(QString());
    m_closes->addItem(QString());
    // The new pair starts empty and becomes current, so the boxes are enabled for typing into it.
    select(m_opens->count() - 1);
    m_open->setFocus();
}

void CustomToolDialog::remove()
{
    const int row = m_opens->currentRow();
    if (row < 0)
        return;
    if (app().messages().ask(QStringLiteral("Delete Selected ?"), MessageBoxes::Buttons::OkCancel,
                             MessageBoxes::Icon::Question)
        != MessageBoxes::Answer::Ok)
        return;
    // Both rows go to -1 while m_syncing is set, so select does not run; the boxes are then
    // cleared and disabled here.
    m_syncing = true;
    delete m_opens->takeItem(row);
    delete m_closes->takeItem(row);
    m_opens->setCurrentRow(-1);
    m_closes->setCurrentRow(-1);
    m_syncing = false;
    m_open->clear();
    m_close->clear();
    m_open->setEnabled(false);
    m_close->setEnabled(false);
    m_delete->setEnabled(false);
}

void CustomToolDialog::insert()
{
    // The pair comes from the boxes, not the list items. With no row current both boxes are empty,
    // so the selection goes back unchanged. Inserting also closes the dialog.
    wrapSelection(app(), {m_open->text(), m_close->text()});
    accept();
}

void CustomToolDialog::closing(int)
{
    // The whole list replaces the stored one, with the openings list's current row (-1 for none)
    // as the index.
    WriteCustomList(app().settings(), list());
}

} // namespace tavro
