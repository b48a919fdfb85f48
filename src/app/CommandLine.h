#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

/// What the command line asks for. Parsed before any window system is touched, so --help and
/// --version work without a display.
struct CommandLine
{
    enum class Action { Run, Print, Check };
    Action action = Action::Run;
    QString file;      // the file to open, made absolute; empty for none
    QStringList moreFiles; // the files after the first, made absolute, opened as documents too
    bool newInstance = false; // --new-instance: do not hand the files to a program already running
    QStringList checkFiles; // for Check: the files to check, as given
    bool where = false;     // for Check (--where): each finding with its line and column
    bool structure = false; // for Check (--structure): the tag marks' findings, not the pair counts
    QString output;    // for Print: the text to print
    int exitCode = 0;

    static CommandLine parse(const QStringList &arguments, const QString &versionText);
    static CommandLine parse(int argc, char *argv[]);
};

} // namespace tavro
