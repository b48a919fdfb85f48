#pragma once

#include "SettingsKeys.h"
#include "platform/ProfileFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <utility>

namespace tavro {

/// Access to Tavro32.ini, Custom.dat and COLOR.DAT. Outside a Batch nothing is kept: every read
/// goes to the file and every write goes through at once. Each read leaves its value in WorkText
/// and the path of the file it read in IniPath, as callers expect.
///
/// The files are read as document files are: a folder, device or pipe in a file's place, or a
/// file above ProfileFile::kMaxFileBytes, is neither read nor written, and the problem reporter
/// hears of it once.
class Settings
{
public:
    /// Many reads and writes in a row (start-up, the settings written at exit, the list of custom
    /// items). While a batch lives, each file is read once, reads see the writes made meanwhile,
    /// and the writes reach each file together, in one atomic write, when the outermost batch ends.
    class Batch
    {
    public:
        explicit Batch(Settings &settings);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Settings &m_settings;
    };

    /// The settings directory defaults to the program's own (ProgramDirectory); COLOR.DAT is
    /// shipped data, found where the program is installed.
    Settings();
    /// `colorFile` empty: the shipped COLOR.DAT.
    explicit Settings(QString settingsDirectory, QString colorFile = {});

    QString ReadSetting(const QString &section, const QString &key);
    QString ReadSetting(SettingsKeys::Key k) { return ReadSetting(QString::fromUtf8(k.section), QString::fromUtf8(k.key)); }
    /// "1" on success, "0" on failure.
    QString WriteSetting(const QString &section, const QString &key, const QString &value);
    QString WriteSetting(SettingsKeys::Key k, const QString &value)
    {
        return WriteSetting(QString::fromUtf8(k.section), QString::fromUtf8(k.key), value);
    }
    QString RemoveSetting(const QString &section, const QString &key);
    /// A setting read whole, not cut at ProfileFile::kMaxValueLength: for a value that must come
    /// back as it was written, such as a file's path.
    QString ReadWholeSetting(const QString &section, const QString &key);

    /// Custom items are read whole: a tag pair cut at 254 characters would be lost at the next close.
    QString ReadCustomItem(const QString &section, const QString &key);
    QString WriteCustomItem(const QString &section, const QString &key, const QString &value);
    /// Rewrites Custom.dat to hold exactly these keys of one section, in this order, in one
    /// atomic write; "1" on success.
    QString ReplaceCustomItems(const QString &section, const QList<std::pair<QString, QString>> &keysAndValues);
    QString ReadColorItem(const QString &section, const QString &key);

    /// Told, with a message for the user, of each file that is there but cannot be read; once
    /// for each file.
    void setProblemReporter(std::function<void(const QString &)> report) { m_report = std::move(report); }

    QString settingsFilePath() const;
    QString customFilePath() const;
    QString colorFilePath() const;

    QString WorkText;
    QString IniPath;

private:
    QString read(const QString &path, const QString &section, const QString &key,
                 qsizetype maxLength = ProfileFile::kMaxValueLength);
    bool write(const QString &path, const QString &section, const QString &key, const QString &value);
    void report(const QString &error);

    /// A file as read once by a batch.
    struct Held
    {
        ProfileText text;
        bool bom = false;
        QString error;
    };
    Held &held(const QString &path);
    void endBatch();

    QString m_settingsDir;
    QString m_colorFile;
    std::function<void(const QString &)> m_report;
    QSet<QString> m_reported;
    int m_batches = 0;
    std::map<QString, Held> m_held;
};

} // namespace tavro
