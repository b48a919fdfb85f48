/*
 * Benchmarks the tag-pair count, tag removal, upper-casing, line-break insertion and Change All
 * position search on generated HTML documents. Each benchmark fetches its text from one cache
 * keyed by size, so a document is generated once and shared by all benchmarks run with the same
 * argument. Only the tool call sits inside the timed loop, and DoNotOptimize keeps its result from
 * being dropped.
 */
#include "BenchDocuments.h"

#include "tools/SearchReplace.h"
#include "tools/TagPairCheck.h"
#include "tools/TextTransforms.h"

#include <benchmark/benchmark.h>

namespace {

namespace TT = tavro::TextTransforms;

const QString &document(qsizetype size)
{
    // Static, so it lives for the whole run: the 1 << 20 and 10 << 20 documents are each built on
    // first use only.
    static QHash<qsizetype, QString> cache;
    auto it = cache.find(size);
    if (it == cache.end())
        it = cache.insert(size, tavro::bench::generatedHtml(size));
    return *it;
}

void BM_CheckTagPairs(benchmark::State &state)
{
    const QString &text = document(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tavro::TagPairCheck::count(text));
    // Throughput counts QChar units, not encoded bytes: 10 iterations on the 1 << 20 document
    // report 10 × 1,048,576 = 10,485,760.
    state.SetBytesProcessed(state.iterations() * text.size());
}
// The two arguments are document sizes, 1,048,576 and 10,485,760, and times are reported in
// milliseconds.
BENCHMARK(BM_CheckTagPairs)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_RemoveAllTagsThroughCopy(benchmark::State &state)
{
    const QString &text = document(state.range(0));
    // Removes tags with LoneBracket::Stop, then runs collapseBlankLines over the returned text as
    // a second full pass.
    for (auto _ : state)
        benchmark::DoNotOptimize(TT::collapseBlankLines(TT::removeTags(text, {}, TT::LoneBracket::Stop).text));
}
BENCHMARK(BM_RemoveAllTagsThroughCopy)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_RemoveAllTagsInPlace(benchmark::State &state)
{
    const QString &text = document(state.range(0));
    // Uses LoneBracket::Delete and has no collapse pass, which makes it directly comparable with
    // the benchmark above.
    for (auto _ : state)
        benchmark::DoNotOptimize(TT::removeTags(text, {}, TT::LoneBracket::Delete));
}
BENCHMARK(BM_RemoveAllTagsInPlace)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_UpperCase(benchmark::State &state)
{
    const QString &text = document(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(text.toUpper());
}
BENCHMARK(BM_UpperCase)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_AddLineBreaks(benchmark::State &state)
{
    const QString &text = document(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TT::addLineBreaks(text));
}
BENCHMARK(BM_AddLineBreaks)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

/// Every "<TD" of the document: many matches, case ignored.
void BM_ChangeAllPositions(benchmark::State &state)
{
    const QString &text = document(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tavro::SearchReplace::changeAllPositions(text, u"<td", 0, 0));
}
BENCHMARK(BM_ChangeAllPositions)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

} // namespace
