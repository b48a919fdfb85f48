/*
 * Links the File menu commands to document windows and to files on disk. Opening runs through
 * loadForDocument, which uses a read-ahead result when there is one, and then showLoaded, which
 * sets the saved or unsaved state by whether the path is a template. Saving runs through
 * SaveDocument: it checks the disk stamp, settles the encoding with the user and writes.
 * SaveDocumentAs asks for a name first. The recent-file list is stored in the data of the menu
 * actions "mnuoldfile(n)"; RecentFile reads it and SetRecentFile writes it.
 */
#include "DocumentFiles.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentWindow.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/ReadAhead.h"
#include "platform/TextEditor.h"
#include "platform/TextFile.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMimeData>
#include <memory>

namespace tavro {

namespace {
// The number of recent-file slots, 0 to 3; AddRecentFile keeps only the newest this many.
constexpr int kRecentSlots = 4;

const char kOpenFilter[] = "HTML files|*.html;*.htm;*.shtml|Tavro Template (*.ttm)|*.ttm|Text files (*.txt)|*.txt|"
                           "CGI files |*.cgi;*.pl;*.c|Map files (*.map)|*.map|All files (*.*)|*.*";
const char kSaveFilter[] = "HTML file|*.html;*.htm|Plain Text (*.txt)|*.txt|CGI File (*.cgi)|*.cgi|"
                           "Perl Script (*.pl)|*.pl|Tavro Template (*.ttm)|*.ttm|All Types (*.*)|*.*";
const char kInsertFilter[] = "HTML files|*.html;*.htm;*.shtml|Tavro Template (*.ttm)|*.ttm|Text files (*.txt)|*.txt|"
                             "CGI files |*.cgi;*.pl;*.c|All files (*.*)|*.*";

/// A name from a dialog or the recent list that is worth opening.
bool isOpenableName(const QString &name)
{
    // Empty names, ".htm" and "*.htm" are turned away before the file test, and so are directories
    // and names that point at nothing on disk.
    return !name.isEmpty() && name != u".htm" && name != u"*.htm" && QFileInfo(name).isFile();
}

QString lineBreakName(const QString &lineBreak)
{
    // Names the line break for the status message; anything other than CR LF or CR is called LF.
    if (lineBreak == u"\r\n")
        return QStringLiteral("CR LF");
    return lineBreak == u"\r" ? QStringLiteral("CR") : QStringLiteral("LF");
}

void reportCannotOpen(Application &app, const QString &path, const QString &error)
{
    app.messages().ask(QStringLiteral("Cannot Open File") + app.NewLine + path + QStringLiteral(": ") + error,
                       MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Critical);
}

/// Reads a file for a document, telling the user when it cannot be read.
std::optional<TextFile::Loaded> loadForDocument(Application &app, Workspace &main, const QString &path)
{
    // The status message is set before the read and cleared after it, whether or not the read
    // succeeded.
    main.setInfo(QStringLiteral("Loading File - Please wait"));
    QString error;
    std::optional<TextFile::Loaded> loaded;
    {
        WaitCursor wait;
        // When readAhead hands back a result for this path, its text and error are used instead of
        // reading the file here.
        std::optional<ReadAhead::Result> ahead = app.readAhead ? app.readAhead->take(path) : std::nullopt;
        if (ahead) {
            loaded = std::move(ahead->loaded);
            error = ahead->error;
        } else {
            loaded = TextFile::load(path, &error);
        }
    }
    main.setInfo(QString());
    if (!loaded)
        reportCannotOpen(app, path, error);
    return loaded;
}

void reportMixedLineBreaks(Workspace &main, const TextFormat &format)
{
    // Binary files are exempt; only a text file with mixed line breaks gets the note.
    if (format.encoding != TextFormat::Encoding::Binary && format.mixedLineBreaks)
        main.setInfo(QStringLiteral("Mixed line breaks: edits are saved with ") + lineBreakName(format.lineBreak));
}
/// Puts a file's text in a document window: a template gives an untitled, unsaved document,
/// any other file a saved one named by its path.
void showLoaded(Application &app, Workspace &main, DocumentWindow &doc, const QString &path, TextFile::Loaded loaded)
{
    // The format and stamp are copied first because loaded is moved into the window below.
    const TextFormat format = loaded.format;
    const std::optional<TextFile::FileStamp> stamp = loaded.stamp;
    if (format.encoding == TextFormat::Encoding::Binary) {
        // Said while the raw bytes go into the window, and gone once they are in.
        app.messages().beep();
        main.setInfo(QStringLiteral("Loading binary file"));
        // The message is painted at once, so it is on screen while setLoaded runs, not only after.
        main.paintInfo();
        doc.setLoaded(std::move(loaded));
        main.setInfo(QString());
    } else {
        doc.setLoaded(std::move(loaded));
        reportMixedLineBreaks(main, format);
    }
    // A template gets no caption and no stamp, so a new window keeps kUntitled and a later Save
    // goes to Save As.
    if (isTemplatePath(path)) {
        doc.setSavedState(DocumentWindow::kUnsaved);
        return;
    }
    doc.setCaption(path);
    doc.setSavedState(DocumentWindow::kSaved);
    doc.markInSyncWith(path, stamp);
}
} // namespace

bool isTemplatePath(const QString &path)
{
    // Only the last three characters are compared, in any letter case, so "x.TTM" counts and
    // "x.ttm.bak" does not.
    return path.right(3).compare(QStringLiteral("ttm"), Qt::CaseInsensitive) == 0;
}

DocumentWindow *OpenDocumentFile(Application &app, Workspace &main, const QString &path)
{
    // Windows are matched by exact caption, letter case included; a match is brought forward
    // instead of loading the file again.
    for (DocumentWindow *doc : main.openDocuments()) {
        if (doc->caption() == path) {
            main.activateDocument(doc);
            doc->editor()->setFocus();
            return doc;
        }
    }
    auto loaded = loadForDocument(app, main, path);
    // loadForDocument has already told the user why the file could not be read.
    if (!loaded)
        return nullptr;
    DocumentWindow *doc = main.NewDocumentWindow();
    showLoaded(app, main, *doc, path, std::move(*loaded));
    if (!isTemplatePath(path))
        AddRecentFile(main, path);
    main.action(QStringLiteral("mnuprevvv"))->setEnabled(true);
    main.action(QStringLiteral("mnusave"))->setEnabled(true);
    doc->editor()->setFocus();
    return doc;
}

void SetRecentFile(Workspace &main, int slot, const QString &path)
{
    QAction *item = main.action(QStringLiteral("mnuoldfile(%1)").arg(slot));
    if (!item)
        return;
    item->setData(path);
    if (path.isEmpty()) {
        item->setText(QString());
        item->setVisible(false);
        return;
    }
    QString shown = path;
    // A literal "&" is doubled so Qt shows it instead of taking it as a mnemonic, and slot + 1
    // becomes the mnemonic. Slot 0 holding "a&b.htm" becomes "&1 a&&b.htm".
    shown.replace(u'&', QStringLiteral("&&"));
    item->setText(QStringLiteral("&%1 %2").arg(slot + 1).arg(shown));
    item->setVisible(true);
    main.action(QStringLiteral("ml"))->setVisible(true);
}

QString RecentFile(const Workspace &main, int slot)
{
    const QAction *item = main.action(QStringLiteral("mnuoldfile(%1)").arg(slot));
    return item ? item->data().toString() : QString();
}

void AddRecentFile(Workspace &main, const QString &path)
{
    // Templates and empty paths never enter the list.
    if (isTemplatePath(path) || path.isEmpty())
        return;
    QStringList paths;
    for (int i = 0; i < kRecentSlots; ++i)
        paths << RecentFile(main, i);
    // The comparison ignores letter case, and a path that is already present returns early, so it
    // stays in its slot and is not moved to the top.
    for (const QString &entry : paths)
        if (!entry.isEmpty() && entry.compare(path, Qt::CaseInsensitive) == 0)
            return;
    // Prepending makes five entries and only the first four are written back, so the oldest drops
    // off: [a, b, c, d] plus e gives e, a, b, c.
    paths.prepend(path);
    for (int i = 0; i < kRecentSlots; ++i)
        SetRecentFile(main, i, paths[i]);
}

bool SaveDocument(Application &app, Workspace &main, DocumentWindow &doc, const QString &path)
{
    Q_UNUSED(main);
    // The stamp check comes first. No, the preselected answer, leaves both the file and the
    // document untouched.
    if (!doc.fileUnchangedOnDisk(path)) {
        const auto answer = app.messages().ask(
            path + app.NewLine + QStringLiteral("has been changed by another program since it was opened or saved.")
                + app.NewLine + QStringLiteral("Save anyway and replace those changes?"),
            MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation, {}, MessageBoxes::Answer::No);
        if (answer != MessageBoxes::Answer::Yes)
            return false;
    }
    // Non-empty bytes from unchangedBytes are written as they are, skipping every encoding step
    // below.
    QByteArray bytes = doc.unchangedBytes();
    if (bytes.isEmpty()) {
        const QString text = doc.editor()->text();
        TextFormat format = doc.format();
        const TextFile::TypedStandIns typed = doc.editor()->typedStandIns();
        if (format.encoding == TextFormat::Encoding::Binary) {
            // A binary file keeps its bytes: only what no byte can hold goes in as UTF-8.
            if (!doc.utf8InBinaryAccepted() && !TextFile::canEncode(text, format, typed)) {
                const auto answer = app.messages().ask(
                    QStringLiteral("This binary document holds characters that are not single bytes (above U+00FF).")
                        + app.NewLine
                        + QStringLiteral("Save the file's bytes as they were and only those characters as UTF-8?"),
                    MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation);
                if (answer != MessageBoxes::Answer::Yes)
                    return false;
                doc.acceptUtf8InBinary();
            }
        } else if (!TextFile::canEncode(text, format)) {
            const auto answer = app.messages().ask(
                QStringLiteral("This document holds characters that its file's encoding cannot store.") + app.NewLine
                    + QStringLiteral("Save it as UTF-8 instead?"),
                MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Exclamation);
            if (answer != MessageBoxes::Answer::Yes)
                return false;
            // UTF-8 without a BOM is stored in the document's format, so later saves use it
            // without asking again.
            format.encoding = TextFormat::Encoding::Utf8;
            format.bom = false;
            doc.setFormat(format);
        }
        bytes = TextFile::encode(text, format, typed);
    }
    QString error;
    bool written = false;
    std::optional<TextFile::FileStamp> stamp;
    {
        WaitCursor wait;
        // stamp receives the new file's stamp, which markWritten stores for the next
        // fileUnchangedOnDisk check.
        written = TextFile::save(path, bytes, &error, &stamp);
    }
    if (!written) {
        app.messages().ask(QStringLiteral("Cannot save ") + path + QStringLiteral(": ") + error,
                           MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
        return false;
    }
    // The stamp and caption change only after a successful write; on failure the document keeps
    // its old ones.
    doc.markWritten(path, bytes, stamp);
    doc.setCaption(path);
    return true;
}

bool SaveDocumentAs(Application &app, Workspace &main, DocumentWindow &doc)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save TAVRO Document");
    request.filter = qtFilter(QString::fromLatin1(kSaveFilter));
    request.defaultSuffix = QStringLiteral("html");
    // The dialog offers the current caption as the name and html as the suffix, and asks itself
    // before overwriting.
    request.fileName = doc.caption();
    request.confirmOverwrite = true;
    const auto chosen = app.dialogs().saveFile(request);
    if (!chosen || chosen->isEmpty())
        return false;
    // IniPath follows the chosen name even when the save that follows fails.
    app.settings().IniPath = *chosen;
    if (!SaveDocument(app, main, doc, *chosen))
        return false;
    AddRecentFile(main, *chosen);
    doc.setSavedState(DocumentWindow::kSaved);
    return true;
}

void OpenCommand(Application &app, Workspace &main)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open TAVRO Document");
    request.filter = qtFilter(QString::fromLatin1(kOpenFilter));
    const auto chosen = app.dialogs().openFile(request);
    if (!chosen)
        return;
    app.settings().IniPath = *chosen;
    // A path that exists but is neither a file nor a directory skips isOpenableName, which would
    // turn it away silently. It goes straight to OpenDocumentFile instead.
    if (const QFileInfo info(*chosen); info.exists() && !info.isFile() && !info.isDir()) {
        OpenDocumentFile(app, main, *chosen); // says why a device or pipe cannot be opened
        return;
    }
    if (!isOpenableName(*chosen))
        return;
    // The path is added before opening. OpenDocumentFile then adds it again for a non-template,
    // and AddRecentFile skips that as a duplicate.
    AddRecentFile(main, *chosen);
    OpenDocumentFile(app, main, *chosen);
}

void RecentFileCommand(Application &app, Workspace &main, int slot)
{
    const QString path = RecentFile(main, slot);
    // IniPath is set before the path is checked, so it changes even when the file is missing.
    app.settings().IniPath = path;
    if (isOpenableName(path)) {
        OpenDocumentFile(app, main, path);
        return;
    }
    app.messages().ask(QStringLiteral("Cannot find ") + path, MessageBoxes::Buttons::Ok,
                       MessageBoxes::Icon::Exclamation);
}

void SaveCommand(Application &app, Workspace &main)
{
    DocumentWindow *doc = main.ActiveDocument();
    if (!doc)
        return;
    // An untitled document goes through Save As; any other is written to its caption.
    const bool written = doc->caption() != DocumentWindow::kUntitled
                             ? SaveDocument(app, main, *doc, doc->caption())
                             : SaveDocumentAs(app, main, *doc);
    if (!written)
        return;
    main.setInfo(QStringLiteral("File Saved"));
    doc->setSavedState(DocumentWindow::kSaved);
}

void SaveAsCommand(Application &app, Workspace &main)
{
    DocumentWindow *doc = main.ActiveDocument();
    if (doc && SaveDocumentAs(app, main, *doc))
        main.setInfo(QStringLiteral("File Saved"));
}

void CloseCommand(Workspace &main)
{
    if (DocumentWindow *doc = main.ActiveDocument())
        doc->close();
}

void RevertCommand(Application &app, Workspace &main)
{
    DocumentWindow *doc = main.ActiveDocument();
    if (!doc)
        return;
    const QString path = doc->caption();
    app.settings().IniPath = path;
    // IniPath already follows the caption, even for an untitled document, which has nothing to
    // revert to.
    if (path == DocumentWindow::kUntitled)
        return;
    if (app.messages().ask(QStringLiteral("Revert to last saved version?"), MessageBoxes::Buttons::YesNo,
                           MessageBoxes::Icon::Question)
        != MessageBoxes::Answer::Yes)
        return;
    auto loaded = loadForDocument(app, main, path);
    if (!loaded)
        return; // the text stays as it was
    // showLoaded replaces the text and resets the saved state, and setLoaded clears the undo
    // history, so the reverted text cannot be undone.
    showLoaded(app, main, *doc, path, std::move(*loaded));
    doc->editor()->setFocus();
}

void InsertFileCommand(Application &app, Workspace &main)
{
    if (!main.ActiveDocument())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Insert file into document");
    request.filter = qtFilter(QString::fromLatin1(kInsertFilter));
    const auto chosen = app.dialogs().openFile(request);
    if (!chosen || chosen->isEmpty())
        return;
    QString error;
    // Read directly, with no read-ahead and no status message, unlike opening.
    const auto loaded = TextFile::load(*chosen, &error);
    if (!loaded) {
        reportCannotOpen(app, *chosen, error);
        return;
    }
    DocumentWindow *doc = main.ActiveDocument();
    if (!doc)
        return; // closed while the file was chosen
    // The document is marked unsaved before the inserted text goes in.
    doc->setSavedState(DocumentWindow::kUnsaved);
    if (loaded->format.encoding == TextFormat::Encoding::Binary) {
        // A binary file's bytes go in as bytes, as when copied from its document.
        const std::unique_ptr<QMimeData> bytes(TextEditor::mimeDataOf(loaded->text, true));
        doc->editor()->pasteFrom(bytes.get());
    } else {
        // Text from a non-binary file replaces the current selection.
        doc->editor()->replaceSelection(loaded->text);
    }
    doc->editor()->setFocus();
}

} // namespace tavro
