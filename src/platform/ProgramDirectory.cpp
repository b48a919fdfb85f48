/*
 * Works out where the program keeps its settings and where it finds the data files it ships.
 * programDirectory and settingsDirectory follow TAVRO32_HOME, while executableDirectory and
 * dataFile ignore it.
 */
#include "ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tavro::ProgramDirectory {

QString programDirectory()
{
    const QString home = qEnvironmentVariable("TAVRO32_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return executableDirectory();
}

QString executableDirectory()
{
    // Without a QCoreApplication the executable's folder cannot be asked for, so the working
    // directory is returned instead.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString dataFile(const QString &name)
{
    // Moving the settings elsewhere (TAVRO32_HOME) must not lose what the program ships.
    const QString beside = executableDirectory() + u'/' + name;
    if (QFileInfo::exists(beside))
        return beside;
    // For /opt/x/bin/tavro32 this gives /opt/x/share/tavro32/COLOR.DAT, since cleanPath folds the
    // "..".
    const QString installed = QDir::cleanPath(executableDirectory() + QStringLiteral("/../share/tavro32/") + name);
    return QFileInfo::exists(installed) ? installed : beside;
}

QString settingsDirectory()
{
    const QString dir = programDirectory();
    const QFileInfo info(dir);
    // A settings folder that is missing or read-only sends the settings to the XDG config folder.
    if (info.isDir() && info.isWritable())
        return dir;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/tavro32");
}

} // namespace tavro::ProgramDirectory
