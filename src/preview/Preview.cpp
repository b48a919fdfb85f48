#include "Preview.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/BrowserConversation.h"
#include "platform/NumberText.h"
#include "platform/ProgramIcons.h"
#include "platform/TextEditor.h"
#include "platform/TextFile.h"
#include "preview/PreferencesDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tavro::Preview {

namespace K = SettingsKeys;

namespace {

QString browserKey(int number)
{
    return QString::fromLatin1(K::BrowserKeyPrefix) + QString::number(number);
}

QString pprefName(int index)
{
    return QStringLiteral("ppref(%1)").arg(index);
}

/// Writes the document's text to `path` (replacing it) as its own file would hold it; the
/// document and its saved state are left alone.
bool writeCopy(Application &app, DocumentWindow &doc, const QString &path)
{
    const QString text = doc.editor()->text();
    TextFormat format = doc.format();
    if (!TextFile::canEncode(text, format)) {
        format.encoding = TextFormat::Encoding::Utf8;
        format.bom = false;
    }
    QString error;
    if (TextFile::save(path, TextFile::encode(text, format), &error))
        return true;
    app.messages().ask(QStringLiteral("Cannot write the preview file ") + path + QStringLiteral(": ") + error,
                       MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
    return false;
}

/// The service name a browser answers to: its file name without the extension, in upper case.
QString serviceName(const QString &program)
{
    return QFileInfo(program).completeBaseName().toUpper();
}

/// Starts the browser with the file as its one argument, never through a shell.
void startBrowser(Application &app, const QString &program, const QString &file)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments({file});
    process.setWorkingDirectory(QFileInfo(file).absolutePath());
    if (process.startDetached())
        return;
    QString reason = process.errorString();
    const QFileInfo info(program);
    if (!info.exists())
        reason = QStringLiteral("the file does not exist");
    else if (!info.isFile() || !info.isExecutable())
        reason = QStringLiteral("the file is not a program that can be run");
    app.messages().ask(QStringLiteral("Cannot start the browser ") + program + QStringLiteral(": ") + reason,
                       MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
}

} // namespace

QString browserProgram(const QString &setting)
{
    if (setting.isEmpty() || setting == u"unknown")
        return {};
    // "firefox" is what people type; a name is looked for where the shell would look for it.
    if (!setting.contains(u'/'))
        return QStandardPaths::findExecutable(setting);
    return QFileInfo(setting).isFile() ? setting : QString();
}

QString readBrowser(Application &app, int number)
{
    return app.settings().ReadSetting(QString::fromLatin1(K::PreviewSection), browserKey(number));
}

void writeBrowser(Application &app, int number, const QString &path)
{
    app.settings().WriteSetting(QString::fromLatin1(K::PreviewSection), browserKey(number), path);
}

int previewOption(Application &app)
{
    return static_cast<int>(NumberText::numericValue(app.settings().ReadSetting(K::PreviewOption)));
}

void PreviewDocument(Application &app, Workspace &main)
{
    DocumentWindow *doc = main.ActiveDocument();
    if (!doc)
        return;
    Settings &s = app.settings();
    const int option = previewOption(app);
    QString launchCommand;
    if (option < 4) {
        launchCommand = browserProgram(readBrowser(app, option + 1));
        if (launchCommand.isEmpty()) {
            app.messages().ask(QStringLiteral("Browser not found at specified path"), MessageBoxes::Buttons::Ok,
                               MessageBoxes::Icon::None);
            DialogFrame::open<PreferencesDialog>(app, main, DialogFrame::Modality::Modeless);
            return;
        }
    }

    QString launchPath;
    const bool untitled = doc->caption() == DocumentWindow::kUntitled;
    if (s.ReadSetting(K::Preview) == u"File") {
        if (untitled) {
            if (!SaveDocumentAs(app, main, *doc))
                return;
        } else {
            if (!SaveDocument(app, main, *doc, doc->caption()))
                return;
            doc->setSavedState(DocumentWindow::kSaved);
        }
        launchPath = doc->caption();
    } else if (untitled) {
        const QString folder = QDir::currentPath();
        const auto answer = app.messages().ask(QStringLiteral("File has not been saved.") + app.NewLine
                                                   + QStringLiteral("Ok to use ") + folder
                                                   + QStringLiteral(" as tempfile path?"),
                                               MessageBoxes::Buttons::YesNoCancel, MessageBoxes::Icon::Exclamation);
        if (answer == MessageBoxes::Answer::Yes) {
            launchPath = folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + QStringLiteral("~temp.htm");
            if (!writeCopy(app, *doc, launchPath))
                return;
        } else if (answer == MessageBoxes::Answer::No) {
            if (!SaveDocumentAs(app, main, *doc))
                return;
            launchPath = doc->caption();
        } else {
            return;
        }
    } else {
        // The temporary file lies beside the document.
        launchPath = QFileInfo(doc->caption()).absolutePath();
        launchPath += (launchPath.endsWith(u'/') ? QString() : QStringLiteral("/")) + QStringLiteral("~temp.htm");
        if (!writeCopy(app, *doc, launchPath))
            return;
    }

    if (previewOption(app) == 4) {
        main.setInfo(QStringLiteral("FILE SAVED"));
        return;
    }
    if (BrowserConversation::openUrl(serviceName(launchCommand), QStringLiteral("file://") + launchPath))
        return;
    startBrowser(app, launchCommand, launchPath);
}

void RefreshBrowserMenu(Application &app, Workspace &main)
{
    for (int i = 1; i <= 4; ++i) {
        QAction *item = main.action(pprefName(i - 1));
        const QString path = readBrowser(app, i);
        const QString shown = path == u"unknown" ? QString() : path;
        item->setData(shown);
        item->setText(QString(shown).replace(u'&', QStringLiteral("&&")));
        item->setCheckable(true);
        item->setChecked(false);
        item->setVisible(!shown.isEmpty());
    }
    QAction *saveOnly = main.action(pprefName(4));
    saveOnly->setCheckable(true);
    saveOnly->setChecked(false);
    saveOnly->setVisible(true);
    if (QAction *current = main.action(pprefName(previewOption(app))))
        current->setChecked(true);
}

void choosePreviewOption(Application &app, Workspace &main, int index)
{
    for (int i = 0; i <= 4; ++i) {
        QAction *item = main.action(pprefName(i));
        item->setCheckable(true);
        item->setChecked(i == index);
    }
    app.settings().WriteSetting(K::PreviewOption, NumberText::withSignPlace(index));
    const QString path = index <= 3 ? main.action(pprefName(index))->data().toString() : QString();
    main.setLaunchIcon(DrawBrowserIcon(path));
}

QIcon DrawBrowserIcon(const QString &path)
{
    const QString program = browserProgram(path);
    if (program.isEmpty())
        return defaultLaunchIcon();
    const QIcon generic = QIcon::fromTheme(QStringLiteral("application-x-executable"), defaultLaunchIcon());
    return ProgramIcons::iconFor(program, generic);
}

QIcon defaultLaunchIcon()
{
    return QIcon(QStringLiteral(":/icons/tb/preview.svg"));
}

void registerMenuCommands(Application &app, Workspace &main)
{
    main.setMenuHandler(QStringLiteral("mnuprevvv"), [&app, &main] { PreviewDocument(app, main); });
    main.setMenuHandler(QStringLiteral("mnupref"), [&app, &main] {
        DialogFrame::open<PreferencesDialog>(app, main, DialogFrame::Modality::BlocksMain);
    });
    for (int i = 0; i <= 4; ++i)
        main.setMenuHandler(pprefName(i), [&app, &main, i] { choosePreviewOption(app, main, i); });
    // Not a menu item: the window runs it as the Edit and Preferences menus open.
    main.setMenuHandler(QStringLiteral("RefreshBrowserMenu"), [&app, &main] { RefreshBrowserMenu(app, main); });
}

} // namespace tavro::Preview
