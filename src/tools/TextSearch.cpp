/*
 * Finds and selects text, or the start of a tag, in a plain text editor: either the active
 * document or the workspace's fontHolder editor. find() searches from a start clamped at 0 with
 * TextEditor::findIn and selects the hit. selectTag() builds on find() and widens the selection to
 * the next ">". Counting is handed to TagPairCheck::countOccurrences().
 */
#include "TextSearch.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "platform/WaitCursor.h"
#include "tools/TagPairCheck.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace tavro::TextSearch {

qsizetype find(QPlainTextEdit &editor, const QString &text, qsizetype start)
{
    // An empty text finds nothing and leaves the selection as it was.
    if (text.isEmpty())
        return -1;
    WaitCursor wait(editor.viewport());
    const qsizetype at = TextEditor::findIn(TextEditor::textOf(editor), text, qMax(qsizetype(0), start), 0);
    if (at < 0)
        return -1;
    TextEditor::selectIn(editor, at, text.size());
    return at;
}

void selectTag(QPlainTextEdit &editor, const QString &name, qsizetype start)
{
    const qsizetype open = find(editor, u'<' + name, start);
    if (open < 0)
        return;
    const qsizetype close = TextEditor::textOf(editor).indexOf(u'>', open);
    // The selection runs through the ">": "<b class=x>" found at 4, with its ">" at 14, selects 11
    // characters.
    TextEditor::selectIn(editor, open, close < 0 ? 1 : close + 1 - open);
}

qsizetype CountInDocument(Application &app, const QString &text)
{
    TextEditor *ed = app.activeEditor();
    return ed ? TagPairCheck::countOccurrences(ed->text(), text) : 0;
}

qsizetype FindInDocument(Application &app, const QString &text, qsizetype start)
{
    TextEditor *ed = app.activeEditor();
    return ed ? find(*ed, text, start) : -1;
}

void SelectTagInDocument(Application &app, const QString &name, qsizetype start)
{
    if (TextEditor *ed = app.activeEditor())
        selectTag(*ed, name, start);
}

void SelectTagInScratch(Application &app, const QString &name, qsizetype start)
{
    if (Workspace *main = app.workspace())
        selectTag(*main->fontHolder(), name, start);
}

} // namespace tavro::TextSearch
