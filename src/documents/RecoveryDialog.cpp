/*
 * Shows the documents that a program which did not end normally left behind, and carries out the
 * choice made for each. OfferRecovery asks the recovery journal for the entries and builds a
 * RecoveryDialog with one row and one combo box per entry. Once OK is pressed, it reads the
 * choices back in the same order as the entries. Recovered entries become new unsaved document
 * windows, handed back to the journal with adopt. Discarded ones are removed at once, and those
 * put off stay on disk to be offered again.
 */
#include "RecoveryDialog.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavro {

RecoveryDialog::RecoveryDialog(const QList<RecoveryJournal::Entry> &entries, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("recovery"));
    setWindowTitle(QStringLiteral("Recover Documents"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Tavro-32 did not end normally last time. These documents had changes "
                                            "that were not saved:"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *table = new QTableWidget(static_cast<int>(entries.size()), 4, this);
    table->setObjectName(QStringLiteral("recoverylist"));
    table->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Changed"), QStringLiteral("Size"),
                                      QStringLiteral("Action")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    const QLocale locale;
    for (int row = 0; row < entries.size(); ++row) {
        const auto &e = entries[row];
        // Entries without a path are told apart by their untitled value, shown as, for example,
        // Untitled (2).
        const QString name = e.path.isEmpty() ? QStringLiteral("Untitled (%1)").arg(e.untitled) : e.path;
        table->setItem(row, 0, new QTableWidgetItem(name));
        table->setItem(row, 1, new QTableWidgetItem(locale.toString(e.written, QLocale::ShortFormat)));
        // The size shown is the text's UTF-8 byte count, not its character count.
        table->setItem(row, 2, new QTableWidgetItem(locale.formattedDataSize(e.text.toUtf8().size())));
        auto *choice = new QComboBox(table);
        choice->setObjectName(QStringLiteral("choice(%1)").arg(row));
        // The item order must match the Choice enum (Recover, Discard, Later), because choices()
        // turns each index straight into a Choice. Recover, at index 0, is what each row starts
        // with.
        choice->addItems({QStringLiteral("Recover"), QStringLiteral("Discard"), QStringLiteral("Later")});
        table->setCellWidget(row, 3, choice);
        m_choices << choice;
    }
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->resizeColumnsToContents();
    layout->addWidget(table, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("recoverok"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The height grows 24 pixels per row for at most ten rows: 3 entries give 272 and 15 entries
    // stop at 440.
    resize(640, 200 + 24 * static_cast<int>(qMin<qsizetype>(entries.size(), 10)));
    if (!m_choices.isEmpty())
        m_choices.first()->setFocus();
}

QList<RecoveryDialog::Choice> RecoveryDialog::choices() const
{
    QList<Choice> result;
    for (QComboBox *c : m_choices)
        result << static_cast<Choice>(c->currentIndex());
    return result;
}

void OfferRecovery(Application &app, Workspace &main)
{
    // With no recovery journal there is nothing to look in, so nothing is offered.
    if (!app.recovery)
        return;
    const QList<RecoveryJournal::Entry> entries = app.recovery->leftBehind();
    if (entries.isEmpty())
        return;
    RecoveryDialog dialog(entries, main.dialogParent());
    // Closing the dialog without OK decides nothing: everything is offered again next time.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<RecoveryDialog::Choice> choices = dialog.choices();
    // choices[i] belongs to entries[i], since the dialog made one combo box per entry in the same
    // order.
    for (int i = 0; i < entries.size(); ++i) {
        const auto &e = entries[i];
        if (choices[i] == RecoveryDialog::Choice::Later)
            continue;
        if (choices[i] == RecoveryDialog::Choice::Recover) {
            DocumentWindow *doc = main.NewDocumentWindow();
            doc->setFormat(e.format);
            doc->editor()->setText(e.text);
            doc->editor()->markTypedStandIns(e.typedStandIns);
            doc->setCaption(e.path.isEmpty() ? DocumentWindow::kUntitled : e.path);
            if (!e.path.isEmpty())
                doc->markInSyncWith(e.path, e.stamp); // a change made meanwhile is still noticed
            doc->setSavedState(DocumentWindow::kUnsaved);
            // Journaled again by this program; the old journal goes once the new one is written.
            app.recovery->adopt(doc, e);
            continue;
        }
        // This is reached only for Discard: the left-behind journal, and its folder once empty,
        // are removed for good.
        RecoveryJournal::remove(e);
    }
}

} // namespace tavro
