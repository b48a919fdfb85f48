/*
 * Checks that CommandLine::parse turns an argument list into an action, the files to open or
 * check, the text to print and an exit code. Plain file arguments become absolute paths against
 * the current directory, surrounding double quotes are stripped, and "--" ends option parsing. The
 * first file lands in `file` and the rest in `moreFiles`. "--check" takes its files as written,
 * and "--where" and "--structure" are accepted only beside it. Misuse prints a message and gives
 * exit code 2.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <gtest/gtest.h>

using tavro::CommandLine;

TEST(CommandLineTest, Parsing)
{
    // The program name goes first as argv[0], and the version label is passed in, which is why
    // "--version" prints "tavro32 version 2.53".
    const auto parse = [](QStringList args) { return CommandLine::parse(QStringList{"tavro32"} + args, "version 2.53"); };

    EXPECT_EQ(parse({}).action, CommandLine::Action::Run);
    EXPECT_TRUE(parse({}).file.isEmpty());
    EXPECT_EQ(parse({"/a/b.html"}).file, "/a/b.html");
    // The double quotes around the argument are removed, and an absolute path is kept as it is.
    EXPECT_EQ(parse({"\"/a/b c.html\""}).file, "/a/b c.html");
    EXPECT_EQ(parse({"rel.html"}).file, QDir::current().absoluteFilePath("rel.html"));
    // After "--" an argument starting with a dash is a file, resolved against the current
    // directory like any relative name.
    EXPECT_EQ(parse({"--", "-x"}).file, QDir::current().absoluteFilePath("-x"));

    const CommandLine version = parse({"--version"});
    EXPECT_EQ(version.action, CommandLine::Action::Print);
    EXPECT_EQ(version.output, "tavro32 version 2.53\n"
                              "Copyright (C) 2026 The Tavro-32 developers\n"
                              "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                              "This is free software: you are free to change and redistribute it.\n"
                              "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(parse({"-h"}).output.startsWith("Usage: tavro32"));

    const CommandLine several = parse({"a.html", "\"/b c.html\"", "--", "-d.html"});
    EXPECT_EQ(several.file, QDir::current().absoluteFilePath("a.html"));
    // The quoted absolute path is kept as is, and "-d.html", which comes after "--", is made
    // absolute.
    EXPECT_EQ(several.moreFiles, (QStringList{"/b c.html", QDir::current().absoluteFilePath("-d.html")}));

    // Files given to --check are kept as written: "a.html" is not made absolute and "-" stays.
    // --where may come before --check.
    const CommandLine check = parse({"--where", "--check", "a.html", "-"});
    EXPECT_EQ(check.action, CommandLine::Action::Check);
    EXPECT_EQ(check.checkFiles, (QStringList{"a.html", "-"}));
    EXPECT_TRUE(check.where);
    EXPECT_FALSE(parse({"--check", "a.html"}).where);
    const CommandLine structure = parse({"--check", "--structure", "--where", "a.html"});
    EXPECT_EQ(structure.action, CommandLine::Action::Check);
    EXPECT_TRUE(structure.structure);
    EXPECT_TRUE(structure.where);
    EXPECT_FALSE(parse({"--check", "a.html"}).structure);
    // --structure without --check gives a two-line message that points at --help.
    EXPECT_EQ(parse({"--structure", "a.html"}).output,
              "tavro32: --structure goes with --check\nTry 'tavro32 --help' for more information.\n");
    EXPECT_TRUE(parse({"--help"}).output.contains("tavro32 --check --structure [--where] FILE...\n"));

    // An unknown option, an unknown option after a file, --where or --structure without --check,
    // and --check --structure with no file all end in Print with exit code 2.
    for (const QStringList &bad : {QStringList{"-x"}, QStringList{"a.html", "--bogus"}, QStringList{"--where", "a.html"},
                                  QStringList{"--structure", "a.html"}, QStringList{"--check", "--structure"}}) {
        const CommandLine c = parse(bad);
        EXPECT_EQ(c.action, CommandLine::Action::Print);
        EXPECT_EQ(c.exitCode, 2);
    }
}
