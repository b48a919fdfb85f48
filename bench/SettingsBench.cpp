/*
 * Measures a single read and a single write of one key in a settings file that already holds 121
 * entries across three sections.
 */
#include "platform/ProfileFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using tavro::ProfileFile;

namespace {

// A settings file of realistic size: every section, forty templates and links.
QString filledSettings(const QString &dir)
{
    const QString path = dir + "/Tavro32.ini";
    // 40 rounds of three writes give 120 entries, and the Window Options key makes 121.
    for (int i = 0; i < 40; ++i) {
        ProfileFile::write(path, "template", QString("name %1").arg(i), QString("Template %1").arg(i));
        ProfileFile::write(path, "template", QString("file %1").arg(i), QString("/home/me/t%1.ttm").arg(i));
        ProfileFile::write(path, "Links", QString("link %1").arg(i), QString("https://example.org/%1").arg(i));
    }
    ProfileFile::write(path, "Window Options", "Windowstate", "Normal");
    return path;
}

void BM_ReadSetting(benchmark::State &state)
{
    QTemporaryDir dir;
    // The file is filled before the loop, so only the lookup is timed.
    const QString path = filledSettings(dir.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(ProfileFile::read(path, "Window Options", "Windowstate"));
}
BENCHMARK(BM_ReadSetting);

void BM_WriteSetting(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = filledSettings(dir.path());
    // Each write stores a new number, so every call changes the stored value.
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ProfileFile::write(path, "Window Options", "Window Top", QString::number(++i)));
}
BENCHMARK(BM_WriteSetting)->Unit(benchmark::kMicrosecond);

} // namespace
