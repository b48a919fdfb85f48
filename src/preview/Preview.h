#pragma once

#include <QIcon>
#include <QString>

namespace tavro {

class Application;
class Workspace;

/// Preview of the active document in the user's browser, and the browser choice of
/// Edit > Preferences.
namespace Preview {

/// The number of the preview option: 0-3 browser 1-4, 4 save only, 5 the desktop's default
/// browser. Read as a number, so a missing setting is 0.
int previewOption(Application &app);
inline constexpr int kSaveOnlyOption = 4;
inline constexpr int kDefaultBrowserOption = 5;

/// The browser preview hands pages to, as the settings have it.
struct BrowserChoice
{
    enum class Kind {
        Program,  ///< the browser program `setting` names (`program` is empty when none is there)
        Default,  ///< the desktop's default browser: chosen, or no browser set for the option
        SaveOnly, ///< no browser
    };
    Kind kind = Kind::Default;
    QString setting;
    QString program;
};
BrowserChoice chosenBrowser(Application &app);

/// Opens `target` (a file's path or a URL) in the chosen browser, else the desktop's default
/// one: a program gets it as its one argument. False, after saying why in a message, when no
/// browser could be started; a chosen browser that is not there also opens the preferences.
bool openInBrowser(Application &app, Workspace &main, const QString &target);

/// Opens a page the program wrote for a web browser (live preview's launch page): in the chosen
/// browser as openInBrowser does; with the desktop's default, in its web browser itself (the
/// program of the desktop entry it opens links with), not in what it opens HTML files with.
bool openPageInWebBrowser(Application &app, Workspace &main, const QString &file);

/// Puts the picture of the chosen browser on the launch buttons; for the desktop's default
/// browser, once the desktop has said which one that is.
void showLaunchChoice(Application &app, Workspace &main);

/// The picture of the desktop's default browser, when it is already known; else `fallback`.
QIcon defaultBrowserIcon(Workspace &main, const QIcon &fallback);

/// The program set for browser 1-4 ("unknown" when none is).
QString readBrowser(Application &app, int number);
void writeBrowser(Application &app, int number, const QString &path);

/// The program a browser setting names: a path as it is, when a file is there; a bare name
/// (no "/") looked up on the PATH. Empty when there is no such program ("unknown" and empty
/// name none).
QString browserProgram(const QString &setting);

/// Hands the active document to the chosen browser (or only saves it).
void PreviewDocument(Application &app, Workspace &main);

/// Refills the browser items `ppref(0..4)` and `pprefdefault` of Edit > Preferences from the
/// settings.
void RefreshBrowserMenu(Application &app, Workspace &main);

/// The user chose `ppref(index)` (`pprefdefault` for 5): it becomes the preview option and the
/// launch buttons show it.
void choosePreviewOption(Application &app, Workspace &main, int index);

/// The picture for the browser at `path`; the program's own picture when the path names no
/// program (DrawBrowserIcon).
QIcon DrawBrowserIcon(const QString &path);

/// The program's own picture for the launch buttons, shown until a browser is chosen.
QIcon defaultLaunchIcon();

void registerMenuCommands(Application &app, Workspace &main);

} // namespace Preview
} // namespace tavro
