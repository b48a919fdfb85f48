/*
 * Reads and writes keyed values in the settings file, the custom data file and the color file
 * through the profile-file helpers. Outside a batch, each call goes straight to the file. While
 * Batch objects live, each file is loaded once into a held text that reads and writes use, and the
 * last Batch to end stores every changed held text. Load and write problems go to the problem
 * reporter, and each distinct message is reported once.
 */
#include "Settings.h"

#include "platform/ProfileFile.h"
#include "platform/ProgramDirectory.h"

#include <utility>

namespace tavro {

Settings::Settings()
    : Settings(ProgramDirectory::settingsDirectory())
{
}

Settings::Settings(QString settingsDirectory, QString colorFile)
    : m_settingsDir(std::move(settingsDirectory)), m_colorFile(std::move(colorFile))
{
}

QString Settings::settingsFilePath() const { return m_settingsDir + QStringLiteral("/Tavro32.ini"); }
QString Settings::customFilePath() const { return m_settingsDir + QStringLiteral("/Custom.dat"); }
QString Settings::colorFilePath() const
{
    // An empty color file given at construction means COLOR.DAT among the program's data files.
    return m_colorFile.isEmpty() ? ProgramDirectory::dataFile(QStringLiteral("COLOR.DAT")) : m_colorFile;
}

Settings::Batch::Batch(Settings &settings)
    : m_settings(settings)
{
    // Batches nest: only the outermost destructor, which brings the count back to zero, stores the
    // held files.
    ++m_settings.m_batches;
}

Settings::Batch::~Batch()
{
    if (--m_settings.m_batches == 0)
        m_settings.endBatch();
}

void Settings::endBatch()
{
    // A file that failed to load is never written back, and an unchanged one is left alone.
    // Clearing makes the next batch read from disk again.
    for (auto &[path, h] : m_held)
        if (h.error.isEmpty() && h.text.changed())
            ProfileFile::store(path, h.text.contents(), h.bom);
    m_held.clear();
}

Settings::Held &Settings::held(const QString &path)
{
    auto it = m_held.find(path);
    // The first use in a batch loads the file and reports any error. Later calls reuse the same
    // text, so the batch's reads see its own writes.
    if (it == m_held.end()) {
        ProfileFile::Loaded loaded = ProfileFile::load(path);
        report(loaded.error);
        it = m_held.emplace(path, Held{ProfileText(std::move(loaded.text)), loaded.bom, loaded.error}).first;
    }
    return it->second;
}

void Settings::report(const QString &error)
{
    // Without a reporter, nothing is said and the message is not remembered, so it can still be
    // reported once a reporter is set.
    if (error.isEmpty() || !m_report || m_reported.contains(error))
        return;
    m_reported.insert(error);
    m_report(error + QStringLiteral("\nThe settings it holds are not used, and nothing is written to it."));
}

QString Settings::read(const QString &path, const QString &section, const QString &key, qsizetype maxLength)
{
    // IniPath and WorkText are left holding the last file read and the value it gave.
    IniPath = path;
    if (m_batches > 0) {
        WorkText = ProfileFile::valueAsRead(held(path).text.lookup(section, key), maxLength);
    } else {
        QString error;
        WorkText = ProfileFile::read(path, section, key, maxLength, &error);
        report(error);
    }
    return WorkText;
}

bool Settings::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    if (m_batches > 0) {
        Held &h = held(path);
        // A held file whose load failed refuses every write.
        return h.error.isEmpty() && h.text.setValue(section, key, value);
    }
    QString error;
    const bool written = ProfileFile::write(path, section, key, value, &error);
    report(error);
    return written;
}

QString Settings::ReadSetting(const QString &section, const QString &key)
{
    return read(settingsFilePath(), section, key);
}

QString Settings::ReadWholeSetting(const QString &section, const QString &key)
{
    return read(settingsFilePath(), section, key, -1);
}

QString Settings::WriteSetting(const QString &section, const QString &key, const QString &value)
{
    return write(settingsFilePath(), section, key, value) ? QStringLiteral("1") : QStringLiteral("0");
}

QString Settings::RemoveSetting(const QString &section, const QString &key)
{
    const QString path = settingsFilePath();
    if (m_batches > 0) {
        Held &h = held(path);
        if (!h.error.isEmpty())
            return QStringLiteral("0");
        // Rare enough to pay for the whole text: it is written at once, with the batch's other
        // writes so far.
        const QString updated = ProfileFile::withoutKey(h.text.contents(), section, key);
        // The file is stored only when the key was there; a missing key still answers "1".
        if (updated != h.text.contents() && !ProfileFile::store(path, updated, h.bom))
            return QStringLiteral("0");
        h.text = ProfileText(updated);
        return QStringLiteral("1");
    }
    QString error;
    const bool removed = ProfileFile::remove(path, section, key, &error);
    report(error);
    return removed ? QStringLiteral("1") : QStringLiteral("0");
}

QString Settings::ReadCustomItem(const QString &section, const QString &key)
{
    return read(customFilePath(), section, key, -1);
}

QString Settings::WriteCustomItem(const QString &section, const QString &key, const QString &value)
{
    return write(customFilePath(), section, key, value) ? QStringLiteral("1") : QStringLiteral("0");
}

QString Settings::ReplaceCustomItems(const QString &section, const QList<std::pair<QString, QString>> &keysAndValues)
{
    // Builds the section from nothing so that the file is replaced whole. A pair the profile text
    // refuses stops before anything is written.
    ProfileText text;
    for (const auto &[key, value] : keysAndValues)
        if (!text.setValue(section, key, value))
            return QStringLiteral("0");
    const QString path = customFilePath();
    const QString contents = text.contents();
    // A problem with the file is reported but does not stop the replace.
    report(ProfileFile::problemWith(path));
    if (!ProfileFile::replace(path, contents))
        return QStringLiteral("0");
    // A batch holding this file gets the new contents, so its later reads see them.
    if (m_held.count(path) > 0)
        m_held[path] = Held{ProfileText(contents), false, {}};
    return QStringLiteral("1");
}

QString Settings::ReadColorItem(const QString &section, const QString &key)
{
    // Uses read's default length limit, unlike custom items, which pass -1.
    return read(colorFilePath(), section, key);
}

} // namespace tavro
