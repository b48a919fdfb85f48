#pragma once

#include "SettingsKeys.h"
#include "platform/ProfileFile.h"

#include <QList>
#include <QString>
#include <utility>

namespace tavro {

/// Access to Tavro32.ini, Custom.dat and COLOR.DAT. Nothing is cached: every read goes to the
/// file and every write goes through at once. Each read leaves its value in WorkText and the
/// path of the file it read in IniPath, as callers expect.
class Settings
{
public:
    /// The settings directory defaults to the program's own (ProgramDirectory); COLOR.DAT is
    /// shipped data, found where the program is installed.
    Settings();
    explicit Settings(QString settingsDirectory);

    QString ReadSetting(const QString &section, const QString &key);
    QString ReadSetting(SettingsKeys::Key k) { return ReadSetting(QString::fromUtf8(k.section), QString::fromUtf8(k.key)); }
    /// "1" on success, "0" on failure.
    QString WriteSetting(const QString &section, const QString &key, const QString &value);
    QString WriteSetting(SettingsKeys::Key k, const QString &value)
    {
        return WriteSetting(QString::fromUtf8(k.section), QString::fromUtf8(k.key), value);
    }
    QString RemoveSetting(const QString &section, const QString &key);

    /// Custom items are read whole: a tag pair cut at 254 characters would be lost at the next close.
    QString ReadCustomItem(const QString &section, const QString &key);
    QString WriteCustomItem(const QString &section, const QString &key, const QString &value);
    /// Rewrites Custom.dat to hold exactly these keys of one section, in this order, in one
    /// atomic write; "1" on success.
    QString ReplaceCustomItems(const QString &section, const QList<std::pair<QString, QString>> &keysAndValues);
    QString ReadColorItem(const QString &section, const QString &key);

    QString settingsFilePath() const;
    QString customFilePath() const;
    QString colorFilePath() const;

    QString WorkText;
    QString IniPath;

private:
    QString read(const QString &path, const QString &section, const QString &key,
                 qsizetype maxLength = ProfileFile::kMaxValueLength);

    QString m_settingsDir;
};

} // namespace tavro
