/*
 * Presents the list of document templates kept in the settings file, and opens, adds or deletes
 * entries. Two lists run side by side: the visible one holds the descriptions and a hidden one
 * holds the file paths. Each row of one belongs to the same row of the other, so every add and
 * delete touches both at the same index. loadList fills both when the dialog is built, and
 * selecting a line shows its path and enables Delete. saveList writes both back when the dialog
 * closes, and opening a template hands its path to the document opener and accepts the dialog.
 */
#include "TemplateDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/NumberText.h"
#include "platform/TextEditor.h"
#include "platform/Twips.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

namespace K = SettingsKeys;

namespace {
constexpr int kNarrowTwips = 3420;
constexpr int kWideTwips = 6411;

// Each entry is stored as two keys sharing one index, the prefix followed by the number. loadList
// stops at the first index whose name is missing, so the indexes must run without gaps.
QString nameKey(int i) { return QString::fromLatin1(K::TemplateNamePrefix) + QString::number(i); }
QString fileKey(int i) { return QString::fromLatin1(K::TemplateFilePrefix) + QString::number(i); }
const QString kSection = QString::fromLatin1(K::TemplateSection);

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Not auto-default: a button that has the focus does not become the dialog's default, so Enter
    // is not taken by it.
    b->setAutoDefault(false);
    return b;
}
} // namespace

TemplateDialog::TemplateDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Select a Template"),
                  {.placement = Placement::Stored, .sizable = true, .topKey = K::TemplateTop, .leftKey = K::TemplateLeft}),
      m_app(app), m_main(main)
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *listLabel = new QLabel(QStringLiteral("&Templates (double-click to open):"), this);
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("List1"));
    listLabel->setBuddy(m_names);
    m_names->setAccessibleName(QStringLiteral("Templates")); // a list is not named by its label
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("List2"));
    // Never shown: it only keeps each description's path at the same row, and its current row
    // follows the visible list's selection.
    m_files->hide();
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("Label1"));
    m_path->setWordWrap(true);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    left->addWidget(listLabel);
    left->addWidget(m_names, 1);
    left->addWidget(m_path);

    auto *row = new QHBoxLayout;
    QPushButton *showAdd = button(QStringLiteral("Command3D2"), QStringLiteral("&Add..."), this);
    m_delete = button(QStringLiteral("Command3D3"), QStringLiteral("&Delete"), this);
    m_delete->setEnabled(false);
    QPushButton *help = button(QStringLiteral("Command3D6"), QStringLiteral("&Help"), this);
    QPushButton *cancel = button(QStringLiteral("Command1"), QStringLiteral("&Cancel"), this);
    row->addWidget(showAdd);
    row->addWidget(m_delete);
    row->addWidget(help);
    row->addStretch(1);
    row->addWidget(cancel);
    left->addLayout(row);
    outer->addLayout(left, 1);

    m_addArea = new QWidget(this);
    auto *grid = new QGridLayout(m_addArea);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *descLabel = new QLabel(QStringLiteral("Descri&ption"), m_addArea);
    m_description = new QLineEdit(m_addArea);
    m_description->setObjectName(QStringLiteral("Text1"));
    descLabel->setBuddy(m_description);
    auto *fileLabel = new QLabel(QStringLiteral("&File Path"), m_addArea);
    m_file = new QLineEdit(m_addArea);
    m_file->setObjectName(QStringLiteral("Text2"));
    m_file->setMinimumWidth(160);
    fileLabel->setBuddy(m_file);
    QPushButton *browseButton = button(QStringLiteral("Command3D5"), QStringLiteral("&Browse..."), m_addArea);
    QPushButton *addButton = button(QStringLiteral("Command3D1"), QStringLiteral("Add to &list"), m_addArea);
    grid->addWidget(descLabel, 0, 0, 1, 2);
    grid->addWidget(m_description, 1, 0, 1, 2);
    grid->addWidget(fileLabel, 2, 0, 1, 2);
    grid->addWidget(m_file, 3, 0);
    grid->addWidget(browseButton, 3, 1);
    grid->addWidget(addButton, 4, 1);
    grid->setRowStretch(5, 1);
    outer->addWidget(m_addArea, 1);
    // The add area starts hidden; showAddArea shows it and widens the dialog.
    m_addArea->hide();

    // The list makes its first line current when it takes the focus; only a line the user
    // chose counts as selected.
    connect(m_names, &QListWidget::itemSelectionChanged, this, &TemplateDialog::onSelected);
    // A double-click opens a template, or Enter on the chosen one; a single click only chooses,
    // also where the desktop activates items on a single click.
    connect(m_names, &QListWidget::itemDoubleClicked, this, &TemplateDialog::onOpen);
    m_names->installEventFilter(this);
    connect(showAdd, &QPushButton::clicked, this, [this] { showAddArea(true); });
    connect(browseButton, &QPushButton::clicked, this, &TemplateDialog::browse);
    connect(addButton, &QPushButton::clicked, this, &TemplateDialog::addEntry);
    connect(m_delete, &QPushButton::clicked, this, &TemplateDialog::deleteEntry);
    setHelp(help, QString::fromLatin1(HelpKeywords::Templates));
    connect(cancel, &QPushButton::clicked, this, &TemplateDialog::reject);

    loadList();
    // Starts at the narrow width, matching the hidden add area.
    resize(Twips::toPixels(kNarrowTwips), 300);
}

void TemplateDialog::opened()
{
    m_names->setFocus();
}

bool TemplateDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_names && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter opens only a line that is both current and selected. On a line that is merely
        // current, the key goes on to DialogFrame's own handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_names->currentItem()
            && m_names->currentItem()->isSelected()) {
            onOpen(m_names->currentItem());
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

QStringList TemplateDialog::descriptions() const
{
    QStringList out;
    for (int i = 0; i < m_names->count(); ++i)
        out << m_names->item(i)->text();
    return out;
}

QStringList TemplateDialog::paths() const
{
    QStringList out;
    for (int i = 0; i < m_files->count(); ++i)
        out << m_files->item(i)->text();
    return out;
}

void TemplateDialog::loadList()
{
    Settings &s = m_app.settings();
    for (int i = 0;; ++i) {
        const QString name = s.ReadSetting(kSection, nameKey(i));
        // The first index whose description reads unknown ends the list. With three entries
        // stored, indexes 0 to 2 are read and index 3 stops the loop.
        if (name == u"unknown")
            break;
        m_names->addItem(name);
        // The path is read under the same index, so both lists grow together row for row.
        m_files->addItem(s.ReadSetting(kSection, fileKey(i)));
    }
}

void TemplateDialog::saveList()
{
    Settings &s = m_app.settings();
    const int count = m_names->count();
    for (int i = 0; i < count; ++i) {
        s.WriteSetting(kSection, nameKey(i), m_names->item(i)->text());
        s.WriteSetting(kSection, fileKey(i), m_files->item(i)->text());
    }
    // Entries past the end would come back next time: remove them.
    for (int i = count;; ++i) {
        const bool hasName = s.ReadSetting(kSection, nameKey(i)) != u"unknown";
        const bool hasFile = s.ReadSetting(kSection, fileKey(i)) != u"unknown";
        if (!hasName && !hasFile)
            break;
        s.RemoveSetting(kSection, nameKey(i));
        s.RemoveSetting(kSection, fileKey(i));
    }
}

void TemplateDialog::onSelected()
{
    const QList<QListWidgetItem *> chosen = m_names->selectedItems();
    // A selection that became empty changes nothing here; deleteEntry clears the path and disables
    // Delete itself.
    if (chosen.isEmpty())
        return;
    const int row = m_names->row(chosen.first());
    m_delete->setEnabled(true);
    // Keeps the hidden path list on the same row, which onOpen reads back.
    m_files->setCurrentRow(row);
    m_path->setText(m_files->item(row)->text());
}

void TemplateDialog::onOpen(QListWidgetItem *item)
{
    // Making the item current also selects it, and the selection signal runs onSelected at once.
    // So the hidden list is on the same row before its current item is read below.
    m_names->setCurrentItem(item);
    const QListWidgetItem *file = m_files->currentItem();
    const QString path = file ? file->text() : QString();
    // An empty path, or one that is not an existing file, is only reported and the dialog stays
    // open.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_app.messages().ask(QStringLiteral("File not found"), MessageBoxes::Buttons::Ok,
                             MessageBoxes::Icon::Exclamation);
        return;
    }
    OpenDocumentFile(m_app, m_main, path);
    accept();
}

void TemplateDialog::showAddArea(bool show)
{
    m_addArea->setVisible(show);
    const int wanted = Twips::toPixels(show ? kWideTwips : kNarrowTwips);
    // When shown, the width is the larger of the wide width and the layout's minimum plus 160
    // pixels, so the add fields fit. When hidden, it goes back to the narrow width. The height is
    // kept in both cases.
    resize(show ? qMax(wanted, minimumSizeHint().width() + 160) : wanted, height());
    if (show)
        m_description->setFocus();
}

void TemplateDialog::browse()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select Startup Template");
    request.filter = qtFilter(QStringLiteral("Tavro Templates (.ttm)|*.ttm"));
    if (const auto chosen = m_app.dialogs().openFile(request))
        m_file->setText(*chosen);
}

void TemplateDialog::addEntry()
{
    const QString description = m_description->text();
    const QString path = m_file->text();
    if (!QFileInfo(path).isFile()) {
        m_app.messages().ask(QStringLiteral("template not found"), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
        return;
    }
    if (description.isEmpty() || path.isEmpty()) {
        m_app.messages().ask(QStringLiteral("Path and description are both needed"), MessageBoxes::Buttons::Ok,
                             MessageBoxes::Icon::Exclamation);
        return;
    }
    // The new entry goes at the end of both lists; it reaches the settings only when the dialog
    // closes.
    m_names->addItem(description);
    m_files->addItem(path);
    m_description->clear();
    m_file->clear();
    showAddArea(false);
}

void TemplateDialog::deleteEntry()
{
    const QList<QListWidgetItem *> chosen = m_names->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = m_names->row(chosen.first());
    const auto answer = m_app.messages().ask(QStringLiteral("Delete ") + m_names->item(row)->text() + u'?',
                                             MessageBoxes::Buttons::OkCancel, MessageBoxes::Icon::Question);
    if (answer != MessageBoxes::Answer::Ok)
        return;
    // takeItem hands the item over, so it is deleted here. The same row goes from both lists to
    // keep them paired.
    delete m_names->takeItem(row);
    delete m_files->takeItem(row);
    // Nothing is left current, so Enter and Delete wait for a new choice.
    m_names->setCurrentRow(-1);
    m_path->clear();
    m_delete->setEnabled(false);
}

void TemplateDialog::closing(int)
{
    // Called with any result, Cancel included, so additions and deletions made in this visit are
    // kept either way.
    saveList();
}

} // namespace tavro
