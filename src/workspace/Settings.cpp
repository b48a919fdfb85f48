#include "Settings.h"

#include "platform/ProfileFile.h"
#include "platform/ProgramDirectory.h"

#include <utility>

namespace tavro {

Settings::Settings()
    : Settings(ProgramDirectory::settingsDirectory())
{
}

Settings::Settings(QString settingsDirectory)
    : m_settingsDir(std::move(settingsDirectory))
{
}

QString Settings::settingsFilePath() const { return m_settingsDir + QStringLiteral("/Tavro32.ini"); }
QString Settings::customFilePath() const { return m_settingsDir + QStringLiteral("/Custom.dat"); }
QString Settings::colorFilePath() const
{
    return ProgramDirectory::dataFile(QStringLiteral("COLOR.DAT"));
}

QString Settings::read(const QString &path, const QString &section, const QString &key, qsizetype maxLength)
{
    IniPath = path;
    WorkText = ProfileFile::read(path, section, key, maxLength);
    return WorkText;
}

QString Settings::ReadSetting(const QString &section, const QString &key)
{
    return read(settingsFilePath(), section, key);
}

QString Settings::WriteSetting(const QString &section, const QString &key, const QString &value)
{
    return ProfileFile::write(settingsFilePath(), section, key, value) ? QStringLiteral("1") : QStringLiteral("0");
}

QString Settings::RemoveSetting(const QString &section, const QString &key)
{
    return ProfileFile::remove(settingsFilePath(), section, key) ? QStringLiteral("1") : QStringLiteral("0");
}

QString Settings::ReadCustomItem(const QString &section, const QString &key)
{
    return read(customFilePath(), section, key, -1);
}

QString Settings::WriteCustomItem(const QString &section, const QString &key, const QString &value)
{
    return ProfileFile::write(customFilePath(), section, key, value) ? QStringLiteral("1") : QStringLiteral("0");
}

QString Settings::ReplaceCustomItems(const QString &section, const QList<std::pair<QString, QString>> &keysAndValues)
{
    QString contents;
    for (const auto &[key, value] : keysAndValues) {
        const auto next = ProfileFile::withValue(contents, section, key, value);
        if (!next)
            return QStringLiteral("0");
        contents = *next;
    }
    return ProfileFile::replace(customFilePath(), contents) ? QStringLiteral("1") : QStringLiteral("0");
}

QString Settings::ReadColorItem(const QString &section, const QString &key)
{
    return read(colorFilePath(), section, key);
}

} // namespace tavro
