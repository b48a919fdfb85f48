#include "BenchDocuments.h"

#include "platform/HtmlHighlighter.h"
#include "platform/TagMarks.h"
#include "platform/TagMatcher.h"
#include "platform/TextEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

/// The matcher alone, on text already taken out of the editor.
void BM_MatchTags(benchmark::State &state)
{
    const QString text = tavro::bench::generatedHtml(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tavro::TagMatcher::match(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_MatchTags)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

/// What the pause after typing costs in a shown document window: the text taken out of the
/// editor, matched, and the highlights near the view handed back. A "<B>" without partner in
/// the middle and one on screen give it marks to make.
void liveTagMatching(benchmark::State &state, bool inBackground)
{
    tavro::TextEditor editor;
    editor.resize(1000, 700);
    new tavro::HtmlHighlighter(&editor);
    auto *marks = new tavro::TagMarks(&editor);
    QString text = tavro::bench::generatedHtml(state.range(0));
    text.insert(text.indexOf(QStringLiteral("\n<TR>"), text.size() / 2) + 1, QStringLiteral("<B>"));
    text.insert(text.indexOf(QStringLiteral("<TR>")), QStringLiteral("<B>"));
    editor.setText(text);
    editor.show();
    editor.setSelStart(static_cast<int>(text.indexOf(QStringLiteral("bold"), text.size() / 2)) + 2); // in a word
    QCoreApplication::processEvents();
    qint64 longest = 0;
    for (auto _ : state) {
        editor.replaceSelection(QStringLiteral("x"));
        QCoreApplication::processEvents();
        QElapsedTimer turn;
        qint64 spent = 0;
        const auto timed = [&](const auto &run) {
            turn.start();
            run();
            const qint64 t = turn.nsecsElapsed();
            spent += t;
            longest = qMax(longest, t);
        };
        if (!inBackground) {
            timed([&] { marks->refresh(); });
        } else {
            // The editor's thread in turns: the start, then each turn of the event loop until the
            // result is in (a slice of the copy, the result taken); a key waits for one turn at most.
            timed([&] { marks->matchInBackground(); });
            while (!marks->upToDate()) {
                QThread::msleep(1);
                timed([] { QCoreApplication::processEvents(); });
            }
        }
        state.SetIterationTime(static_cast<double>(spent) / 1e9);
    }
    state.counters["longest_turn_ms"] = static_cast<double>(longest) / 1e6;
    if (marks->result().problems.size() != 2)
        state.SkipWithError("the two marks were not found");
}
/// All of the matching, as a command that needs its result at once has it.
void BM_LiveTagMatching(benchmark::State &state) { liveTagMatching(state, false); }
/// What a pause in typing costs the editor's thread: the matching itself runs on another.
void BM_LiveTagMatchingPauseOnTheEditorsThread(benchmark::State &state) { liveTagMatching(state, true); }
BENCHMARK(BM_LiveTagMatching)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LiveTagMatchingPauseOnTheEditorsThread)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace
