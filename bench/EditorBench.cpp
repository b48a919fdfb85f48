#include "BenchDocuments.h"
#include "documents/Recovery.h"

#include "platform/HtmlHighlighter.h"
#include "platform/TagMarks.h"
#include "platform/TextEditor.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using tavro::TextEditor;

/// An editor as a document window has it: coloured, its tags marked, with a screen-sized
/// viewport. Shown, it also paints after every change, as on screen.
struct Editor
{
    TextEditor editor;
    explicit Editor(bool shown = true)
    {
        editor.resize(1000, 700);
        new tavro::HtmlHighlighter(&editor);
        new tavro::TagMarks(&editor);
        if (shown)
            editor.show();
    }
};

QByteArray fileBytes(qsizetype size)
{
    return tavro::bench::generatedHtml(size).replace("\n", "\r\n").toUtf8();
}

/// Read, decode and show with highlighting: what opening a file costs.
void BM_OpenDocument(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.html";
    tavro::TextFile::save(path, fileBytes(state.range(0)));
    for (auto _ : state) {
        Editor e;
        auto loaded = tavro::TextFile::load(path);
        e.editor.setText(loaded->text);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenDocument)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_DecodeDocument(benchmark::State &state)
{
    const QByteArray bytes = fileBytes(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tavro::TextFile::decode(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeDocument)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

/// One typed character, with the counters the status bar reads after it: the document's own
/// cost, without painting (which depends on the window, not the document).
void keystroke(benchmark::State &state, bool atEnd, bool shown = false)
{
    Editor e(shown);
    e.editor.setText(tavro::bench::generatedHtml(state.range(0)));
    e.editor.setSelStart(atEnd ? e.editor.textLength() : e.editor.textLength() / 2);
    // The tags matched once, as after a pause in typing: the keys then move their highlights.
    e.editor.findChild<tavro::TagMarks *>()->refresh();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        e.editor.replaceSelection(QStringLiteral("x"));
        benchmark::DoNotOptimize(e.editor.textLength() + e.editor.lineBreakCount());
        benchmark::DoNotOptimize(e.editor.lineFromChar(e.editor.selStart()));
        QCoreApplication::processEvents();
    }
}
void BM_KeystrokeInTheMiddle(benchmark::State &state) { keystroke(state, false); }
void BM_KeystrokeAtTheEnd(benchmark::State &state) { keystroke(state, true); }
/// The same with the repaint of a 1000 x 700 coloured viewport that follows on screen.
void BM_KeystrokePainted(benchmark::State &state) { keystroke(state, false, true); }
BENCHMARK(BM_KeystrokeInTheMiddle)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeAtTheEnd)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokePainted)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

/// The steps of a typed key one at a time, so that a slower step shows by name: the key event
/// through the editor (the text change, the colouring of the changed line, the layout, the tag
/// highlights moved), the status bar's counters, and the paint that follows on screen. Each
/// benchmark times one step; the others run untimed (a fixed number of keys: the benchmark
/// library would otherwise run keys until the timed step alone added up to its minimum time).
enum class KeyStep { KeyEvent, Counters, Paint };
void keyStep(benchmark::State &state, KeyStep timed)
{
    Editor e;
    e.editor.setText(tavro::bench::generatedHtml(state.range(0)));
    e.editor.setSelStart(e.editor.textLength() / 2);
    e.editor.findChild<tavro::TagMarks *>()->refresh();
    QCoreApplication::processEvents();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    const auto step = [&](KeyStep which, const auto &run) {
        if (which != timed)
            state.PauseTiming();
        run();
        if (which != timed)
            state.ResumeTiming();
    };
    for (auto _ : state) {
        step(KeyStep::KeyEvent, [&] { QCoreApplication::sendEvent(&e.editor, &key); });
        step(KeyStep::Counters, [&] {
            benchmark::DoNotOptimize(e.editor.textLength() + e.editor.lineBreakCount());
            benchmark::DoNotOptimize(e.editor.lineFromChar(e.editor.selStart()));
            benchmark::DoNotOptimize(e.editor.columnFromChar(e.editor.selStart()));
        });
        step(KeyStep::Paint, [] { QCoreApplication::processEvents(); });
    }
}
void BM_KeyStepKeyEvent(benchmark::State &state) { keyStep(state, KeyStep::KeyEvent); }
void BM_KeyStepCounters(benchmark::State &state) { keyStep(state, KeyStep::Counters); }
void BM_KeyStepPaint(benchmark::State &state) { keyStep(state, KeyStep::Paint); }
BENCHMARK(BM_KeyStepKeyEvent)->Arg(20 << 10)->Arg(10 << 20)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_KeyStepCounters)->Arg(20 << 10)->Arg(10 << 20)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_KeyStepPaint)->Arg(20 << 10)->Arg(10 << 20)->Unit(benchmark::kMicrosecond)->Iterations(400);

/// A letter and Backspace in the widest line on screen (typing makes it the widest, Backspace
/// makes it shorter again), painted: what correcting a typo costs in a line of a large page.
void BM_KeyAndBackspaceInTheWidestLine(benchmark::State &state)
{
    Editor e;
    const QString text = tavro::bench::generatedHtml(state.range(0));
    e.editor.setText(text);
    e.editor.setSelStart(static_cast<int>(text.indexOf(QStringLiteral("</A>"), text.size() / 2)));
    e.editor.findChild<tavro::TagMarks *>()->refresh();
    QCoreApplication::processEvents();
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    for (auto _ : state) {
        QCoreApplication::sendEvent(&e.editor, &letter);
        QCoreApplication::processEvents();
        QCoreApplication::sendEvent(&e.editor, &backspace);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_KeyAndBackspaceInTheWidestLine)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

/// Ctrl+End on a page just opened: the line states from the top to the end are worked out before
/// the last lines are coloured.
void BM_GoToTheEndOfANewPage(benchmark::State &state)
{
    Editor e;
    const QString text = tavro::bench::generatedHtml(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        e.editor.setText(text);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        e.editor.moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_GoToTheEndOfANewPage)->Arg(10 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectAll(benchmark::State &state)
{
    Editor e;
    e.editor.setText(tavro::bench::generatedHtml(state.range(0)));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        e.editor.select(0, e.editor.textLength());
        benchmark::DoNotOptimize(e.editor.selLength());
        QCoreApplication::processEvents();
        e.editor.setSelStart(0);
    }
}
BENCHMARK(BM_SelectAll)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

/// Take the text out of the editor, encode it and write it atomically.
void BM_SaveDocument(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.html";
    Editor e;
    auto loaded = tavro::TextFile::decode(fileBytes(state.range(0)));
    e.editor.setText(loaded.text);
    for (auto _ : state)
        benchmark::DoNotOptimize(tavro::TextFile::save(path, e.editor.text(), loaded.format));
}
BENCHMARK(BM_SaveDocument)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

/// The pause typing sees when a document's recovery journal is written: the text taken out of
/// the editor and written atomically with its header.
void BM_WriteRecoveryJournal(benchmark::State &state)
{
    QTemporaryDir dir;
    Editor e;
    auto loaded = tavro::TextFile::decode(fileBytes(state.range(0)));
    e.editor.setText(loaded.text);
    tavro::RecoveryJournal::Entry entry;
    entry.path = dir.path() + "/page.html";
    entry.format = loaded.format;
    for (auto _ : state) {
        entry.text = e.editor.text();
        entry.written = QDateTime::currentDateTime();
        benchmark::DoNotOptimize(tavro::RecoveryJournal::writeJournal(dir.path() + "/1.journal", entry));
    }
}
BENCHMARK(BM_WriteRecoveryJournal)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

/// What typing waits for when a journal is due: the characters copied out of the editor (making
/// the text of them, the encoding and the writing happen on the journal's own thread).
void BM_JournalPauseForTyping(benchmark::State &state)
{
    Editor e;
    e.editor.setText(tavro::TextFile::decode(fileBytes(state.range(0))).text);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.editor.snapshot());
}
BENCHMARK(BM_JournalPauseForTyping)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

/// The same with short lines: many blocks for the same number of characters.
void BM_DocumentTextShortLines(benchmark::State &state)
{
    Editor e;
    e.editor.setText(QStringLiteral("<LI>a short line</LI>\n").repeated(state.range(0) / 22));
    for (auto _ : state)
        benchmark::DoNotOptimize(e.editor.text());
}
BENCHMARK(BM_DocumentTextShortLines)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
/// The colouring scanner alone, line by line, as it runs over a whole document.
void BM_ScanForColours(benchmark::State &state)
{
    const QStringList lines = tavro::bench::generatedHtml(state.range(0)).split(u'\n');
    for (auto _ : state) {
        int s = 0;
        int spans = 0;
        for (const QString &line : lines)
            s = tavro::HtmlHighlighter::scan(line, s, [&](const tavro::HtmlHighlighter::Span &) { ++spans; });
        benchmark::DoNotOptimize(spans);
    }
}
BENCHMARK(BM_ScanForColours)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
/// Opening a comment at the top changes how everything below it is coloured.
void BM_OpenCommentAtTheTop(benchmark::State &state)
{
    Editor e;
    e.editor.setText(tavro::bench::generatedHtml(state.range(0)));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        e.editor.setSelStart(0);
        e.editor.replaceSelection(QStringLiteral("<!--"));
        QCoreApplication::processEvents();
        state.PauseTiming();
        e.editor.undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCommentAtTheTop)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
