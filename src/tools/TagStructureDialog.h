#pragma once

#include "tools/TagStructureCheck.h"
#include "workspace/DialogFrame.h"

#include <QPointer>

class QListWidget;
class QListWidgetItem;

namespace tavro {

class Application;
class DocumentWindow;
class Workspace;

/// Tools, Check tag structure: the tags an HTML5 parser finds out of place (the tag marks), listed.
void CheckTagStructure(Application &app, Workspace &main);

/// The list of the check's findings, `structureform`; choosing one (double-click or Enter) selects
/// its tag in the document. It stays up while the user edits: a document changed since the check
/// is checked again before a finding is chosen.
class TagStructureDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "structureform";

    TagStructureDialog(Application &app, Workspace &main, DocumentWindow *document,
                       std::vector<TagStructureCheck::Finding> found);

    /// Shows the findings of another check.
    void show(DocumentWindow *document, std::vector<TagStructureCheck::Finding> found);

private:
    void choose(QListWidgetItem *item);

    QListWidget *m_list;
    QPointer<DocumentWindow> m_document;
    QMetaObject::Connection m_edits;
    bool m_stale = false; // the document was edited since the check
    std::vector<TagStructureCheck::Finding> m_found;
};

} // namespace tavro
