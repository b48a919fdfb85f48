#include "BenchApp.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/HtmlHighlighter.h"
#include "platform/TextEditor.h"

#include <QTest>
#include <benchmark/benchmark.h>

namespace {

using tavro::bench::BenchApp;

/// A minified page: `bytes` of elements, all on one line, or one element to a line.
QByteArray minified(qsizetype bytes, bool oneLine)
{
    const QByteArray span = oneLine ? QByteArray("<span class=\"x\">minified content here</span>")
                                    : QByteArray("<span class=\"x\">minified content here</span>\n");
    QByteArray out;
    out.reserve(bytes + span.size());
    while (out.size() < bytes)
        out += span;
    return out;
}

/// The program started on a stored placement, with `name` holding `bytes`.
struct Opened
{
    BenchApp b;
    QString file;
    Opened(const QByteArray &bytes)
    {
        b.writeFile("Tavro32.ini", BenchApp::usualSettings());
        b.writeFile("page.html", bytes);
        file = b.path("page.html");
        b.start();
    }
    tavro::DocumentWindow *open()
    {
        auto *doc = tavro::OpenDocumentFile(*b.app, b.main(), file);
        BenchApp::settle(); // shown and painted
        return doc;
    }
};

/// File, Open as the user does it, until the document is on screen.
void openFile(benchmark::State &state, bool oneLine)
{
    Opened o(minified(state.range(0), oneLine));
    for (auto _ : state) {
        tavro::DocumentWindow *doc = o.open();
        state.PauseTiming();
        doc->discard();
        BenchApp::settle();
        state.ResumeTiming();
    }
}
void BM_OpenMinifiedOneLine(benchmark::State &state) { openFile(state, true); }
void BM_OpenMinifiedLines(benchmark::State &state) { openFile(state, false); }
BENCHMARK(BM_OpenMinifiedOneLine)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenMinifiedLines)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);

/// A key typed in the middle of the document, until the window shows it.
void typeKey(benchmark::State &state, bool oneLine)
{
    Opened o(minified(state.range(0), oneLine));
    tavro::DocumentWindow *doc = o.open();
    tavro::TextEditor *ed = doc->editor();
    ed->setSelStart(ed->textLength() / 2);
    BenchApp::settle();
    for (auto _ : state) {
        QTest::keyClick(ed, Qt::Key_X);
        BenchApp::settle();
    }
}
void BM_TypeInMinifiedOneLine(benchmark::State &state) { typeKey(state, true); }
void BM_TypeInMinifiedLines(benchmark::State &state) { typeKey(state, false); }
BENCHMARK(BM_TypeInMinifiedOneLine)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TypeInMinifiedLines)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The status bar's column for a caret far into a minified page's one line, held in pieces.
void BM_CaretColumnInMinifiedOneLine(benchmark::State &state)
{
    Opened o(minified(state.range(0), true));
    tavro::TextEditor *ed = o.open()->editor();
    const int at = ed->textLength() - 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(ed->columnFromChar(at));
}
BENCHMARK(BM_CaretColumnInMinifiedOneLine)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

/// File, Save (Ctrl+S) after an edit.
void saveFile(benchmark::State &state, bool oneLine)
{
    Opened o(minified(state.range(0), oneLine));
    tavro::DocumentWindow *doc = o.open();
    tavro::TextEditor *ed = doc->editor();
    ed->setSelStart(ed->textLength() / 2);
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(ed, Qt::Key_X);
        BenchApp::settle();
        state.ResumeTiming();
        o.b.main().action(QStringLiteral("mnusave"))->trigger();
        BenchApp::settle();
    }
}
void BM_SaveMinifiedOneLine(benchmark::State &state) { saveFile(state, true); }
void BM_SaveMinifiedLines(benchmark::State &state) { saveFile(state, false); }
BENCHMARK(BM_SaveMinifiedOneLine)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveMinifiedLines)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The same in a bare editor (no colouring, no window around it): what the text control alone costs.
void bareEditor(benchmark::State &state, bool oneLine, bool coloured)
{
    tavro::TextEditor editor;
    editor.resize(1000, 700);
    if (coloured)
        new tavro::HtmlHighlighter(&editor);
    editor.show();
    const QString text = QString::fromLatin1(minified(state.range(0), oneLine));
    editor.setText(text);
    editor.setSelStart(editor.textLength() / 2);
    BenchApp::settle();
    for (auto _ : state) {
        QTest::keyClick(&editor, Qt::Key_X);
        BenchApp::settle();
    }
}
void BM_TypeInBareEditorOneLine(benchmark::State &state) { bareEditor(state, true, false); }
void BM_TypeInColouredEditorOneLine(benchmark::State &state) { bareEditor(state, true, true); }
BENCHMARK(BM_TypeInBareEditorOneLine)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypeInColouredEditorOneLine)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
