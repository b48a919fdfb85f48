#pragma once

#include <QString>

namespace tavro {

/// Where the program's own files live.
namespace ProgramDirectory {

/// The directory of the executable, or $TAVRO32_HOME when it is set: where the settings are kept.
QString programDirectory();

/// The directory of the executable itself, whatever TAVRO32_HOME says.
QString executableDirectory();

/// A data file the program ships (COLOR.DAT, the help collection): beside the executable when it
/// is there, else in the installed data folder (../share/tavro32 beside the program's bin folder);
/// the path beside the executable when neither has it. TAVRO32_HOME plays no part.
QString dataFile(const QString &name);

/// Where Tavro32.ini and Custom.dat are kept: the program directory when it can be written to,
/// otherwise $XDG_CONFIG_HOME/tavro32 (~/.config/tavro32).
QString settingsDirectory();

} // namespace ProgramDirectory
} // namespace tavro
