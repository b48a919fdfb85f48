#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>

namespace tavro::ProgramIcons {

/// The folders desktop entries live in: the user's, then the system's ($XDG_DATA_HOME and
/// $XDG_DATA_DIRS, each with "/applications").
QStringList applicationFolders();

/// The Icon value of the first desktop entry in `folders` (searched with their subfolders) whose
/// Exec line starts the program at `program`; empty when none does. Bare program names on an Exec
/// line are looked up on the PATH, and links are followed on both sides.
QString desktopEntryIcon(const QString &program, const QStringList &folders);

/// The Icon value of the desktop entry with this id ("firefox.desktop"; "kde-x.desktop" is also
/// found as kde/x.desktop) in the first of `folders` that has it; empty when none does.
QString entryIcon(const QString &desktopId, const QStringList &folders);

/// The command that opens `file` with the desktop entry of this id: its Exec line's words with
/// the file in place of the field code for files or URLs (after the words when it has none);
/// empty when there is no such entry or its program is not there.
QStringList entryCommand(const QString &desktopId, const QString &file, const QStringList &folders = applicationFolders());
/// The picture a desktop entry names, from the icon theme or the file it names; else `fallback`.
QIcon iconForEntry(const QString &desktopId, const QIcon &fallback, const QStringList &folders = applicationFolders());

/// The picture for a program: its desktop entry's icon from the icon theme (or the icon file it
/// names), else `fallback`.
QIcon iconFor(const QString &program, const QIcon &fallback, const QStringList &folders = applicationFolders());

/// An icon made by `make` only when it is first drawn or measured: buttons that are built but not
/// shown (a hidden toolbar) cost neither the picture's file nor the icon theme's lookup.
QIcon deferred(std::function<QIcon()> make);

} // namespace tavro::ProgramIcons
