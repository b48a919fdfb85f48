#pragma once

#include <QStringList>
#include <cstdio>

namespace tavro {

/// `tavro32 --check FILE...`: the tag pair check without a window. Prints "FILE: message" for
/// every finding (the texts the Check tag pairs command shows), or "FILE: Finished Checking
/// Document" for a file without one. "-" reads standard input.
/// With `where` (--where) each finding is "FILE:LINE:COLUMN: message" instead, at the place of a
/// tag it is about (TagPairCheck::findings; 1:1 when there is none), and a file without
/// findings prints nothing, as compilers do.
/// With `structure` (--structure) the findings are the tag marks' instead (TagStructureCheck): "FILE:
/// <B> at line 3 has no </B>", or with `where` "FILE:3:1: <B> has no </B>", in the same shapes.
/// Returns 0 when no file has a finding, 1 when one has, 2 when a file cannot be read.
int runCommandLineCheck(const QStringList &files, FILE *out, FILE *err, bool where = false, bool structure = false);

} // namespace tavro
