#pragma once

#include <QList>
#include <QString>

namespace tavro {

class Application;
class MainWindow;

/// The documents open when the program last ended: their files, each caret, the active one.
/// Kept in LastSession.json beside the settings file (paths may be longer than a settings value
/// and hold any character).
struct LastSession
{
    struct Document
    {
        QString path;
        int caret = 0;
    };
    QList<Document> documents;
    int active = -1; ///< index into documents; -1: none of them

    /// The documents open in the main window that have a file (untitled ones have nothing to reopen).
    static LastSession of(MainWindow &main);
    static QString filePath(Application &app);

    /// Writes the session; false with `error` set when it cannot be written.
    bool write(const QString &path, QString *error) const;
    /// The session written last; an empty one when there is none or it cannot be read (`error`).
    static LastSession read(const QString &path, QString *error);
};

/// On exit, when the preference asks for it: writes the session captured before the documents
/// closed, and says so when it cannot.
void KeepLastSession(Application &app, const LastSession &session);
/// At start, when the preference asks for it: opens the documents of the last session that are
/// still there, each at its caret, the active one last active, and says which were not found.
void OpenLastSession(Application &app, MainWindow &main);

} // namespace tavro
