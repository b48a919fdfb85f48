/*
 * Carries out the Tools menu's text commands on the active document. The case changes and the
 * line-break and paragraph rewrites all go through rewriteSelection, which passes the selected
 * text through a function and hands the result to InsertText, reporting running out of memory.
 * Removing tags uses the selection when there is one; otherwise, after a question, small documents
 * are selected whole and sent the same way, and large ones are rewritten in one replacement of the
 * whole text. CheckTagPairs shows each tag row's messages in turn and uses the settings' WorkText
 * as its abort flag.
 */
#include "DocumentTools.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/TextEditor.h"
#include "platform/WaitCursor.h"
#include "tags/Insertion.h"
#include "tools/TagPairCheck.h"
#include "tools/TagStructureDialog.h"
#include "tools/TextTransforms.h"

#include <QAction>
#include <new>

namespace tavro::DocumentTools {

namespace {
// Documents of at most this many on-disk bytes are cleaned through the selection path; larger ones
// take the whole-text path.
constexpr qsizetype kWholeDocumentThroughCopy = 6000;
// Selections longer than this, measured as on-disk bytes, ask before tags are removed.
constexpr qsizetype kLongSelection = 4000;
const QString kRemoveTitle = QStringLiteral("Remove All HTML Tags");


bool confirmLongJob(Application &app)
{
    return app.messages().ask(QStringLiteral("This may take a long time to complete. ") + QStringLiteral("\n")
                                  + QStringLiteral("Do you want to continue?"),
                              MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation, kRemoveTitle)
           == MessageBoxes::Answer::Yes;
}

/// Replaces the whole text as one undo step and leaves the caret at `caret`.
void replaceWholeText(TextEditor &ed, const QString &text, qsizetype caret)
{
    // Selecting everything and replacing the selection keeps the change to one edit; the caret is
    // then set as an int.
    ed.select(0, ed.textLength());
    ed.replaceSelection(text);
    ed.setSelStart(static_cast<int>(caret));
}

/// Runs a rewrite of the selection; running out of memory is reported, not fatal.
template <typename Rewrite>
void rewriteSelection(Application &app, Rewrite rewrite)
{
    DocumentWindow *doc = app.activeDocument();
    if (!doc)
        return;
    // A bad_alloc from either the rewrite or InsertText is caught and reported, and the document
    // is left as it was before the failing step.
    try {
        const QString result = rewrite(doc->editor()->selText());
        InsertText(app, result);
    } catch (const std::bad_alloc &) {
        app.messages().ask(QStringLiteral("Not enough memory for this operation") + app.NewLine
                               + QStringLiteral("Please choose a smaller section"),
                           MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
    }
}
} // namespace

void CheckTagPairs(Application &app)
{
    DocumentWindow *doc = app.activeDocument();
    if (!doc)
        return;
    Workspace &main = *app.workspace();
    TextEditor *ed = doc->editor();
    const QString text = ed->text();
    TagPairCheck::Counts counts;
    {
        // The wait cursor lives only for the count, so it is gone before any message box appears.
        WaitCursor wait(ed->viewport());
        counts = TagPairCheck::count(text);
    }
    // Cleared first so a "nomatch" from an earlier run cannot abort this one.
    app.settings().WorkText.clear();
    const auto &rows = TagPairCheck::rows();
    for (int r = 0; r < TagPairCheck::kRows; ++r) {
        main.setInfo(QStringLiteral("Checking ") + QString::fromLatin1(rows[r].name) + QStringLiteral(" tags..."));
        for (const QString &message : TagPairCheck::messages(rows[r], counts.opening[r], counts.closing[r])) {
            // Cancel does not skip the rest of this row's messages; the abort is seen only after
            // the row ends, at the check below.
            if (app.messages().ask(message, MessageBoxes::Buttons::OkCancel, MessageBoxes::Icon::Exclamation)
                == MessageBoxes::Answer::Cancel)
                app.settings().WorkText = QStringLiteral("nomatch");
        }
        if (app.settings().WorkText == u"nomatch") {
            main.setInfo(QStringLiteral("Match check Aborted."));
            ed->setFocus();
            return;
        }
    }
    // The same count of bytes as the status bar's.
    main.setInfo(TagPairCheck::finishedCaption(doc->diskLength()));
    ed->setFocus();
    app.messages().ask(QStringLiteral("Finished Checking Document"), MessageBoxes::Buttons::Ok,
                       MessageBoxes::Icon::Exclamation);
}

void UpperCase(Application &app)
{
    rewriteSelection(app, [](const QString &s) { return s.toUpper(); });
}

void LowerCase(Application &app)
{
    rewriteSelection(app, [](const QString &s) { return s.toLower(); });
}

void AddLineBreaks(Application &app)
{
    rewriteSelection(app, [](const QString &s) { return TextTransforms::addLineBreaks(s); });
}

void AddParagraphMarks(Application &app)
{
    rewriteSelection(app, [](const QString &s) { return TextTransforms::addParagraphMarks(s); });
}

void RemoveTagsFromSelection(Application &app)
{
    DocumentWindow *doc = app.activeDocument();
    if (!doc)
        return;
    TextEditor *ed = doc->editor();
    // The long-job question is asked only above kLongSelection; answering No leaves the text
    // untouched.
    if (doc->diskLengthOf(ed->selText()) > kLongSelection && !confirmLongJob(app))
        return;
    Workspace &main = *app.workspace();
    QString cleaned;
    {
        WaitCursor wait(ed->viewport());
        main.setInfo(QStringLiteral("Removing HTML tags.  Please Wait."));
        // Selection cleaning stops at a lone bracket and then collapses blank lines; the
        // whole-document path deletes lone brackets and does not collapse lines.
        const auto removal = TextTransforms::removeTags(ed->selText(), QString(), TextTransforms::LoneBracket::Stop);
        cleaned = TextTransforms::collapseBlankLines(removal.text);
        main.setInfo(QStringLiteral(" "));
    }
    ed->replaceSelection(cleaned);
    ed->setFocus();
    // The beep marks the end of the removal, since no message box follows.
    app.messages().beep();
}

void RemoveAllTags(Application &app)
{
    DocumentWindow *doc = app.activeDocument();
    if (!doc)
        return;
    TextEditor *ed = doc->editor();
    // A selection goes straight to the selection path, which asks its own long-job question.
    if (ed->selLength() > 0) {
        RemoveTagsFromSelection(app);
        return;
    }
    if (app.messages().ask(QStringLiteral("No Text is selected.") + QStringLiteral("\n")
                               + QStringLiteral("Do you want to remove tags from the entire document?"),
                           MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation, kRemoveTitle)
        != MessageBoxes::Answer::Yes)
        return;
    // For example, a 4,500-byte document is selected whole here and, being over 4,000, is
    // confirmed again in RemoveTagsFromSelection; a 7,000-byte one is confirmed below instead.
    if (doc->diskLength() <= kWholeDocumentThroughCopy) {
        ed->select(0, ed->textLength());
        RemoveTagsFromSelection(app);
        return;
    }
    if (!confirmLongJob(app))
        return;
    Workspace &main = *app.workspace();
    // Saved so the caret can be put back when nothing is removed.
    const int caret = ed->selStart();
    TextTransforms::Removal removal;
    {
        WaitCursor wait(ed->viewport());
        main.setInfo(QStringLiteral("Removing HTML tags.  Please Wait."));
        removal = TextTransforms::removeTags(ed->text(), QString(), TextTransforms::LoneBracket::Delete);
        main.setInfo(QStringLiteral(" "));
    }
    // The text is replaced only when something was deleted, so a document without tags gets no
    // edit; otherwise the caret goes to the last deletion.
    if (removal.deletions > 0)
        replaceWholeText(*ed, removal.text, removal.lastDeletion);
    else
        ed->setSelStart(caret);
}

void RemoveFrames(Application &app)
{
    DocumentWindow *doc = app.activeDocument();
    if (!doc)
        return;
    TextEditor *ed = doc->editor();
    ed->setSelStart(ed->selStart());
    const auto removal = TextTransforms::removeFrames(ed->text());
    if (removal.deletions > 0)
        replaceWholeText(*ed, removal.text, removal.lastDeletion);
    // After frames are removed the item named mnuundel is disabled, when the workspace has it.
    if (QAction *undo = app.workspace()->action(QStringLiteral("mnuundel")))
        undo->setEnabled(false);
}

void registerMenuCommands(Application &app, Workspace &main)
{
    main.setMenuHandler(QStringLiteral("mnuctp"), [&app] { CheckTagPairs(app); });
    // The tag structure check is the one command here bound to a function from another file, and
    // it also takes the workspace.
    main.setMenuHandler(QStringLiteral("mnucts"), [&app, &main] { CheckTagStructure(app, main); });
    main.setMenuHandler(QStringLiteral("mnuuc"), [&app] { UpperCase(app); });
    main.setMenuHandler(QStringLiteral("mnulc"), [&app] { LowerCase(app); });
    main.setMenuHandler(QStringLiteral("mnuab"), [&app] { AddLineBreaks(app); });
    main.setMenuHandler(QStringLiteral("mnuaup"), [&app] { AddParagraphMarks(app); });
    main.setMenuHandler(QStringLiteral("mnurt"), [&app] { RemoveAllTags(app); });
    main.setMenuHandler(QStringLiteral("mnurfx"), [&app] { RemoveFrames(app); });
}

} // namespace tavro::DocumentTools
