#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

class Application;
class MainWindow;

/// The program's entry: makes the main window, then shows the disclaimer when this version's has
/// not been accepted, or starts. `commandLine` is the file argument (may be empty), `moreFiles`
/// the files named after it, opened after it.
void Main(Application &app, const QString &commandLine, const QStringList &moreFiles = {});

/// Restores the main window and the user's choices from the settings, with the splash showing
/// progress, and opens the command-line file.
void StartApplication(Application &app, const QString &commandLine, const QStringList &moreFiles = {});

/// Writes the window placement, tool view, word wrap, current directory, status bar, window font,
/// tooltips tick and recent files.
void SaveSettingsAtExit(Application &app, MainWindow &main);

} // namespace tavro
