/*
 * Runs the tag structure check on the active document and shows its findings in one modeless list
 * dialog, which is found by its object name and reused when it is already open.
 * CheckTagStructure() chooses between a message box (no findings), refreshing an open dialog, and
 * opening a new one. show() refills the list and watches the document's edits through one
 * connection. choose() either selects a finding's tag or, when the document was edited since the
 * check, checks again and refills the list.
 */
#include "TagStructureDialog.h"

#include "documents/DocumentWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/TextEditor.h"
#include "platform/WaitCursor.h"
#include "workspace/Application.h"
#include "workspace/Workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

namespace {
// `wait` lives until the findings are returned, so it spans the whole check.
std::vector<TagStructureCheck::Finding> checked(DocumentWindow &doc)
{
    WaitCursor wait(doc.editor()->viewport());
    return TagStructureCheck::findings(doc.editor()->text());
}

QString countText(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 tag out of place") : QStringLiteral("%1 tags out of place").arg(count);
}
} // namespace

void CheckTagStructure(Application &app, Workspace &main)
{
    DocumentWindow *doc = app.activeDocument();
    if (!doc)
        return;
    std::vector<TagStructureCheck::Finding> found = checked(*doc);
    // An open dialog is emptied too, so it does not keep listing the findings of an earlier check.
    if (found.empty()) {
        if (auto *up = qobject_cast<TagStructureDialog *>(DialogFrame::findOpen(main, QString::fromLatin1(TagStructureDialog::kObjectName))))
            up->show(doc, {});
        main.setInfo(QStringLiteral("Every tag has its partner."));
        app.messages().ask(QStringLiteral("Every tag has its partner."), MessageBoxes::Buttons::Ok,
                           MessageBoxes::Icon::Information);
        return;
    }
    main.setInfo(countText(found.size()));
    // A dialog that is already up takes the new findings and is brought forward, rather than a
    // second one being opened.
    if (auto *up = qobject_cast<TagStructureDialog *>(DialogFrame::findOpen(main, QString::fromLatin1(TagStructureDialog::kObjectName)))) {
        up->show(doc, std::move(found));
        up->bringForward();
        return;
    }
    DialogFrame::open<TagStructureDialog>(app, main, doc, std::move(found));
}

TagStructureDialog::TagStructureDialog(Application &app, Workspace &main, DocumentWindow *document,
                                       std::vector<TagStructureCheck::Finding> found)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Check tag structure"),
                  {.modality = Modality::Modeless, .sizable = true, .coversToolBox = false})
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("&Tags out of place (double-click one to go to it):"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("structureList"));
    m_list->setMinimumSize(420, 220);
    label->setBuddy(m_list);
    layout->addWidget(label);
    layout->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    auto *go = new QPushButton(QStringLiteral("&Go to"), this);
    go->setObjectName(QStringLiteral("structureGo"));
    // Enter on a row goes to it; no button takes Enter as well.
    go->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("structureClose"));
    close->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // itemActivated covers double-click and Enter on a row. Go to passes the current item, which
    // is null when the list is empty, and choose() returns at once in that case.
    connect(m_list, &QListWidget::itemActivated, this, &TagStructureDialog::choose);
    connect(go, &QPushButton::clicked, this, [this] { choose(m_list->currentItem()); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    show(document, std::move(found));
}

void TagStructureDialog::show(DocumentWindow *document, std::vector<TagStructureCheck::Finding> found)
{
    m_document = document;
    // The connection to the earlier document's editor is dropped first, so that editor's edits no
    // longer mark this list stale; disconnecting an empty connection does nothing.
    disconnect(m_edits);
    m_stale = false;
    if (document)
        m_edits = connect(document->editor(), &TextEditor::textEdited, this, [this] { m_stale = true; });
    m_found = std::move(found);
    m_list->clear();
    for (const TagStructureCheck::Finding &f : m_found)
        m_list->addItem(f.messageWithLine); // a list item is plain text: "<B>" shows as written
    // The first row is made current so that Go to has a target right away.
    if (!m_found.empty())
        m_list->setCurrentRow(0);
}

void TagStructureDialog::choose(QListWidgetItem *item)
{
    // m_document is a QPointer, so it reads null once the document window is destroyed.
    if (!item || !m_document)
        return;
    const int row = m_list->row(item);
    TextEditor *ed = m_document->editor();
    // Nothing is selected after the recheck. The user chooses again from the new list, because the
    // old row number may now name another finding.
    if (m_stale) {
        // Edited since: the places may have moved, so the list is made again first.
        show(m_document, TagStructureCheck::findings(ed->text()));
        workspace().setInfo(QStringLiteral("The document changed: checked again, ") + countText(m_found.size())
                            + u'.');
        return;
    }
    // The rows were added one per finding, in order, so the row index is the finding's index in
    // m_found.
    const TagStructureCheck::Finding &f = m_found[static_cast<std::size_t>(row)];
    ed->select(static_cast<int>(f.at), static_cast<int>(f.length));
    ed->ensureCursorVisible();
    workspace().setInfo(f.messageWithLine);
    // The document window is activated and its editor focused, so the selection shows and typing
    // goes there.
    m_document->activateWindow();
    ed->setFocus();
}

} // namespace tavro
