#pragma once

#include <QIcon>
#include <QString>

namespace tavro {

class Application;
class Workspace;

/// Preview of the active document in the user's browser, and the browser choice of
/// Edit > Preferences.
namespace Preview {

/// The number of the preview option: 0-3 browser 1-4, 4 save only. Read as a number, so a
/// missing setting is 0.
int previewOption(Application &app);

/// The program set for browser 1-4 ("unknown" when none is).
QString readBrowser(Application &app, int number);
void writeBrowser(Application &app, int number, const QString &path);

/// The program a browser setting names: a path as it is, when a file is there; a bare name
/// (no "/") looked up on the PATH. Empty when there is no such program ("unknown" and empty
/// name none).
QString browserProgram(const QString &setting);

/// Hands the active document to the chosen browser (or only saves it).
void PreviewDocument(Application &app, Workspace &main);

/// Refills the browser items `ppref(0..4)` of Edit > Preferences from the settings.
void RefreshBrowserMenu(Application &app, Workspace &main);

/// The user chose `ppref(index)`: it becomes the preview option and the launch buttons show it.
void choosePreviewOption(Application &app, Workspace &main, int index);

/// The picture for the browser at `path`; the program's own picture when the path names no
/// program (DrawBrowserIcon).
QIcon DrawBrowserIcon(const QString &path);

/// The program's own picture for the launch buttons, shown until a browser is chosen.
QIcon defaultLaunchIcon();

void registerMenuCommands(Application &app, Workspace &main);

} // namespace Preview
} // namespace tavro
