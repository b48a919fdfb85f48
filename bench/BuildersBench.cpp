#include "builders/TableBuilderDialog.h"
#include "platform/HtmlHighlighter.h"
#include "platform/TextEditor.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

/// The largest table the builder makes, 200 by 200: composing it.
void BM_TableText200x200(benchmark::State &state)
{
    tavro::TableChoice choice;
    choice.columns = choice.rows = 200;
    choice.rowMarkers = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(tavro::TableText(choice, QString(), 0));
}
BENCHMARK(BM_TableText200x200)->Unit(benchmark::kMillisecond);

/// ... and putting it into a shown, coloured document as the builder does (one replacement).
void BM_TableInsert200x200(benchmark::State &state)
{
    tavro::TextEditor editor;
    editor.resize(1000, 700);
    new tavro::HtmlHighlighter(&editor);
    editor.show();
    tavro::TableChoice choice;
    choice.columns = choice.rows = 200;
    for (auto _ : state) {
        editor.replaceSelection(tavro::TableText(choice, QString(), 0));
        QCoreApplication::processEvents();
        state.PauseTiming();
        editor.setText(QString());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableInsert200x200)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
