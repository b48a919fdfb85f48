#include "Places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <unistd.h>

namespace tavro::Places {

namespace {

QString cleanFolder(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool holds(const QString &place, const QString &folder)
{
    if (place == u"/")
        return folder.startsWith(u'/');
    return folder == place || folder.startsWith(place + u'/');
}

bool writableFolder(const QFileInfo &info)
{
    return info.isDir() && info.isWritable();
}

/// Whether QFile::moveToTrash will find a trash for this file. When it finds none at all it
/// makes "files" and "info" in the current folder and moves the file there, so it is only asked
/// once one of the trash folders it tries is there or can be made.
bool trashAvailableFor(const QString &path)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty() && QDir::isAbsolutePath(data)) {
        const QFileInfo homeTrash(data + QStringLiteral("/Trash"));
        if (homeTrash.exists() ? writableFolder(homeTrash) : writableFolder(QFileInfo(data)))
            return true;
    }
    // A file on another volume than the home folder goes to that volume's own trash.
    const QStorageInfo volume(path);
    if (!volume.isValid() || volume == QStorageInfo(QDir::home()))
        return false;
    const QString top = volume.rootPath();
    const QFileInfo userTrash(top + QStringLiteral("/.Trash-") + QString::number(::getuid()));
    return userTrash.exists() ? writableFolder(userTrash) : writableFolder(QFileInfo(top));
}

} // namespace

QStringList list()
{
    QStringList places{QStringLiteral("/")};
    const auto add = [&places](const QString &path) {
        const QString clean = cleanFolder(path);
        if (!places.contains(clean) && QFileInfo(clean).isDir())
            places << clean;
    };
    add(QDir::homePath());
    QStringList volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Containers bind single files over /etc; only folders are places.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            volumes << cleanFolder(volume.rootPath());
    }
    std::sort(volumes.begin(), volumes.end());
    for (const QString &v : volumes)
        add(v);
    return places;
}

QString placeOf(const QStringList &places, const QString &folder)
{
    const QString clean = cleanFolder(folder);
    QString best = QStringLiteral("/");
    for (const QString &p : places)
        if (holds(p, clean) && p.size() > best.size())
            best = p;
    return best;
}

bool isReadableFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

Removal removeFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // A link is removed itself, even one whose target is gone.
    if (!info.isSymLink() && (!info.exists() || info.isDir()))
        return Removal::NotFound;
    if (trashAvailableFor(path) && QFile::moveToTrash(path))
        return Removal::Trashed;
    QFile file(path);
    if (file.remove())
        return Removal::Deleted;
    if (error)
        *error = file.errorString();
    return Removal::Failed;
}

} // namespace tavro::Places
