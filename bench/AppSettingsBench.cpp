/*
 * Times the slow paths that depend on how much data the program keeps in its own files: start-up
 * and File, Exit with a large Tavro32.ini, and opening and closing two dialogs fed by a long
 * Custom.dat or a huge BODY tag. Each benchmark sets up a BenchApp in a temporary program
 * directory, writes the files first, starts the program, and then triggers menu actions by their
 * object names. After each action it calls BenchApp::settle so that posted events and deletions
 * run inside the measured span. PauseTiming and ResumeTiming bracket only the step named in each
 * benchmark's comment.
 */
#include "BenchApp.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

using tavro::bench::BenchApp;

/// A settings file grown to `bytes` by a section of entries above the usual settings.
QByteArray largeSettings(qsizetype bytes)
{
    // The loop stops once the size reaches `bytes`, so the filler overshoots by at most one entry
    // line, and the usual settings are then added after it.
    QByteArray out = "[Filler]\n";
    out.reserve(bytes + 1024);
    for (int i = 0; out.size() < bytes; ++i)
        out += "entry " + QByteArray::number(i) + "=a value of a plausible length, written by hand\n";
    return out + BenchApp::usualSettings();
}

/// Start-up as far as the first window, with a large Tavro32.ini.
void BM_StartWithLargeSettings(benchmark::State &state)
{
    // The settings are built once, outside the loop, so generating them is never timed.
    const QByteArray settings = largeSettings(state.range(0));
    for (auto _ : state) {
        // Setup is untimed: a fresh BenchApp with its own directory, the file written, and the
        // application object made, so only start() is measured.
        state.PauseTiming();
        auto b = std::make_unique<BenchApp>();
        b->writeFile("Tavro32.ini", settings);
        b->make();
        state.ResumeTiming();
        b->start();
        state.PauseTiming();
        // Destroying the BenchApp discards open documents and settles events, which is also kept
        // out of the measurement.
        b.reset();
        state.ResumeTiming();
    }
}
// The arguments are 1 MiB and 50 MiB, with two fixed iterations because each one is a full
// start-up.
BENCHMARK(BM_StartWithLargeSettings)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);

/// File, Exit with a large Tavro32.ini: the settings written at the end.
void BM_ExitWithLargeSettings(benchmark::State &state)
{
    const QByteArray settings = largeSettings(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<BenchApp>();
        b->writeFile("Tavro32.ini", settings);
        // Start-up is untimed here; only the exit action and its settling are measured. make() set
        // endProgram to an empty function, so the benchmark process keeps running.
        b->start();
        state.ResumeTiming();
        b->main().action(QStringLiteral("mnuexit"))->trigger();
        BenchApp::settle();
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExitWithLargeSettings)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);

/// Custom.dat with `items` tag pairs.
QByteArray customItems(int items)
{
    // Each item adds an open line and a close line, so 300 items give 600 entries after the
    // header.
    QByteArray out = "[Custom]\nindex= 7\n";
    for (int i = 0; i < items; ++i) {
        out += QByteArray::number(i) + " open =<span class=\"c" + QByteArray::number(i) + "\">\n";
        out += QByteArray::number(i) + " close =</span>\n";
    }
    return out;
}

/// Tag, Custom, Edit.. (F11) until the dialog is up, and its Close, which writes the list back.
void customTool(benchmark::State &state, bool close)
{
    // Setup runs once, so every iteration reuses the same application and document window.
    BenchApp b;
    b.writeFile("Tavro32.ini", BenchApp::usualSettings());
    b.writeFile("Custom.dat", customItems(static_cast<int>(state.range(0))));
    b.start();
    b.main().NewDocumentWindow();
    BenchApp::settle();
    for (auto _ : state) {
        // With close, opening is paused and the Command1 click is timed; without close, the
        // reverse.
        if (close)
            state.PauseTiming();
        b.main().action(QStringLiteral("mnuce"))->trigger();
        BenchApp::settle();
        QWidget *dialog = nullptr;
        // The visible top-level widget named "custom" is the dialog; if several match, the last
        // one found is used.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"custom" && w->isVisible())
                dialog = w;
        if (!dialog) {
            // The benchmark reports an error and leaves the loop instead of clicking a missing
            // dialog.
            state.SkipWithError("no Custom Tool dialog");
            break;
        }
        if (close)
            state.ResumeTiming();
        else
            state.PauseTiming();
        QMetaObject::invokeMethod(dialog->findChild<QObject *>(QStringLiteral("Command1")), "click");
        BenchApp::settle();
        if (!close)
            state.ResumeTiming();
    }
}
void BM_CustomToolOpen(benchmark::State &state) { customTool(state, false); }
void BM_CustomToolClose(benchmark::State &state) { customTool(state, true); }
BENCHMARK(BM_CustomToolOpen)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CustomToolClose)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);

/// Format, Document Colors (Ctrl+D) on a BODY tag holding `bytes` of "a = b" attributes, until
/// the dialog is up, and its OK.
void documentColours(benchmark::State &state, bool ok)
{
    BenchApp b;
    b.writeFile("Tavro32.ini", BenchApp::usualSettings());
    b.start();
    QString body = QStringLiteral("<BODY");
    // The tag grows by six characters per step: for 100 << 10, it is 5 + 6 × 17066 = 102401
    // characters.
    while (body.size() < state.range(0))
        body += QStringLiteral(" a = b");
    const QString page = QStringLiteral("<HTML>\n<HEAD><TITLE>t</TITLE></HEAD>\n") + body
                         + QStringLiteral(">\n<P>text</P>\n</BODY>\n</HTML>\n");
    tavro::DocumentWindow *doc = b.main().NewDocumentWindow();
    for (auto _ : state) {
        state.PauseTiming();
        // The page is reset untimed each iteration, so every run opens the dialog on the same text
        // whatever OK changed.
        doc->editor()->setText(page);
        BenchApp::settle();
        if (!ok)
            state.ResumeTiming();
        b.main().action(QStringLiteral("mnudocclx"))->trigger();
        BenchApp::settle();
        QWidget *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"colorbox" && w->isVisible())
                dialog = w;
        if (!dialog) {
            state.SkipWithError("no Document Colors dialog");
            break;
        }
        if (ok)
            state.ResumeTiming();
        else
            state.PauseTiming();
        QMetaObject::invokeMethod(dialog->findChild<QObject *>(QStringLiteral("Command1")), "click");
        BenchApp::settle();
        if (!ok)
            state.ResumeTiming();
    }
}
void BM_DocumentColoursOpen(benchmark::State &state) { documentColours(state, false); }
void BM_DocumentColoursOk(benchmark::State &state) { documentColours(state, true); }
BENCHMARK(BM_DocumentColoursOpen)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DocumentColoursOk)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
