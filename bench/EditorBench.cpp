#include "BenchDocuments.h"

#include "platform/TextEditor.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using tavro::TextEditor;

void BM_DecodeDocument(benchmark::State &state)
{
    const QByteArray bytes = tavro::bench::generatedHtml(state.range(0)).replace("\n", "\r\n").toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(tavro::TextFile::decode(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeDocument)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_SetEditorText(benchmark::State &state)
{
    const QString text = tavro::bench::generatedHtml(state.range(0));
    TextEditor editor;
    editor.resize(800, 600);
    for (auto _ : state) {
        editor.setText(text);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SetEditorText)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

/// One typed character in the middle of the document, with the counters the status bar reads.
void BM_KeystrokeInTheMiddle(benchmark::State &state)
{
    TextEditor editor;
    editor.resize(800, 600);
    editor.setText(tavro::bench::generatedHtml(state.range(0)));
    editor.setSelStart(editor.textLength() / 2);
    for (auto _ : state) {
        editor.replaceSelection(QStringLiteral("x"));
        benchmark::DoNotOptimize(editor.textLength() + editor.lineBreakCount());
        benchmark::DoNotOptimize(editor.lineFromChar(editor.selStart()));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

} // namespace
