#include "Preview.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/PaletteIcons.h"
#include "platform/BrowserConversation.h"
#include "platform/DefaultBrowser.h"
#include "platform/NumberText.h"
#include "platform/PrivateFolder.h"
#include "platform/ProgramIcons.h"
#include "platform/TextEditor.h"
#include "platform/TextFile.h"
#include "preview/LivePreview.h"
#include "preview/PreferencesDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::Preview {

namespace K = SettingsKeys;

namespace {

QString browserKey(int number)
{
    return QString::fromLatin1(K::BrowserKeyPrefix) + QString::number(number);
}

QString pprefName(int index)
{
    return index == kDefaultBrowserOption ? QStringLiteral("pprefdefault") : QStringLiteral("ppref(%1)").arg(index);
}

/// The one object that asks the desktop for its browser, kept with the main window.
DefaultBrowser *defaultBrowser(Workspace &main)
{
    QWidget *owner = main.dialogParent();
    auto *browser = owner->findChild<DefaultBrowser *>(QStringLiteral("defaultBrowser"), Qt::FindDirectChildrenOnly);
    if (!browser) {
        browser = new DefaultBrowser(owner);
        browser->setObjectName(QStringLiteral("defaultBrowser"));
    }
    return browser;
}

void browserNotFound(Application &app, Workspace &main)
{
    app.messages().ask(QStringLiteral("Browser not found at specified path"), MessageBoxes::Buttons::Ok,
                       MessageBoxes::Icon::None);
    DialogFrame::open<PreferencesDialog>(app, main, DialogFrame::Modality::Modeless);
}

/// Why the program may not put its preview file where `path` names, or empty when it may: the
/// name must be free or hold a file of the user's own. Another account can plant a link there in
/// a folder others may write to; whatever is in its place is left alone.
QString notOurs(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {}; // free (or the folder is gone, which writing will say)
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not an ordinary file");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    return {};
}

/// Makes a file of a fresh name beside `path`, only for this process (never through a link, never
/// one that is already there), writes `bytes` into it and gives its name; empty, with the reason
/// in `error`, when it cannot.
QString writeFresh(const QString &path, const QByteArray &bytes, QString *error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString fresh = path + u'.' + QString::number(QRandomGenerator::system()->generate(), 16);
        // The browser reads it as this user: nobody else needs to.
        switch (PrivateFolder::writeNewFile(fresh, bytes, error)) {
        case PrivateFolder::NewFile::Made: return fresh;
        case PrivateFolder::NewFile::Exists: continue;
        case PrivateFolder::NewFile::Failed: return {};
        }
    }
    *error = QStringLiteral("no fresh name for it could be found");
    return {};
}

/// Writes the document's text to `path` (replacing it) as its own file would hold it; the
/// document and its saved state are left alone. The file is the program's own: a new one takes
/// the place of the old, so nothing is ever written into a file that was there.
bool writeCopy(Application &app, DocumentWindow &doc, const QString &path)
{
    const QString text = doc.editor()->text();
    TextFormat format = doc.format();
    if (!TextFile::canEncode(text, format)) {
        format.encoding = TextFormat::Encoding::Utf8;
        format.bom = false;
    }
    const auto refuse = [&](const QString &why) {
        app.messages().ask(QStringLiteral("Cannot write the preview file ") + path + QStringLiteral(": ") + why,
                           MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
        return false;
    };
    const auto leftAlone = [&](const QString &why) {
        return refuse(why + u'.' + app.NewLine + QStringLiteral("It is left as it is; remove it to preview here."));
    };
    if (const QString why = notOurs(path); !why.isEmpty())
        return leftAlone(why);
    QString error;
    const QString fresh = writeFresh(path, TextFile::encode(text, format), &error);
    if (fresh.isEmpty())
        return refuse(error);
    const QByteArray native = QFile::encodeName(fresh);
    // Looked at again just before: what took the name meanwhile is not replaced either. (Renaming
    // never writes through a link that still slips in; it replaces the link.)
    if (const QString why = notOurs(path); !why.isEmpty()) {
        ::unlink(native.constData());
        return leftAlone(why);
    }
    if (::rename(native.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = qt_error_string(errno);
        ::unlink(native.constData());
        return refuse(why);
    }
    return true;
}

/// The service name a browser answers to: its file name without the extension, in upper case.
QString serviceName(const QString &program)
{
    return QFileInfo(program).completeBaseName().toUpper();
}

/// Starts the browser with the file or URL as its one argument (or with the words of its
/// desktop entry around it), never through a shell.
bool startBrowser(Application &app, const QString &program, const QString &target, const QStringList &words = {})
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(words.isEmpty() ? QStringList{target} : words);
    if (QFileInfo(target).isAbsolute())
        process.setWorkingDirectory(QFileInfo(target).absolutePath());
    if (process.startDetached())
        return true;
    QString reason = process.errorString();
    const QFileInfo info(program);
    if (!info.exists())
        reason = QStringLiteral("the file does not exist");
    else if (!info.isFile() || !info.isExecutable())
        reason = QStringLiteral("the file is not a program that can be run");
    app.messages().ask(QStringLiteral("Cannot start the browser ") + program + QStringLiteral(": ") + reason,
                       MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
    return false;
}

bool startDefaultBrowser(Application &app, const QString &target)
{
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target);
    if (DefaultBrowser::open(url))
        return true;
    app.messages().ask(QStringLiteral("Cannot start the default browser: the desktop has no program to open ") + target,
                       MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
    return false;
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

BrowserChoice chosenBrowser(Application &app)
{
    BrowserChoice choice;
    const int option = previewOption(app);
    if (option == kDefaultBrowserOption)
        return choice;
    if (option >= kSaveOnlyOption) {
        choice.kind = BrowserChoice::Kind::SaveOnly;
        return choice;
    }
    choice.setting = readBrowser(app, option + 1);
    // No browser set for the option: nobody chose one, so the desktop's own serves.
    if (choice.setting == u"unknown" || choice.setting.trimmed().isEmpty())
        return choice;
    choice.kind = BrowserChoice::Kind::Program;
    choice.program = browserProgram(choice.setting);
    return choice;
}

bool openInBrowser(Application &app, Workspace &main, const QString &target)
{
    const BrowserChoice choice = chosenBrowser(app);
    if (choice.kind != BrowserChoice::Kind::Program)
        return startDefaultBrowser(app, target);
    if (choice.program.isEmpty()) {
        browserNotFound(app, main);
        return false;
    }
    return startBrowser(app, choice.program, target);
}

bool openPageInWebBrowser(Application &app, Workspace &main, const QString &file)
{
    const BrowserChoice choice = chosenBrowser(app);
    if (choice.kind == BrowserChoice::Kind::Program)
        return openInBrowser(app, main, file);
    // The desktop opens an HTML file with whatever is set for HTML, often an editor; this page
    // is for the web browser the desktop opens links with.
    DefaultBrowser *browser = defaultBrowser(main);
    const QStringList command = ProgramIcons::entryCommand(browser->entry(), file);
    if (command.isEmpty())
        return startDefaultBrowser(app, file);
    return startBrowser(app, QStandardPaths::findExecutable(command.first()), file, command.mid(1));
}

QIcon defaultBrowserIcon(Workspace &main, const QIcon &fallback)
{
    DefaultBrowser *browser = defaultBrowser(main);
    return browser->entry().isEmpty() ? fallback : ProgramIcons::iconForEntry(browser->entry(), fallback);
}

void showLaunchChoice(Application &app, Workspace &main)
{
    const BrowserChoice choice = chosenBrowser(app);
    if (choice.kind == BrowserChoice::Kind::Program) {
        main.setLaunchIcon(DrawBrowserIcon(choice.setting));
        return;
    }
    if (choice.kind == BrowserChoice::Kind::SaveOnly) {
        main.setLaunchIcon(defaultLaunchIcon());
        return;
    }
    DefaultBrowser *browser = defaultBrowser(main);
    if (browser->answered()) {
        main.setLaunchIcon(defaultBrowserIcon(main, defaultLaunchIcon()));
        return;
    }
    main.setLaunchIcon(defaultLaunchIcon());
    // The answer may come after the user chose another browser: it counts only if the default
    // one is still the choice then.
    QObject::connect(browser, &DefaultBrowser::found, browser, [&app, &main] {
        if (chosenBrowser(app).kind == BrowserChoice::Kind::Default)
            main.setLaunchIcon(defaultBrowserIcon(main, defaultLaunchIcon()));
    }, Qt::SingleShotConnection);
    browser->lookUp();
}

void PreviewDocument(Application &app, Workspace &main)
{
    DocumentWindow *doc = main.ActiveDocument();
    if (!doc)
        return;
    Settings &s = app.settings();
    const BrowserChoice choice = chosenBrowser(app);
    if (choice.kind == BrowserChoice::Kind::Program && choice.program.isEmpty()) {
        browserNotFound(app, main);
        return;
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

    if (previewOption(app) == kSaveOnlyOption) {
        main.setInfo(QStringLiteral("FILE SAVED"));
        return;
    }
    if (choice.kind != BrowserChoice::Kind::Program) {
        startDefaultBrowser(app, launchPath);
        return;
    }
    if (BrowserConversation::openUrl(serviceName(choice.program), QUrl::fromLocalFile(launchPath).toString()))
        return;
    startBrowser(app, choice.program, launchPath);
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
    for (const int option : {kSaveOnlyOption, kDefaultBrowserOption}) {
        QAction *item = main.action(pprefName(option));
        item->setCheckable(true);
        item->setChecked(false);
        item->setVisible(true);
    }
    const int option = previewOption(app);
    if (option >= 0 && option <= kDefaultBrowserOption)
        main.action(pprefName(option))->setChecked(true);
    // An option whose browser is not set previews in the default browser: that item says so.
    if (chosenBrowser(app).kind == BrowserChoice::Kind::Default)
        main.action(pprefName(kDefaultBrowserOption))->setChecked(true);
}

void choosePreviewOption(Application &app, Workspace &main, int index)
{
    for (int i = 0; i <= kDefaultBrowserOption; ++i) {
        QAction *item = main.action(pprefName(i));
        item->setCheckable(true);
        item->setChecked(i == index);
    }
    app.settings().WriteSetting(K::PreviewOption, NumberText::withSignPlace(index));
    showLaunchChoice(app, main);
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
    return PaletteIcons::icon(QStringLiteral("preview"));
}

void registerMenuCommands(Application &app, Workspace &main)
{
    main.setMenuHandler(QStringLiteral("mnuprevvv"), [&app, &main] { PreviewDocument(app, main); });
    main.setMenuHandler(QStringLiteral("mnupref"), [&app, &main] {
        DialogFrame::open<PreferencesDialog>(app, main, DialogFrame::Modality::BlocksMain);
    });
    for (int i = 0; i <= kDefaultBrowserOption; ++i)
        main.setMenuHandler(pprefName(i), [&app, &main, i] { choosePreviewOption(app, main, i); });
    auto *live = new LivePreview(app, main, main.dialogParent());
    main.setMenuHandler(QStringLiteral("mnulive"), [live] { live->toggle(); });
    // The buttons show the program's own picture at start, unless the desktop's default browser
    // is the one in use: that one is looked up and shown.
    if (chosenBrowser(app).kind == BrowserChoice::Kind::Default)
        showLaunchChoice(app, main);
    // Not a menu item: the window runs it as the Edit and Preferences menus open.
    main.setMenuHandler(QStringLiteral("RefreshBrowserMenu"), [&app, &main] { RefreshBrowserMenu(app, main); });
}

} // namespace tavro::Preview
