/*
 * Saves the list of named open documents, each with its caret, and which one was active, as JSON
 * in LastSession.json beside the settings file. On the next start the list is read back and the
 * documents are reopened. Both ends do nothing unless the LastSession setting is exactly "Yes".
 * The snapshot from of() must be taken while the documents are still open, because closing them
 * empties the list it reads.
 */
#include "LastSession.h"

#include "app/MainWindow.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/TextEditor.h"
#include "workspace/Application.h"
#include "workspace/Settings.h"
#include "workspace/SettingsKeys.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tavro {

// Example: the open documents are untitled, a and b, with b active. Untitled is skipped, so
// documents holds a and b and active is 1. If the untitled window is active, active stays -1.
LastSession LastSession::of(MainWindow &main)
{
    LastSession session;
    const DocumentWindow *active = main.ActiveDocument();
    for (DocumentWindow *doc : main.openDocuments()) {
        if (doc->caption() == DocumentWindow::kUntitled)
            continue;
        if (doc == active)
            session.active = static_cast<int>(session.documents.size());
        // The caret is the editor's selection start, a character offset.
        session.documents.append({doc->caption(), doc->editor()->selStart()});
    }
    return session;
}

QString LastSession::filePath(Application &app)
{
    // The session file sits in the same directory as the settings file, whatever that file is
    // called.
    return QFileInfo(app.settings().settingsFilePath()).dir().filePath(QStringLiteral("LastSession.json"));
}

bool LastSession::write(const QString &path, QString *error) const
{
    QJsonArray list;
    for (const Document &d : documents)
        list.append(QJsonObject{{QStringLiteral("path"), d.path}, {QStringLiteral("caret"), d.caret}});
    const QJsonObject root{{QStringLiteral("documents"), list}, {QStringLiteral("active"), active}};
    // QSaveFile writes to a temporary file and replaces the old one only on commit(), so a failed
    // write leaves the previous session as it was. error must not be null.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

LastSession LastSession::read(const QString &path, QString *error)
{
    LastSession session;
    QFile file(path);
    // A missing file is not an error: the result is an empty session and error is left untouched.
    if (!file.exists())
        return session;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return session;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // Anything other than a JSON object is reported through the parse error's text, and the
    // session stays empty.
    if (!doc.isObject()) {
        *error = parse.errorString();
        return session;
    }
    for (const QJsonValue &v : doc.object().value(QStringLiteral("documents")).toArray()) {
        const QString p = v.toObject().value(QStringLiteral("path")).toString();
        // Entries with no path are dropped. A negative or missing caret becomes 0.
        if (!p.isEmpty())
            session.documents.append({p, qMax(0, v.toObject().value(QStringLiteral("caret")).toInt())});
    }
    // A missing or non-numeric "active" gives -1, and an index past the end is also reset to -1.
    session.active = doc.object().value(QStringLiteral("active")).toInt(-1);
    if (session.active >= session.documents.size())
        session.active = -1;
    return session;
}

void KeepLastSession(Application &app, const LastSession &session)
{
    // Any value other than "Yes", including an unset one, keeps nothing.
    if (app.settings().ReadSetting(SettingsKeys::LastSession) != u"Yes")
        return;
    QString error;
    if (!session.write(LastSession::filePath(app), &error))
        app.messages().ask(QStringLiteral("The documents of this session cannot be kept for the next start: ") + error,
                           MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
}

void OpenLastSession(Application &app, MainWindow &main)
{
    if (app.settings().ReadSetting(SettingsKeys::LastSession) != u"Yes")
        return;
    QString error;
    const LastSession session = LastSession::read(LastSession::filePath(app), &error);
    // error is set only when a file exists but cannot be opened or parsed. A first start with no
    // file shows no message.
    if (!error.isEmpty()) {
        app.messages().ask(QStringLiteral("The documents of the last session cannot be read: ") + error,
                           MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
        return;
    }
    QStringList missing;
    DocumentWindow *active = nullptr;
    for (int i = 0; i < session.documents.size(); ++i) {
        const LastSession::Document &d = session.documents[i];
        // isFile() is false both for a path that no longer exists and for one that is now a
        // directory.
        if (!QFileInfo(d.path).isFile()) {
            missing << QDir::toNativeSeparators(d.path);
            continue;
        }
        // A document recovered a moment ago is the same window: it keeps its recovered text.
        const QList<DocumentWindow *> open = main.openDocuments();
        const bool recovered =
            std::any_of(open.begin(), open.end(), [&d](const DocumentWindow *w) { return w->caption() == d.path; });
        DocumentWindow *doc = OpenDocumentFile(app, main, d.path);
        if (!doc)
            continue; // it said why
        if (!recovered) {
            // The caret is clamped in case the file has shrunk. Example: a stored caret of 500 in
            // a file now 300 characters long gives 300.
            doc->editor()->setSelStart(qMin(d.caret, doc->editor()->textLength()));
            doc->editor()->centerCursor();
        }
        // i is the index in the stored list, the same numbering as session.active, so missing
        // files before the active one do not shift it.
        if (i == session.active)
            active = doc;
    }
    // The active document is chosen after everything is open; otherwise the last file opened would
    // stay in front.
    if (active) {
        main.activateDocument(active);
        active->editor()->setFocus();
    }
    // One missing file gets the singular wording and several get the plural. The paths use native
    // separators and are joined by the application's line ending.
    if (!missing.isEmpty())
        app.messages().ask((missing.size() == 1 ? QStringLiteral("This document of the last session was not found:")
                                                : QStringLiteral("These documents of the last session were not found:"))
                               + app.NewLine + missing.join(app.NewLine),
                           MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
}

} // namespace tavro
