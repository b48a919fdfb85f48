#pragma once

#include <QStringList>
#include <cstdio>

namespace tavro {

/// `tavro32 --check FILE...`: the tag pair check without a window. Prints "FILE: message" for
/// every finding (the texts the Check tag pairs command shows), or "FILE: Finished Checking
/// Document" for a file without one. "-" reads standard input.
/// Returns 0 when no file has a finding, 1 when one has, 2 when a file cannot be read.
int runCommandLineCheck(const QStringList &files, FILE *out, FILE *err);

} // namespace tavro
