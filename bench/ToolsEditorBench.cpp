/*
 * Measures Change All inside a real, shown TextEditor with the HTML highlighter attached. Each
 * pass replaces every match in one edit block and lets events run so highlighting and layout are
 * included. The undo that restores the original text is left out of the timing.
 */
#include "BenchDocuments.h"

#include "platform/HtmlHighlighter.h"
#include "platform/TextEditor.h"
#include "tools/SearchReplace.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

/// A whole Change All pass applied to a highlighted editor as one edit, then undone.
void BM_ChangeAllInEditor(benchmark::State &state)
{
    tavro::TextEditor editor;
    editor.resize(1000, 700);
    new tavro::HtmlHighlighter(&editor);
    editor.show();
    editor.setText(tavro::bench::generatedHtml(state.range(0)));
    // Lets the first highlighting and layout finish before timing starts.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const auto at = tavro::SearchReplace::changeAllPositions(editor.text(), u"<TD", 0, 0);
        QTextCursor c(editor.document());
        c.beginEditBlock();
        // Works from the last match backwards, so positions not yet replaced still point at the
        // right text after each insert.
        for (auto it = at.rbegin(); it != at.rend(); ++it) {
            c.setPosition(static_cast<int>(*it));
            c.setPosition(static_cast<int>(*it + 3), QTextCursor::KeepAnchor);
            c.insertText(QStringLiteral("<td"));
        }
        c.endEditBlock();
        QCoreApplication::processEvents();
        // Undo is untimed; it restores "<TD" so that the next pass finds the same matches again.
        state.PauseTiming();
        editor.undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// Fixed at two iterations because each pass edits and re-highlights the whole document.
BENCHMARK(BM_ChangeAllInEditor)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
