#pragma once

#include <QString>

namespace tavro {

/// Folders for the files the program makes for itself (its single-instance socket, the pages it
/// hands to the browser): they must be the user's own and closed to everybody else, since in a
/// shared place such as /tmp another account could have made them first.
namespace PrivateFolder {

/// Makes `path` with mode 0700 when it does not exist. True when it is then a folder (not a
/// link to one) of this user's own that nobody else may read or write; otherwise false, with
/// the reason in `why` (a sentence fragment such as "it belongs to another user"). A folder that
/// exists with a wider mode is refused, not narrowed: whatever others put there while it was
/// open cannot be trusted.
bool make(const QString &path, QString *why);

/// The folder for this run's small private files: $XDG_RUNTIME_DIR/tavro32, or, without a
/// runtime folder, tavro32-UID in the temporary folder. Made and checked as `make` does; an
/// empty string, with the reason in `why`, when it cannot be used.
QString runtime(QString *why);

/// The folder `runtime` uses, without making or checking it.
QString runtimePath();

/// How making a new file went.
enum class NewFile { Made, Exists, Failed };

/// Makes the file `path` new, readable and writable by this user only, and writes `bytes` into
/// it. Never opens what is already there (a file, or a link someone planted): that gives
/// Exists. On any other failure the reason is in `error` and nothing is left behind.
NewFile writeNewFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace PrivateFolder

} // namespace tavro
