/*
 * Turns the program's arguments into one action: print text (help, version or an error), check tag
 * pairs in files without a window, or open files. parse reads options until "--", collects
 * everything else as file names, then checks option combinations. Every error goes through fail,
 * which gives exit code 2. For opening, names have their quotes stripped and are made absolute;
 * the first becomes file and the rest go to moreFiles.
 */
#include "CommandLine.h"

#include "workspace/Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavro {

namespace {
QString usage()
{
    return QStringLiteral(
        "Usage: tavro32 [OPTION]... [--] [FILE]...\n"
        "       tavro32 --check [--where] FILE...\n"
        "       tavro32 --check --structure [--where] FILE...\n"
        "Tavro-32, an HTML source editor. Opens each FILE as a document.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "  --new-instance start a separate program instead of handing the files to the one\n"
        "                 already running\n"
        "  --check        check the tag pairs of each FILE (\"-\" for standard input) without opening\n"
        "                 a window; prints \"FILE: message\" for each finding, or \"FILE: Finished\n"
        "                 Checking Document\"; exit status 0 when all pass, 1 when a file has a\n"
        "                 finding, 2 when a file cannot be read\n"
        "  --where        with --check: print each finding as \"FILE:LINE:COLUMN: message\", at the\n"
        "                 place of a tag it is about, and nothing for a file without findings\n"
        "  --structure    with --check: report each tag an HTML5 parser finds out of place instead\n"
        "                 (an element left open, a stray or ignored end tag, crossed tags), as the\n"
        "                 tag marks do: \"FILE: <B> at line 3 has no </B>\"; with --where\n"
        "                 \"FILE:3:1: <B> has no </B>\"; the same exit statuses\n"
        "  --             end of options: what follows are file names, even if they start with '-'\n"
        "\n"
        "Settings are kept in Tavro32.ini in the program's directory ($TAVRO32_HOME when set),\n"
        "or in $XDG_CONFIG_HOME/tavro32 when that directory cannot be written to.\n");
}

// What GNU programs print under their version: the licence and the warranty in short.
QString licence()
{
    return QStringLiteral(
        "Copyright (C) 2026 The Tavro-32 developers\n"
        "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Every argument error becomes printable text with exit status 2, matching the status --check uses
// for an unreadable file.
CommandLine fail(const QString &message)
{
    CommandLine c;
    c.action = CommandLine::Action::Print;
    c.output = QStringLiteral("tavro32: ") + message + QStringLiteral("\nTry 'tavro32 --help' for more information.\n");
    c.exitCode = 2;
    return c;
}
} // namespace

// arguments[0] is the program name and is skipped.
CommandLine CommandLine::parse(const QStringList &arguments, const QString &versionText)
{
    CommandLine c;
    QStringList files;
    bool options = true;
    bool check = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // After "--", every argument is a file name, including "--help" or "-x".
        if (options && arg == u"--") {
            options = false;
        } else if (options && (arg == u"--help" || arg == u"-h")) {
            c.action = Action::Print;
            c.output = usage();
            return c;
        } else if (options && (arg == u"--version" || arg == u"-v")) {
            c.action = Action::Print;
            c.output = QStringLiteral("tavro32 ") + versionText + u'\n' + licence();
            return c;
        } else if (options && arg == u"--new-instance") {
            c.newInstance = true;
        } else if (options && arg == u"--check") {
            check = true;
        } else if (options && arg == u"--where") {
            c.where = true;
        } else if (options && arg == u"--structure") {
            c.structure = true;
        } else if (options && arg.startsWith(u'-') && arg.size() > 1) {
            return fail(QStringLiteral("unknown option '%1'").arg(arg));
        } else {
            files << arg;
        }
    }
    // These checks come after the loop, so "--where --check" is accepted as well as "--check
    // --where".
    if (c.where && !check)
        return fail(QStringLiteral("--where goes with --check"));
    if (c.structure && !check)
        return fail(QStringLiteral("--structure goes with --check"));
    // Check mode keeps the names exactly as given, so "-" is not turned into a path.
    if (check) {
        if (files.isEmpty())
            return fail(QStringLiteral("--check needs at least one file"));
        c.action = Action::Check;
        c.checkFiles = files;
        return c;
    }
    // Made absolute now: start-up changes the current directory before it opens the files.
    const auto absolute = [](QString name) {
        // Strips at most one quote from each end: "\"a b.htm\"" becomes a b.htm, and a name made
        // of a single quote becomes empty and is skipped.
        if (name.startsWith(u'"'))
            name.remove(0, 1);
        if (name.endsWith(u'"'))
            name.chop(1);
        return name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath();
    };
    for (const QString &name : std::as_const(files)) {
        const QString path = absolute(name);
        if (path.isEmpty())
            continue;
        if (c.file.isEmpty())
            c.file = path;
        else
            c.moreFiles << path;
    }
    return c;
}

CommandLine CommandLine::parse(int argc, char *argv[])
{
    QStringList args;
    // QFile::decodeName converts each argument from the local 8-bit file name encoding.
    for (int i = 0; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    return parse(args, kVersionText);
}

} // namespace tavro
