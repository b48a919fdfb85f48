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
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString dataFile(const QString &name)
{
    const QString own = programDirectory() + u'/' + name;
    if (QFileInfo::exists(own) || !QCoreApplication::instance())
        return own;
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavro32/") + name);
    return QFileInfo::exists(installed) ? installed : own;
}

QString settingsDirectory()
{
    const QString dir = programDirectory();
    const QFileInfo info(dir);
    if (info.isDir() && info.isWritable())
        return dir;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/tavro32");
}

} // namespace tavro::ProgramDirectory
