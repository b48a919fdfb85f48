#include "DocumentFiles.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "documents/DocumentWindow.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/TextEditor.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>

namespace tavro {

namespace {
constexpr int kRecentSlots = 4;

const char kSaveFilter[] = "HTML file (*.html *.htm);;Plain Text (*.txt);;CGI File (*.cgi);;Perl Script (*.pl);;"
                           "Tavro Template (*.ttm);;All Types (*)";
} // namespace

bool isTemplatePath(const QString &path)
{
    return path.right(3).compare(QStringLiteral("ttm"), Qt::CaseInsensitive) == 0;
}

DocumentWindow *OpenDocumentFile(Application &app, MainWindow &main, const QString &path)
{
    for (DocumentWindow *doc : main.openDocuments()) {
        if (doc->caption() == path) {
            main.mdiArea()->setActiveSubWindow(doc);
            doc->editor()->setFocus();
            return doc;
        }
    }
    main.setInfo(QStringLiteral("Loading File - Please wait"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const auto loaded = TextFile::load(path, &error);
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        main.setInfo(QString());
        app.messages().ask(QStringLiteral("Cannot Open File") + app.NewLine + error, MessageBoxes::Buttons::Ok,
                           MessageBoxes::Icon::Critical);
        return nullptr;
    }
    DocumentWindow *doc = main.NewDocumentWindow();
    if (loaded->format.encoding == TextFormat::Encoding::Binary) {
        app.messages().beep();
        main.setInfo(QStringLiteral("Loading binary file"));
    }
    doc->setFormat(loaded->format);
    doc->editor()->setText(loaded->text);
    doc->editor()->document()->clearUndoRedoStacks();
    if (loaded->format.encoding != TextFormat::Encoding::Binary)
        main.setInfo(QString());
    if (isTemplatePath(path)) {
        doc->setSavedState(DocumentWindow::kUnsaved);
    } else {
        doc->setCaption(path);
        doc->setSavedState(DocumentWindow::kSaved);
        AddRecentFile(main, path);
    }
    main.action(QStringLiteral("mnuprevvv"))->setEnabled(true);
    main.action(QStringLiteral("mnusave"))->setEnabled(true);
    return doc;
}

void AddRecentFile(MainWindow &main, const QString &path)
{
    if (isTemplatePath(path) || path.isEmpty())
        return;
    QStringList paths;
    for (int i = 0; i < kRecentSlots; ++i)
        paths << main.recentSlot(i);
    for (const QString &entry : paths)
        if (!entry.isEmpty() && entry.compare(path, Qt::CaseInsensitive) == 0)
            return;
    paths.prepend(path);
    for (int i = 0; i < kRecentSlots; ++i)
        main.setRecentSlot(i, paths[i]);
}

bool SaveDocument(Application &app, MainWindow &main, DocumentWindow &doc, const QString &path)
{
    Q_UNUSED(main);
    QString error;
    if (!TextFile::save(path, doc.editor()->text(), doc.format(), &error)) {
        app.messages().ask(error, MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
        return false;
    }
    doc.setCaption(path);
    return true;
}

bool SaveDocumentAs(Application &app, MainWindow &main, DocumentWindow &doc)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save TAVRO Document");
    request.filter = QString::fromLatin1(kSaveFilter);
    request.defaultSuffix = QStringLiteral("html");
    request.fileName = doc.caption();
    request.confirmOverwrite = true;
    const auto chosen = app.dialogs().saveFile(request);
    if (!chosen || chosen->isEmpty())
        return false;
    app.settings().IniPath = *chosen;
    if (!SaveDocument(app, main, doc, *chosen))
        return false;
    AddRecentFile(main, *chosen);
    doc.setSavedState(DocumentWindow::kSaved);
    return true;
}

} // namespace tavro
