#pragma once

#include <QString>

namespace tavro {

class Application;
class MainWindow;

/// The program's entry: makes the main window, then shows the disclaimer when this version's has
/// not been accepted, or starts. `commandLine` is the file argument (may be empty).
void Main(Application &app, const QString &commandLine);

/// Restores the main window and the user's choices from the settings, with the splash showing
/// progress, and opens the command-line file.
void StartApplication(Application &app, const QString &commandLine);

/// Writes the window placement, tool view, word wrap, current directory, status bar, window font,
/// tooltips tick and recent files.
void SaveSettingsAtExit(Application &app, MainWindow &main);

} // namespace tavro
