#pragma once

#include <QString>

namespace tavro {

class Application;
class DocumentWindow;
class MainWindow;

/// True for template files (".ttm", any letter case).
bool isTemplatePath(const QString &path);

/// Focuses the window that shows exactly this path, or opens the file in a new document window.
/// Returns the window, or nullptr when the file could not be opened (the user was told).
DocumentWindow *OpenDocumentFile(Application &app, MainWindow &main, const QString &path);

/// Puts a path at the top of the recent-file list unless it is there already (in any letter case).
void AddRecentFile(MainWindow &main, const QString &path);

/// Writes the document to `path`; on failure or when the user declines, returns false and the
/// document and the file stay as they were.
bool SaveDocument(Application &app, MainWindow &main, DocumentWindow &doc, const QString &path);

/// Asks for a file name and saves there; false when cancelled or not written.
bool SaveDocumentAs(Application &app, MainWindow &main, DocumentWindow &doc);

// The File menu's document commands, acting on the active document.
void OpenCommand(Application &app, MainWindow &main);
void RecentFileCommand(Application &app, MainWindow &main, int slot);
void SaveCommand(Application &app, MainWindow &main);
void SaveAsCommand(Application &app, MainWindow &main);
void CloseCommand(MainWindow &main);
void RevertCommand(Application &app, MainWindow &main);
void InsertFileCommand(Application &app, MainWindow &main);

/// A dialog filter written as "Description|*.a;*.b|..." in Qt's form; "*.*" means every file.
QString qtFilter(const QString &pipeFilter);

} // namespace tavro
