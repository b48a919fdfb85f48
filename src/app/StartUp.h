#pragma once

#include "platform/SingleInstance.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tavro {

class Application;
class MainWindow;

/// The program's entry: makes the main window, then shows the disclaimer when this version's has
/// not been accepted, or starts. `commandLine` is the file argument (may be empty), `moreFiles`
/// the files named after it, opened after it. `started` runs once start-up is done (after the
/// disclaimer, when it is shown and accepted): from then on the program is ready for work.
void Main(Application &app, const QString &commandLine, const QStringList &moreFiles = {},
          const std::function<void()> &started = {});

/// Why this start opens `files` (possibly none) in a window of its own although a program was
/// already running, or might be; empty when the hand-over left nothing to explain. `why` is the
/// reason a Refused hand-over gives (SingleInstance::socketPath).
QString HandOverNote(SingleInstance::HandOver result, const QStringList &files, const QString &newLine,
                     const QString &why = {});

/// Restores the main window and the user's choices from the settings, with the splash showing
/// progress, and opens the command-line file.
void StartApplication(Application &app, const QString &commandLine, const QStringList &moreFiles = {});

/// Writes the window placement, tool view, word wrap, current directory, status bar, window font,
/// tooltips tick and recent files.
void SaveSettingsAtExit(Application &app, MainWindow &main);

} // namespace tavro
