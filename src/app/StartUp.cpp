/*
 * Runs program start-up and saves the window's choices at exit. Main creates the main window if
 * needed. When the stored acceptance differs from the version text, Main waits for the disclaimer
 * to be accepted before calling StartApplication. StartApplication restores or defaults the
 * placement, tool views, wrap, view mode, font and recent files, and drives the splash through
 * Progress. It then opens the last session and any command-line files, and runs the hints command
 * unless the splash will. SaveSettingsAtExit writes the same keys back in one settings batch, so
 * both sides must agree on value texts such as "TOOL BOX", "Visible" or "True".
 */
#include "StartUp.h"

#include "documents/RecoveryDialog.h"
#include "app/LastSession.h"
#include "platform/ProgramDirectory.h"

#include "workspace/Application.h"
#include "app/DisclaimerWindow.h"
#include "app/MainWindow.h"
#include "workspace/SettingsKeys.h"
#include "app/SplashWindow.h"
#include "app/StatusPanel.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/NumberText.h"
#include "platform/ProfileFile.h"
#include "platform/ReadAhead.h"
#include "platform/Twips.h"
#include "tags/ToolSurfaces.h"
#include "tags/ToolViews.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTime>

namespace tavro {

namespace K = SettingsKeys;
using NumberText::numericValue;

namespace {

/// Keeps a restored window reachable: when it lies on no screen, it moves onto the primary one.
QRect onSomeScreen(QRect rect)
{
    // A rectangle that touches any screen's available area is kept, even when most of it lies off
    // screen.
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect))
            return rect;
    // A rectangle off every screen keeps its size and moves to the primary screen's top-left; with
    // no primary screen it comes back unchanged.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        rect.moveTopLeft(primary->availableGeometry().topLeft());
    return rect;
}

/// Top and Left place the window's frame; Width and Height are its inside.
void placeWindow(QWidget &window, const QRect &rect)
{
    const QRect r = onSomeScreen(rect);
    // move places the frame and resize sets the inside, the same split that normalPlacement
    // reports and SaveSettingsAtExit stores.
    window.move(r.topLeft());
    window.resize(r.size());
}

/// The splash while start-up runs; it is made by the first step that needs it.
struct Progress
{
    Application &app;
    MainWindow &main;
    // When active is false every step does nothing and no splash is made; restoreStoredChoices
    // sets it.
    bool active = true;
    SplashWindow *splash = nullptr;

    void step(int percent, const QString &label)
    {
        if (!active)
            return;
        // The first step while active makes and opens the splash; later steps only update it.
        if (!splash) {
            splash = new SplashWindow(app, main);
            splash->open();
        }
        splash->setProgress(percent, label);
    }
};

void restoreWindowFont(Settings &s, MainWindow &main)
{
    QFont font = main.fontHolder()->font();
    const QString name = s.ReadSetting(K::FontName);
    // An empty name or "unknown" keeps the holder's current family.
    if (!name.isEmpty() && name != u"unknown")
        font.setFamily(name);
    const double size = numericValue(s.ReadSetting(K::FontSize));
    if (size > 0 && size < 1000) // a size no font can have is ignored
        font.setPointSizeF(size);
    // Only the exact text True turns bold or italic on; any other value turns it off.
    font.setBold(s.ReadSetting(K::FontBold) == u"True");
    font.setItalic(s.ReadSetting(K::FontItalic) == u"True");
    main.fontHolder()->setFont(font);
}

/// Recent files are written as custom items are, in quotes when a path ends in a blank, and read
/// whole: a path must come back as it was opened, however long. A plain path reads as it is.
void restoreRecentFiles(Settings &s, MainWindow &main)
{
    // There are four slots, 0 to 3, the same four that SaveSettingsAtExit writes.
    for (int i = 0; i < 4; ++i) {
        const QString value = s.ReadWholeSetting(QString::fromLatin1(K::RecentFilesSection),
                                                 QString::fromLatin1(K::RecentFilePrefix) + QString::number(i));
        // Empty, False and unknown mark an unused slot, which stays unset.
        if (!value.isEmpty() && value != u"False" && value != u"unknown")
            SetRecentFile(main, i, ProfileFile::unquotedValue(value));
    }
}

void defaultPlacement(Application &app, MainWindow &main)
{
    placeWindow(main, QRect(0, 0, Twips::toPixels(9655), Twips::toPixels(6200)));
    main.show();
    // Recovery is offered right after the window first shows, just as on the stored-placement
    // path.
    OfferRecovery(app, main);
    main.toolViews().ShowBasicToolbarView();
    main.statusPanel()->show();
    main.action(QStringLiteral("mnustt"))->setChecked(true);
    Settings &s = app.settings();
    // The default font is only written to the settings; restoreWindowFont does not run on this
    // path, so the holder keeps its current font.
    s.WriteSetting(K::FontName, QStringLiteral("Arial"));
    s.WriteSetting(K::FontSize, QStringLiteral("9.75"));
    s.WriteSetting(K::FontBold, QStringLiteral("False"));
    s.WriteSetting(K::FontItalic, QStringLiteral("False"));
}

/// Steps S2 to S19; false when the stored placement is unusable and the default one applies.
bool restoreStoredChoices(Application &app, MainWindow &main, Progress &progress, const QString &commandLine)
{
    Settings &s = app.settings();
    const QString state = s.ReadSetting(K::WindowState);
    // With no stored state, the caller falls back to defaultPlacement before anything is shown.
    if (state.isEmpty())
        return false;
    const bool maximize = state == u"Maximized";
    const int top = Twips::toPixels(numericValue(s.ReadSetting(K::WindowTop)));
    const int left = Twips::toPixels(numericValue(s.ReadSetting(K::WindowLeft)));
    const double height = numericValue(s.ReadSetting(K::WindowHeight));
    // The height is checked in stored units before conversion; below 100, the whole stored
    // placement is dropped.
    if (height < 100)
        return false;
    const double width = numericValue(s.ReadSetting(K::WindowWidth));
    // Width is not checked, so qMax keeps both sides at least one pixel even when the stored width
    // is zero.
    placeWindow(main, QRect(left, top, qMax(1, Twips::toPixels(width)), qMax(1, Twips::toPixels(height))));
    // Showing here, before the splash opens, lets the splash centre itself on the placed window.
    if (maximize)
        main.showMaximized();
    else
        main.show();
    // Work a program that did not end normally left behind, before anything else is shown or opened.
    OfferRecovery(app, main);

    // The splash appears only without a command line and unless ShowScreen reads nope; the step at
    // 0 then creates it.
    progress.active = commandLine.isEmpty() && s.ReadSetting(K::ShowScreen) != u"nope";
    progress.step(0, QStringLiteral("opening"));
    progress.step(40, QStringLiteral("tool prefs"));

    const QString tools = s.ReadSetting(K::Tools);
    if (tools == u"NONE")
        main.toolViews().ShowNoToolsView();
    else if (tools == u"TOOL BOX") {
        if (!progress.active)
            main.toolViews().ShowToolBoxView(); // otherwise the splash's end shows it
    } else if (tools == u"EXTENDED")
        main.toolViews().ShowExtendedToolbarView();
    else if (tools == u"BASIC")
        main.toolViews().ShowBasicToolbarView();

    progress.step(55, QStringLiteral("toolbox"));
    if (s.ReadSetting(K::TextWrap) == u"True")
        main.action(QStringLiteral("mnuwwr"))->setChecked(true);
    // Any value other than Tabs means windows.
    main.setTabbedView(s.ReadSetting(K::DocumentView) == u"Tabs");

    const QString dir = s.ReadSetting(K::CurrentDirectory);
    // A stored directory that no longer exists leaves the current directory as it is.
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        QDir::setCurrent(dir);

    progress.step(72, QStringLiteral("window font"));
    // Only the text Visible shows the status bar here.
    if (s.ReadSetting(K::StatusBar) == u"Visible") {
        main.statusPanel()->show();
        main.action(QStringLiteral("mnustt"))->setChecked(true);
    }
    restoreWindowFont(s, main);

    progress.step(80, QStringLiteral("file info"));
    restoreRecentFiles(s, main);
    return true;
}

QString withoutQuotes(QString name)
{
    // The leading and trailing quotes are stripped separately, so a name quoted on one side only
    // still loses that quote.
    if (name.startsWith(u'"'))
        name.remove(0, 1);
    if (name.endsWith(u'"'))
        name.chop(1);
    return name;
}

} // namespace

void Main(Application &app, const QString &commandLine, const QStringList &moreFiles,
          const std::function<void()> &started)
{
    // StartApplication opens its own batch too; that batch covers the deferred start after the
    // disclaimer, which runs after this one has ended.
    Settings::Batch batch(app.settings()); // the settings file is read once for all of start-up
    MainWindow *main = MainWindow::of(app);
    // An existing main window is reused; only a new one is registered as the workspace.
    if (!main) {
        main = new MainWindow(app);
        app.setWorkspace(main, main);
    }
    app.help().setHelpFile(ProgramDirectory::dataFile(QStringLiteral("tavro32.qhc")));
    // Any difference from the current version text, an empty stored value included, shows the
    // disclaimer first.
    if (app.settings().ReadSetting(K::Accepted) != app.VersionText) {
        auto *agreement = new DisclaimerWindow(app);
        // The lambda copies the command line, the files and the callback, because Main has
        // returned before accepted fires. Using main as the context drops the connection if the
        // main window goes first.
        QObject::connect(agreement, &DisclaimerWindow::accepted, main, [&app, commandLine, moreFiles, started] {
            StartApplication(app, commandLine, moreFiles);
            if (started)
                started();
        });
        agreement->show();
        return;
    }
    StartApplication(app, commandLine, moreFiles);
    if (started)
        started();
}

QString HandOverNote(SingleInstance::HandOver result, const QStringList &files, const QString &newLine,
                     const QString &why)
{
    QStringList names;
    for (const QString &file : files)
        names << QDir::toNativeSeparators(file);
    const QString what = names.join(QStringLiteral(", "));
    switch (result) {
    case SingleInstance::HandOver::NoAnswer:
        // One file gives "a.htm opens in this window instead."; two give "a.htm, b.htm open in
        // this window instead."
        return QStringLiteral("Tavro-32 is already running, but it did not answer (it may be busy).") + newLine
               + (files.isEmpty() ? QStringLiteral("This window works on its own.")
                                  : what + (files.size() == 1 ? QStringLiteral(" opens") : QStringLiteral(" open"))
                                        + QStringLiteral(" in this window instead."));
    case SingleInstance::HandOver::Ended:
        // Nothing to explain when no file was waiting: this program simply takes over.
        if (files.isEmpty())
            return {};
        return QStringLiteral("The Tavro-32 that was running closed before it could open ") + what + u'.' + newLine
               + (files.size() == 1 ? QStringLiteral("It opens") : QStringLiteral("They open"))
               + QStringLiteral(" in this window instead.");
    case SingleInstance::HandOver::Refused:
        // why is supplied by the caller and placed mid-sentence before the final period.
        return QStringLiteral("Tavro-32 cannot look for a copy of itself already running, because ") + why + u'.'
               + newLine + QStringLiteral("This window works on its own.");
    case SingleInstance::HandOver::Taken:
    case SingleInstance::HandOver::NoneRunning:
        break;
    }
    // Taken, NoneRunning and any other value give an empty note.
    return {};
}

void StartApplication(Application &app, const QString &commandLine, const QStringList &moreFiles)
{
    // The result is used without a check, so the main window must exist before this call, as Main
    // ensures.
    MainWindow &main = *MainWindow::of(app);
    Settings &s = app.settings();
    Settings::Batch batch(s);
    Progress progress{app, main};
    app.ShowTagMarks = s.ReadSetting(K::TagMarks) != u"Hidden"; // before any document opens
    // KeepIndent is on unless the stored text is exactly No.
    app.KeepIndent = s.ReadSetting(K::KeepIndent) != u"No";

    // The window is hidden while the placement is restored; restoreStoredChoices or
    // defaultPlacement shows it again.
    main.hide();
    if (!restoreStoredChoices(app, main, progress, commandLine))
        defaultPlacement(app, main);
    // Documents recovered above came before the stored font and word wrap were restored.
    for (DocumentWindow *doc : main.openDocuments()) {
        // Each document is brought up to date with the restored font and wrap margin.
        doc->copyWindowFont();
        doc->ApplyWrapMargin();
    }

    progress.step(95, QStringLiteral("file info"));
    // Only Lower changes TagCase; any other value leaves it as it was.
    if (s.ReadSetting(K::TagCase) == u"Lower")
        app.TagCase = 1;

    // Only a std::exception thrown from here to the end of the try block is reported; the restore
    // steps above lie outside it.
    try {
        // This is a 12-hour clock, for example 3:07 PM.
        main.statusPanel()->clockLabel()->setText(QTime::currentTime().toString(QStringLiteral("h:mm AP")));
        main.statusPanel()->dateLabel()->setText(QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
        // Step 100 is above 90, so the splash's watch timer starts its pause.
        progress.step(100, QStringLiteral("complete"));
        // After any recovery offer (above), before the command-line files, which end up in front.
        OpenLastSession(app, main);

        if (!commandLine.isEmpty()) {
            bool opened = false;
            // The whole command line counts as one file name once its quotes are stripped, and
            // moreFiles follow it. For example, "C:/x y.htm" opens C:/x y.htm.
            for (const QString &name : QStringList{withoutQuotes(commandLine)} + moreFiles) {
                const QFileInfo file(name);
                if (!file.exists() || file.isDir())
                    continue; // a missing file is ignored
                // The main window is enabled and shown before the first file opens.
                if (!opened) {
                    main.setEnabled(true);
                    main.show();
                }
                opened = true;
                OpenDocumentFile(app, main, name);
            }
            if (app.readAhead)
                app.readAhead->discard(); // not taken when the file was open already (recovered)
            if (!opened)
                return; // and so are the hints, when no file could be opened
        }

        if (s.ReadSetting(K::ShowScreen) != u"nope")
            return; // the splash's end shows the hints
        s.WorkText.clear();
        // Hints run when ShowHints reads below 1, the same test onPauseOver uses.
        if (numericValue(s.ReadSetting(K::ShowHints)) < 1)
            main.runCommand(QStringLiteral("mnutug"));
    } catch (const std::exception &) {
        // Only OK is offered, and the answer is not used.
        app.messages().ask(QStringLiteral("Error while reading configuration file.") + app.NewLine
                               + QStringLiteral("Some Information may be lost."),
                           MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
    }
}

void SaveSettingsAtExit(Application &app, MainWindow &main)
{
    Settings &s = app.settings();
    Settings::Batch batch(s); // one write for all of them
    const bool maximized = main.isMaximized();
    s.WriteSetting(K::WindowState, maximized ? QStringLiteral("Maximized") : QStringLiteral("Normal"));

    // normalPlacement is used, not the current geometry, so a maximized window still stores its
    // restored size.
    const QRect r = main.normalPlacement();
    // Pixels are converted back to twips, the unit restoreStoredChoices reads.
    s.WriteSetting(K::WindowTop, NumberText::withSignPlace(Twips::fromPixels(r.top())));
    s.WriteSetting(K::WindowLeft, NumberText::withSignPlace(Twips::fromPixels(r.left())));
    s.WriteSetting(K::WindowHeight, NumberText::withSignPlace(Twips::fromPixels(r.height())));
    s.WriteSetting(K::WindowWidth, NumberText::withSignPlace(Twips::fromPixels(r.width())));

    const auto ticked = [&main](const char *name) { return main.action(QString::fromLatin1(name))->isChecked(); };
    // The first ticked item wins in this order; when none of the three is ticked, BASIC is
    // written.
    if (ticked("mnutolnun")) {
        s.WriteSetting(K::Tools, QStringLiteral("NONE"));
    } else if (ticked("mnuxttb")) {
        s.WriteSetting(K::Tools, QStringLiteral("EXTENDED"));
    } else if (ticked("mnutbx")) {
        s.WriteSetting(K::Tools, QStringLiteral("TOOL BOX"));
        // The tool box position is stored only while the tool box window exists, and the window is
        // closed afterwards.
        if (QWidget *toolBox = main.toolViews().toolBoxWindow()) {
            s.WriteSetting(K::ToolboxTop, NumberText::withSignPlace(Twips::fromPixels(toolBox->y())));
            s.WriteSetting(K::ToolboxLeft, NumberText::withSignPlace(Twips::fromPixels(toolBox->x())));
            toolBox->close();
        }
    } else {
        s.WriteSetting(K::Tools, QStringLiteral("BASIC"));
    }

    // The values written are True and false; the reader checks for the exact text True, so false
    // means off.
    s.WriteSetting(K::TextWrap, ticked("mnuwwr") ? QStringLiteral("True") : QStringLiteral("false"));
    s.WriteSetting(K::CurrentDirectory, QDir::currentPath());
    s.WriteSetting(K::StatusBar, main.statusPanel()->isHidden() ? QStringLiteral("Hidden") : QStringLiteral("Visible"));

    const QFont font = main.fontHolder()->font();
    s.WriteSetting(K::FontName, font.family());
    s.WriteSetting(K::FontSize, NumberText::shortDecimal(font.pointSizeF()));
    s.WriteSetting(K::FontBold, font.bold() ? QStringLiteral("True") : QStringLiteral("False"));
    s.WriteSetting(K::FontItalic, font.italic() ? QStringLiteral("True") : QStringLiteral("False"));

    const QAction *tooltips = main.action(QStringLiteral("mnutooltips"));
    // A missing tooltips item counts as ON.
    s.WriteSetting(K::ToolTips, !tooltips || tooltips->isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF"));

    // Each slot goes through quotedValue, which restoreRecentFiles undoes with unquotedValue, so a
    // path ending in a blank comes back intact.
    for (int i = 0; i < 4; ++i)
        s.WriteSetting(QString::fromLatin1(K::RecentFilesSection),
                       QString::fromLatin1(K::RecentFilePrefix) + QString::number(i),
                       ProfileFile::quotedValue(RecentFile(main, i)));
}

} // namespace tavro
