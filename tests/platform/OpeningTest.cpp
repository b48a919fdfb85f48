/*
 * Tests the pieces behind opening large files quickly: a read started ahead of the open, an editor
 * that lays out a long text once, and exact text extraction from a document. It also covers icons
 * built only when first drawn and the choice to restart with large-page heap tunables. ReadAhead
 * is checked alone and through OpenDocumentFile, which takes the prepared read when the app's
 * readAhead points at it. The LargePages cases only work on strings and the environment, so no
 * restart happens.
 */
#include "support/AppFixture.h"

#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "platform/LargePages.h"
#include "platform/ProgramIcons.h"
#include "platform/ReadAhead.h"
#include "platform/TextEditor.h"

#include <QScrollBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdlib>

namespace tavro::test {
namespace {

// Writes bytes to a file in dir, replacing earlier contents, and returns its path. The QFile
// closes when it leaves scope, so the bytes are on disk before the caller uses the path.
QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

TEST(ReadAheadTest, GivesTheReadOnceAndOnlyForItsFileAsItStillIs)
{
    QTemporaryDir dir;
    const QString page = written(dir, "page.html", "<P>caf\xC3\xA9</P>\r\n");

    ReadAhead ahead;
    EXPECT_FALSE(ahead.take(page)) << "nothing started";
    ahead.start(page);
    EXPECT_FALSE(ahead.take(dir.filePath("other.html"))) << "another file";
    auto r = ahead.take(page);
    ASSERT_TRUE(r && r->loaded);
    // The text comes back with \n breaks, and the file's own break, here \r\n, is kept in
    // format.lineBreak.
    EXPECT_EQ(r->loaded->text, QString::fromUtf8("<P>caf\xC3\xA9</P>\n"));
    EXPECT_EQ(r->loaded->format.lineBreak, "\r\n");
    EXPECT_FALSE(ahead.take(page)) << "taken once";

    // One not taken (the file was open already) is dropped on request.
    ahead.start(page);
    ahead.discard();
    EXPECT_FALSE(ahead.take(page));

    // Written to after the read began: what is on disk now counts, so the caller reads again.
    ahead.start(page);
    written(dir, "page.html", "<P>longer than before</P>\n");
    // The file grew after start, so the prepared read no longer matches it and take gives nothing;
    // the caller then reads the file itself.
    EXPECT_FALSE(ahead.take(page));

    // A file that cannot be read says why, as reading it directly would.
    ahead.start(dir.path());
    // A failed read still gives a result, with no loaded text and the reason in error.
    r = ahead.take(dir.path());
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->loaded);
    EXPECT_EQ(r->error, dir.path() + " is a folder.");
}

class ReadAheadOpenTest : public RunningAppFixture
{
};

TEST_F(ReadAheadOpenTest, OpeningTheFileTakesItsReadAhead)
{
    ReadAhead ahead;
    app->readAhead = &ahead;
    const QString path = writeFile("start.html", "<HTML>\r\n<BODY>\r\n");
    ahead.start(path);
    DocumentWindow *doc = OpenDocumentFile(*app, main(), path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->editor()->text(), "<HTML>\n<BODY>\n");
    EXPECT_EQ(doc->savedState(), "YES");
    EXPECT_FALSE(ahead.take(path)) << "the open took the read";
    // The app holds a plain pointer to the local ahead, so it is cleared before ahead is
    // destroyed.
    app->readAhead = nullptr;
}

TEST(TextEditorTest, ALongTextIsLaidOutOnceAtItsFinalWidth)
{
    // Each change of the text's width lays out every line again: the gutter and the scroll bar
    // a text needs must be in place before it goes in.
    TextEditor editor;
    editor.resize(600, 400);
    editor.show();
    std::vector<int> widthsWithText;
    // Records the viewport width at each resize once the text is in; while there is a single block
    // the document is still empty, so resizes from show() do not count. Returning false lets every
    // event through.
    struct Watch : QObject
    {
        TextEditor *editor;
        std::vector<int> *widths;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Resize && editor->document()->blockCount() > 1)
                widths->push_back(static_cast<QResizeEvent *>(e)->size().width());
            return false;
        }
    } watch;
    watch.editor = &editor;
    watch.widths = &widthsWithText;
    editor.viewport()->installEventFilter(&watch);

    QString text;
    // 20000 lines, each ending in a break, make 20001 blocks, the count the gutter is checked
    // against.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("<TR><TD>row %1</TD></TR>\n").arg(i);
    editor.setText(text);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widthsWithText.empty()) << "the text's width changed " << widthsWithText.size() << " times";
    EXPECT_TRUE(editor.verticalScrollBar()->isVisible());
    EXPECT_EQ(editor.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(editor.lineNumberArea()->width(), editor.gutterWidthFor(20001));
    EXPECT_EQ(editor.text(), text);

    // A short text needs no scroll bar, and gets none.
    editor.setText("<P>short</P>\n");
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor.verticalScrollBar()->isVisible());
    EXPECT_EQ(editor.lineNumberArea()->width(), editor.gutterWidthFor(2));
}

TEST(TextEditorTest, TheDocumentsTextComesOutExactly)
{
    // Large enough to be taken out into large pages, with the characters that are not plain.
    QString text = QString::fromUtf8("\xC2\xA0no-break \xE2\x80\xA8line separator \xF0\x9F\x98\x80\n\n");
    text += QStringLiteral("<TR><TD>row</TD></TR>\n").repeated(150000);
    // Covers the empty text, a text that is only a break, a final break, and the long text ending
    // without one.
    for (const QString &t : {QString(), QString("\n"), QString("a\n"), text + "tail"}) {
        QTextDocument document;
        document.setPlainText(t);
        ASSERT_EQ(TextEditor::documentText(document), t) << t.size();
    }
}

TEST(DeferredIconTest, MadeWhenFirstDrawnAndThenTheSame)
{
    int made = 0;
    const QIcon direct(":/icons/tb/new.svg");
    const QIcon icon = ProgramIcons::deferred([&made] {
        ++made;
        return QIcon(":/icons/tb/new.svg");
    });
    QToolButton hidden;
    hidden.setIcon(icon);
    hidden.setIconSize(QSize(24, 24));
    hidden.adjustSize();
    EXPECT_EQ(made, 0) << "a button that is not shown draws nothing";
    EXPECT_FALSE(hidden.icon().isNull());

    // Asking for a pixmap is the first drawing and builds the icon; a second size then uses the
    // same one.
    const QImage drawn = hidden.icon().pixmap(24, 24).toImage();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(drawn, direct.pixmap(24, 24).toImage());
    hidden.icon().pixmap(16, 16);
    EXPECT_EQ(made, 1) << "made once";

    // The same pictures as the icon made at once, on screens of every scale and when disabled.
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            // Each device pixel ratio and mode must give the same size, ratio and image as the
            // icon loaded directly.
            const QPixmap ours = icon.pixmap(QSize(16, 16), ratio, mode);
            const QPixmap theirs = direct.pixmap(QSize(16, 16), ratio, mode);
            EXPECT_EQ(ours.size(), theirs.size()) << ratio << " " << mode;
            EXPECT_EQ(ours.devicePixelRatio(), theirs.devicePixelRatio()) << ratio << " " << mode;
            EXPECT_EQ(ours.toImage(), theirs.toImage()) << ratio << " " << mode;
        }
    }
}

TEST(LargePagesTest, StartsAgainOnlyWhenTheHeapWouldGetLargePages)
{
    // Written as the kernel reports its transparent huge page setting, with the choice in force in
    // brackets.
    const std::string madvise = "always [madvise] never";
    const qint64 big = LargePages::kWorthFrom;
    struct Case
    {
        qint64 size;
        std::string modes;
        const char *current;
        std::optional<std::string> expected;
    };
    // Only a file of at least kWorthFrom bytes with madvise in force gets hugetlb=1. An existing
    // GLIBC_TUNABLES value is kept, with the new tunable joined by a colon, and an explicit
    // hugetlb=0 stops the restart.
    const Case cases[] = {
        {big, madvise, nullptr, "glibc.malloc.hugetlb=1"},
        {big, madvise, "", "glibc.malloc.hugetlb=1"},
        {big, madvise, "glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {big - 1, madvise, nullptr, std::nullopt},                        // small file
        {big, "[always] madvise never", nullptr, std::nullopt},           // the kernel gives them anyway
        {big, "always madvise [never]", nullptr, std::nullopt},           // or never
        {big, "", nullptr, std::nullopt},                                 // no large pages at all
        {big, madvise, "glibc.malloc.hugetlb=0", std::nullopt},          // the user chose
    };
    for (const Case &c : cases)
        EXPECT_EQ(LargePages::tunablesForRestart(c.size, c.modes, c.current), c.expected)
            << c.size << " " << c.modes << " " << (c.current ? c.current : "(unset)");
}

TEST(LargePagesTest, TheStartAgainPutsTheEnvironmentBack)
{
    // A later setenv may invalidate getenv's result, so its text is copied into before.
    const char *saved = std::getenv("GLIBC_TUNABLES");
    const std::string before = saved ? saved : "";

    unsetenv("TAVRO32_TUNABLES_WERE");
    EXPECT_FALSE(LargePages::restoreEnvironment()) << "a first start";

    setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", 1);
    // A marker starting with '=' holds the value GLIBC_TUNABLES had before the restart; restoring
    // puts it back and removes the marker.
    setenv("TAVRO32_TUNABLES_WERE", "=glibc.malloc.arena_max=2", 1);
    EXPECT_TRUE(LargePages::restoreEnvironment());
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.arena_max=2");
    EXPECT_EQ(std::getenv("TAVRO32_TUNABLES_WERE"), nullptr);

    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    // An empty marker means GLIBC_TUNABLES was unset before, so restoring unsets it.
    setenv("TAVRO32_TUNABLES_WERE", "", 1);
    EXPECT_TRUE(LargePages::restoreEnvironment());
    EXPECT_EQ(std::getenv("GLIBC_TUNABLES"), nullptr) << "it was unset";

    if (saved)
        setenv("GLIBC_TUNABLES", before.c_str(), 1);
}

} // namespace
} // namespace tavro::test
