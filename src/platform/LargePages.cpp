#include "LargePages.h"

#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>

namespace tavro::LargePages {

namespace {
// Holds the value GLIBC_TUNABLES had before the start again: "=" and the value, or nothing when
// it was unset.
constexpr char kMarker[] = "TAVRO32_TUNABLES_WERE";
constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kSetting[] = "glibc.malloc.hugetlb";
} // namespace

std::optional<std::string> tunablesForRestart(qint64 fileSize, const std::string &kernelModes, const char *current)
{
    if (fileSize < kWorthFrom || kernelModes.find("[madvise]") == std::string::npos)
        return std::nullopt; // small, or the kernel's choice ("always", "never") stands anyway
    if (current && std::strstr(current, kSetting))
        return std::nullopt; // the user chose
    std::string value = current && *current ? std::string(current) + ":" : std::string();
    return value + kSetting + "=1";
}

void restartForLargeFile(const QString &file, char *argv[])
{
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(file);
    Q_UNUSED(argv);
#else
    if (restoreEnvironment() || file.isEmpty())
        return; // this is the start again, or there is nothing to open
    std::ifstream modesFile("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(modesFile, modes);
    const char *current = std::getenv(kTunables);
    const auto tunables = tunablesForRestart(QFileInfo(file).size(), modes, current);
    if (!tunables)
        return;
    // Started by its real path, so that the process keeps its name (not "exe"). Run through the
    // dynamic loader ("ld-linux... tavro32 file"), this process's program is the loader, which
    // would take the file for the program to run: no start again then.
    const QByteArray program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toLocal8Bit();
    if (program.isEmpty() || QFileInfo(QString::fromLocal8Bit(program)).fileName().startsWith(u"ld-"))
        return;
    const std::string was = current ? std::string("=") + current : std::string();
    const std::string before = current ? std::string(current) : std::string();
    setenv(kMarker, was.c_str(), 1);
    setenv(kTunables, tunables->c_str(), 1);
    execv(program.constData(), argv);
    // Not started again: go on as we are.
    unsetenv(kMarker);
    if (current)
        setenv(kTunables, before.c_str(), 1);
    else
        unsetenv(kTunables);
#endif
}

void adviseFor(void *buffer, qsizetype bytes)
{
    constexpr quintptr kLargePage = 2 * 1024 * 1024;
    if (bytes < qsizetype(2 * kLargePage))
        return;
    const quintptr pageSize = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const quintptr begin = (reinterpret_cast<quintptr>(buffer) + pageSize - 1) & ~(pageSize - 1);
    const quintptr end = (reinterpret_cast<quintptr>(buffer) + static_cast<quintptr>(bytes)) & ~(pageSize - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

bool restoreEnvironment()
{
    const char *was = std::getenv(kMarker);
    if (!was)
        return false;
    if (*was == '=')
        setenv(kTunables, was + 1, 1);
    else
        unsetenv(kTunables);
    unsetenv(kMarker);
    return true;
}

} // namespace tavro::LargePages
