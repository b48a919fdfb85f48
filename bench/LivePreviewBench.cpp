#include "BenchApp.h"
#include "BenchDocuments.h"
#include "../tests/support/RawHttp.h"

#include "documents/DocumentFiles.h"
#include "platform/TextEditor.h"
#include "preview/LivePreview.h"

#include <benchmark/benchmark.h>

namespace {

using tavro::bench::BenchApp;

/// From one typed character in a live document to the browser having the new text: the page's
/// question for the version, then the whole text, each over its own loopback connection, as the
/// script in the page asks them.
void BM_LivePreviewChangeServed(benchmark::State &state)
{
    BenchApp b;
    b.writeFile("Tavro32.ini", BenchApp::usualSettings() + "[PREVIEW PREFS]\nBrowser1=/bin/true\nPreview option= 0\n");
    b.writeFile("page.html", tavro::bench::generatedHtml(state.range(0)).toUtf8());
    b.start();
    tavro::DocumentWindow *doc = tavro::OpenDocumentFile(*b.app, b.main(), b.path("page.html"));
    b.main().runCommand(QStringLiteral("mnulive"));
    auto *live = b.main().findChild<tavro::LivePreview *>(QStringLiteral("livePreview"));
    const QUrl url = live ? live->url(doc) : QUrl();
    if (url.isEmpty()) {
        state.SkipWithError("live preview did not start");
        return;
    }
    const auto port = static_cast<quint16>(url.port());
    const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    tavro::TextEditor *editor = doc->editor();
    editor->setSelStart(editor->textLength() / 2);
    QByteArray last;
    for (auto _ : state) {
        editor->replaceSelection(QStringLiteral("x"));
        const auto version = tavro::test::RawHttp::get(port, path + "?live=version");
        const auto text = tavro::test::RawHttp::get(port, path + "?live=source");
        if (version.body == last || text.status != 200) {
            state.SkipWithError("the change was not served");
            break;
        }
        last = version.body;
        benchmark::DoNotOptimize(text.body.size());
    }
}
BENCHMARK(BM_LivePreviewChangeServed)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
