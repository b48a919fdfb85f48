#pragma once

#include <QString>

namespace tavro {

class Application;
class DocumentWindow;
class Workspace;

/// True for template files (".ttm", any letter case).
bool isTemplatePath(const QString &path);

/// Focuses the window that shows exactly this path, or opens the file in a new document window.
/// Returns the window, or nullptr when the file could not be opened (the user was told).
DocumentWindow *OpenDocumentFile(Application &app, Workspace &main, const QString &path);

/// Puts a path at the top of the recent-file list unless it is there already (in any letter case).
void AddRecentFile(Workspace &main, const QString &path);
/// Puts a path into slot i (0..3) of the File menu's recent-file list, or empties the slot.
void SetRecentFile(Workspace &main, int slot, const QString &path);
/// The path in slot i of the recent-file list (empty when none).
QString RecentFile(const Workspace &main, int slot);

/// Writes the document to `path`; on failure or when the user declines, returns false and the
/// document and the file stay as they were.
bool SaveDocument(Application &app, Workspace &main, DocumentWindow &doc, const QString &path);

/// Asks for a file name and saves there; false when cancelled or not written.
bool SaveDocumentAs(Application &app, Workspace &main, DocumentWindow &doc);

// The File menu's document commands, acting on the active document.
void OpenCommand(Application &app, Workspace &main);
void RecentFileCommand(Application &app, Workspace &main, int slot);
void SaveCommand(Application &app, Workspace &main);
void SaveAsCommand(Application &app, Workspace &main);
void CloseCommand(Workspace &main);
void RevertCommand(Application &app, Workspace &main);
void InsertFileCommand(Application &app, Workspace &main);

} // namespace tavro
