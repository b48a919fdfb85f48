#pragma once

#include <QString>
#include <QStringList>

namespace tavro::Places {

/// Where the file browser can start walking: the root folder, the home folder, then every
/// mounted volume that is ready, each once and as an absolute path.
QStringList list();

/// The place among `places` that holds `folder` (the longest one that contains it); "/" when
/// none does.
QString placeOf(const QStringList &places, const QString &folder);

/// True when the folder exists and its entries can be listed.
bool isReadableFolder(const QString &path);

enum class Removal { Trashed, Deleted, NotFound, Failed };

/// Moves the file to the desktop's trash; deletes it only where no trash takes it. A folder is
/// not a file here: it gives NotFound. `error` says why on Failed.
Removal removeFile(const QString &path, QString *error = nullptr);

} // namespace tavro::Places
