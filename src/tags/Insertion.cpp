/*
 * Puts markup into the active document in three forms, each through markedDocument(). That helper
 * marks the document unsaved first, and returns null when no document is open, so each function
 * returns without inserting. InsertTag and WrapInTag also store the markup they write in the
 * settings' WorkText.
 */
#include "Insertion.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

namespace tavro {

namespace {
/// The active document, marked changed before anything is inserted; nullptr when there is none.
DocumentWindow *markedDocument(Application &app)
{
    DocumentWindow *doc = app.activeDocument();
    // The saved state is set only when it differs, so a document that is already unsaved is left
    // alone.
    if (doc && doc->savedState() != DocumentWindow::kUnsaved)
        doc->setSavedState(DocumentWindow::kUnsaved);
    return doc;
}
} // namespace

void InsertText(Application &app, const QString &text)
{
    DocumentWindow *doc = markedDocument(app);
    if (!doc)
        return;
    doc->editor()->replaceSelection(text);
    doc->editor()->setFocus();
}

void InsertTag(Application &app, const QString &name)
{
    DocumentWindow *doc = markedDocument(app);
    if (!doc)
        return;
    const QString n = app.TagCase == 1 ? name.toLower() : name;
    app.settings().WorkText = u'<' + n + u'>';
    doc->editor()->replaceSelection(app.settings().WorkText);
    doc->editor()->setFocus();
}

void WrapInTag(Application &app, const QString &name)
{
    DocumentWindow *doc = markedDocument(app);
    if (!doc)
        return;
    TextEditor *ed = doc->editor();
    const QString n = app.TagCase == 1 ? name.toLower() : name;
    const QString selected = ed->selText();
    app.settings().WorkText = u'<' + n + u'>' + selected + QStringLiteral("</") + n + u'>';
    ed->replaceSelection(app.settings().WorkText);
    if (selected.isEmpty())
        ed->setSelStart(ed->selStart() - (n.size() + 3));
    ed->setFocus();
}

} // namespace tavro
