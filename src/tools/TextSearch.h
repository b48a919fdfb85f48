#pragma once

#include <QString>

class QPlainTextEdit;

namespace tavro {

class Application;

/// The small search routines the tools and builders share. Matching ignores letter case and
/// finds parts of words too; positions count characters from 0.
namespace TextSearch {

/// How often `text` occurs in the active document (each search three characters past the last match).
qsizetype CountInDocument(Application &app, const QString &text);

/// The first occurrence of `text` at or after `start` in the active document, selected; -1 when
/// there is none (the selection then stays as it was).
qsizetype FindInDocument(Application &app, const QString &text, qsizetype start);

/// Selects "<" + name ... ">" found at or after `start` in the active document (only the "<" when no
/// ">" follows); leaves the selection alone when there is no such "<".
void SelectTagInDocument(Application &app, const QString &name, qsizetype start);

/// The same on the main window's scratch text.
void SelectTagInScratch(Application &app, const QString &name, qsizetype start);

/// The routines above on any editor.
qsizetype find(QPlainTextEdit &editor, const QString &text, qsizetype start);
void selectTag(QPlainTextEdit &editor, const QString &name, qsizetype start);

} // namespace TextSearch
} // namespace tavro
