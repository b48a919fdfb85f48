#pragma once

#include <QString>
#include <optional>
#include <string>

namespace tavro::LargePages {

/// A document of many megabytes is built in memory that is touched for the first time, page by
/// page. Where the kernel gives large pages only to memory that asks for them (its "madvise"
/// setting, the usual default), glibc's heap asks only when told so as a program starts. To open
/// a large file, the program therefore starts itself once more with that setting.

/// Files from this size on are worth starting again for.
inline constexpr qint64 kWorthFrom = qint64(4) * 1024 * 1024;

/// The GLIBC_TUNABLES value to start again with, for a file of `fileSize` bytes, given the
/// kernel's line of large-page modes and the value set now (null when unset); nullopt when
/// starting again would change nothing.
std::optional<std::string> tunablesForRestart(qint64 fileSize, const std::string &kernelModes, const char *current);

/// Starts the program again (execv of its own file with `argv`) when `file` is worth it; returns when
/// it is not, when starting again failed, or in the program started again (whose environment it
/// puts back first). Does nothing under the address sanitizer, whose
/// allocator is not glibc's.
void restartForLargeFile(const QString &file, char *argv[]);

/// Asks for large pages for a buffer about to be filled for the first time (a file's bytes, a
/// document's text), where it is large enough to hold some. Best effort: nothing changes where
/// the kernel refuses.
void adviseFor(void *buffer, qsizetype bytes);

/// In the program started again: puts GLIBC_TUNABLES back as it was, so that the programs it
/// starts (a browser) do not inherit the setting. True when this is such a start.
bool restoreEnvironment();

} // namespace tavro::LargePages
