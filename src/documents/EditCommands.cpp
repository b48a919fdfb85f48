/*
 * Runs the Edit menu and pop-up menu commands, named by menu name, on the active document, plus
 * the font chooser. registerMenuCommands binds each name to a handler that looks up the active
 * document only when it fires, so a command with no document open does nothing. The commands act
 * through the document's TextEditor, the system clipboard and its TagMarks. A chosen font goes
 * first to the main window's font holder, and the active document then copies it from there.
 */
#include "EditCommands.h"

#include "documents/DocumentWindow.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/TagMarks.h"
#include "platform/TextEditor.h"
#include "workspace/Application.h"
#include "workspace/Workspace.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>

namespace tavro::EditCommands {

namespace {

// Dispatches on the menu name; a name not listed here falls through with no effect.
void editCommand(Workspace &main, const QString &name)
{
    DocumentWindow *doc = main.ActiveDocument();
    if (!doc)
        return;
    TextEditor *ed = doc->editor();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (name == u"mnuundel" || name == u"puundo") {
        ed->undo();
    } else if (name == u"mnuredo" || name == u"puredo") {
        ed->redo();
    } else if (name == u"mnucut") {
        // The menu cut and copy clear the clipboard before setting it; the pop-up ones only
        // replace its data.
        clipboard->clear();
        clipboard->setMimeData(ed->selectionMimeData());
        ed->replaceSelection(QString());
    } else if (name == u"mnucopy") {
        // An empty selection leaves the clipboard as it was on the menu copy, while pucopy sets it
        // even from an empty selection.
        if (ed->selLength() == 0)
            return;
        clipboard->clear();
        clipboard->setMimeData(ed->selectionMimeData());
        ed->setFocus();
    } else if (name == u"pucut") {
        clipboard->setMimeData(ed->selectionMimeData());
        ed->replaceSelection(QString());
        ed->setFocus();
    } else if (name == u"pucopy") {
        clipboard->setMimeData(ed->selectionMimeData());
        ed->setFocus();
    } else if (name == u"mnupaste" || name == u"pupaste") {
        // Nothing to paste replaces the selection with nothing.
        if (const QMimeData *data = clipboard->mimeData(); data && data->hasText())
            ed->pasteFrom(data);
        else
            ed->replaceSelection(QString());
        ed->setFocus();
    } else if (name == u"mnudelete" || name == u"pudelete") {
        ed->replaceSelection(QString());
        if (name == u"mnudelete")
            ed->setFocus();
    } else if (name == u"mnusa") {
        ed->select(0, ed->textLength());
    } else if (name == u"mnumatch" || name == u"mnuselelem") {
        // mnuselelem passes true to goToMatch and mnumatch passes false; a false result beeps.
        if (!doc->tagMarks()->goToMatch(name == u"mnuselelem"))
            main.app().messages().beep();
    } else if (name == u"mnunextproblem") {
        const QString problem = doc->tagMarks()->nextProblem();
        // An empty result from nextProblem is taken to mean that no tag lacks its partner.
        main.setInfo(problem.isEmpty() ? QStringLiteral("Every tag has its partner.") : problem);
    }
}

void chooseWindowFont(Application &app, Workspace &main)
{
    QPlainTextEdit *holder = main.fontHolder();
    const auto chosen = app.dialogs().chooseFont(holder->font());
    if (!chosen)
        return;
    QFont font = holder->font();
    font.setFamily(chosen->family());
    // A chosen size of zero or less keeps the holder's current size; the holder font's other
    // settings stay as they were.
    font.setPointSizeF(chosen->pointSizeF() > 0 ? chosen->pointSizeF() : font.pointSizeF());
    font.setBold(chosen->bold());
    font.setItalic(chosen->italic());
    holder->setFont(font);
    if (DocumentWindow *doc = main.ActiveDocument()) {
        doc->editor()->select(0, doc->editor()->textLength());
        doc->copyWindowFont();
    }
}

} // namespace

void registerMenuCommands(Application &app, Workspace &main)
{
    for (const char *name : {"mnuundel", "mnuredo", "mnucut", "mnucopy", "mnupaste", "mnudelete", "mnusa", "pucut",
                             "pucopy", "pupaste", "pudelete", "puundo", "puredo", "mnumatch", "mnuselelem",
                             "mnunextproblem"}) {
        const QString n = QString::fromLatin1(name);
        // n is captured by value, so each handler keeps its own name; main is captured by
        // reference, so the Workspace must outlive its handlers.
        main.setMenuHandler(n, [&main, n] { editCommand(main, n); });
    }
    main.setMenuHandler(QStringLiteral("mnufnt"), [&app, &main] { chooseWindowFont(app, main); });
}

} // namespace tavro::EditCommands
