#include "support/AppFixture.h"
#include "support/HeadlessChromium.h"
#include "support/UrlRecorder.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <iostream>

namespace tavro::test {
namespace {

using LiveBrowserTest = RunningAppFixture;

/// A real browser shows the live page; typing in the document changes the page in place.
TEST_F(LiveBrowserTest, ChromiumFollowsTheTextAsItIsTyped)
{
    HeadlessChromium chromium;
    QString why;
    if (!chromium.start(&why))
        GTEST_SKIP() << why.toStdString();

    // A page long enough to scroll, with a style sheet beside it.
    ASSERT_TRUE(QDir().mkpath(home() + "/site"));
    writeFile("site/style.css", "p { color: rgb(1, 2, 3) }\n");
    QByteArray page = "<HTML>\n<HEAD>\n<LINK REL=\"stylesheet\" HREF=\"style.css\">\n</HEAD>\n<BODY>\n<P ID=\"top\">first</P>\n";
    for (int i = 0; i < 300; ++i)
        page += "<P>line " + QByteArray::number(i) + "</P>\n";
    page += "</BODY>\n</HTML>\n";
    const QString file = writeFile("site/page.html", page);
    DocumentWindow *doc = OpenDocumentFile(*app, main(), file);
    ASSERT_NE(doc, nullptr);

    // No browser is chosen: the page goes to the desktop's browser, here the headless one, by
    // the file that sends it on to the live address.
    UrlRecorder desktop({"file", "http"});
    choose("mnulive");
    ASSERT_EQ(desktop.opened.size(), 1);
    ASSERT_TRUE(desktop.opened[0].isLocalFile()) << desktop.opened[0].toString().toStdString();
    const auto live = QRegularExpression("location\\.replace\\(\"([^\"]+)\"\\)")
                          .match(QString::fromUtf8(fileBytes(desktop.opened[0].toLocalFile())));
    ASSERT_TRUE(live.hasMatch());
    ASSERT_TRUE(chromium.navigate(desktop.opened[0], QUrl(live.captured(1))));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto color = chromium.evaluate("getComputedStyle(document.getElementById('top')).color");
        return color && color->toString() == "rgb(1, 2, 3)";
    }, 10000)) << "the style sheet comes from the document's folder";
    const auto scrolled = chromium.evaluate("window.marker = 7; window.last = document.querySelectorAll('p')[300];"
                                             " window.scrollTo(0, 400); window.scrollY");
    ASSERT_TRUE(scrolled);
    ASSERT_EQ(scrolled->toInt(), 400);

    // Typed, not saved.
    TextEditor *editor = doc->editor();
    editor->setSelStart(editor->text().indexOf("first") + 5);
    QTest::keyClicks(editor, " typed");
    QElapsedTimer since;
    since.start();
    const bool shown = QTest::qWaitFor([&] {
        const auto text = chromium.evaluate("document.getElementById('top').textContent");
        return text && text->toString() == "first typed";
    }, 10000);
    const qint64 delay = since.elapsed();
    ASSERT_TRUE(shown) << "the page never showed the typed text";
    std::cout << "typed text shown in Chromium after " << delay << " ms" << std::endl;
    RecordProperty("shown_after_ms", static_cast<int>(delay));

    // The same page, changed in place: not loaded again, scrolled where it was, still styled,
    // and the paragraphs after the change are the very same ones.
    const auto state = chromium.evaluate(
        "JSON.stringify([window.marker, window.scrollY, getComputedStyle(document.getElementById('top')).color,"
        " document.querySelectorAll('p').length, window.last === document.querySelectorAll('p')[300]])");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->toString(), "[7,400,\"rgb(1, 2, 3)\",301,true]");
    EXPECT_EQ(fileBytes(file), page) << "nothing was saved";
}

} // namespace
} // namespace tavro::test
