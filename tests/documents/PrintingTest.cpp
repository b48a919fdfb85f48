/*
 * Tests that printing produces the right PDF pages. It drives File > Print through scripted
 * dialogs that send the printer's output to a PDF in a temporary folder, then reads the file back
 * with external command-line tools. readPages turns pdftotext's bounding-box XML into Page and
 * Word records. Other helpers compare those words with the source text, check them against the
 * margins and count printed lines. Each test sets the dialog answers before choosing a menu
 * command, then checks pages, message boxes and cursor state. A few tests call Printing functions
 * directly with a printer of their own.
 */
#include "support/AppFixture.h"

#include "documents/Printing.h"
#include "platform/TextEditor.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

// The printed pages are read back from PDF output with poppler's pdfinfo, pdftotext and pdffonts.

namespace tavro::test {
namespace {

using Kind = ScriptedCommonDialogs::Kind;
using Answer = MessageBoxes::Answer;

// Widens the margin box by this much on every side, so a glyph reaching just past its line box
// does not fail expectInsideMargins.
constexpr double kTolerance = 2.0; // points: glyph boxes reach a little past the line box

// One word as pdftotext reports it, with its text and bounding box.
struct Word
{
    QString text;
    QRectF box; // points, from the paper's top-left corner
};

// Page size in points comes from the page element's width and height. Words keep the order
// pdftotext emits them in, and the tests compare that order with the source text.
struct Page
{
    QSizeF size;
    std::vector<Word> words;
};

// Waits up to 60000 ms. A timeout or a non-zero exit records a test failure, including stderr, but
// whatever was read from stdout is still returned, so callers go on with possibly empty text.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pageCount(const QString &pdf)
{
    // MultilineOption lets ^ and $ match at each line of pdfinfo's report. With no "Pages:" line
    // the result is -1, which then fails the count check in readPages.
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                           .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

/// Every page with its words and their boxes.
std::vector<Page> readPages(const QString &pdf)
{
    std::vector<Page> pages;
    // "-bbox" makes pdftotext write XHTML, and "-" sends it to stdout. Each page element carries
    // width and height, and each word element carries xMin, yMin, xMax and yMax.
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        // Only start elements carry data, so text, end tags and other tokens are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        // A missing or non-numeric attribute reads as 0.
        const auto number = [&a](const char *name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == u"page") {
            pages.push_back({QSizeF(number("width"), number("height")), {}});
        } else if (xml.name() == u"word" && !pages.empty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            // readElementText consumes up to the word's end tag, so the loop resumes after it.
            pages.back().words.push_back({xml.readElementText(), box});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Cross-checks two independent readings of the file. A mismatch means the XML walk lost pages
    // or invented them.
    EXPECT_EQ(static_cast<int>(pages.size()), pageCount(pdf)) << "pdfinfo and pdftotext disagree";
    return pages;
}

QStringList wordsOf(const std::vector<Page> &pages)
{
    QStringList words;
    for (const Page &page : pages)
        for (const Word &w : page.words)
            words << w.text;
    return words;
}

QStringList wordsOf(const QString &text)
{
    // Splitting on runs of whitespace gives the tokens pdftotext should report for the printed
    // text, e.g. "line0001\nline0002 " gives two entries and no empty one.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

/// Every word lies inside the margins: an inch left, top and right, half an inch at the bottom.
void expectInsideMargins(const std::vector<Page> &pages)
{
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // 72 points is an inch and 36 is half an inch. For a 612 by 792 page, the allowed box runs
        // from (72,72) to (540,756).
        const QRectF inside(QPointF(72, 72), QPointF(pages[p].size.width() - 72, pages[p].size.height() - 36));
        for (const Word &w : pages[p].words)
            EXPECT_TRUE(inside.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(w.box))
                << "page " << p + 1 << " word " << w.text.toStdString() << " at " << w.box.left() << ","
                << w.box.top() << " " << w.box.right() << "," << w.box.bottom();
    }
}

/// The number of printed lines on a page (distinct word tops).
int lineCount(const Page &page)
{
    // Tops are rounded to whole points, so words on one line whose tops differ by a fraction count
    // once. Tops that round apart count as separate lines.
    std::vector<int> tops;
    for (const Word &w : page.words)
        tops.push_back(qRound(w.box.top()));
    std::sort(tops.begin(), tops.end());
    // std::unique moves repeats past the iterator it returns, so after sorting the distance is the
    // number of distinct tops.
    return static_cast<int>(std::unique(tops.begin(), tops.end()) - tops.begin());
}

// Builds count words, each the prefix plus a zero-padded number, separated by spaces, with a
// newline after every perLine-th word. perLine 0 gives a single line. ("w", 3, 2) gives "w0001
// w0002\nw0003 ".
QString numberedWords(const QString &prefix, int count, int perLine)
{
    QString text;
    for (int i = 1; i <= count; ++i) {
        text += prefix + QString::number(i).rightJustified(4, u'0');
        text += (perLine > 0 && i % perLine == 0) ? u'\n' : u' ';
    }
    return text;
}

class PrintingTest : public RunningAppFixture
{
protected:
    void SetUp() override
    {
        RunningAppFixture::SetUp();
        // m_out is created with the fixture, and a test stops here instead of printing into a
        // folder that does not exist.
        ASSERT_TRUE(m_out.isValid());
    }

    QString outPath(const QString &name) const { return m_out.filePath(name); }

    /// The print dialog answers OK for PDF output to `file` with `copies` copies.
    void answerPrint(const QString &file, int copies = 1, bool ok = true)
    {
        // The lambda copies file and copies, so it stays valid after this call returns. It
        // replaces any earlier onPrinter and changes only the printer handed to the Print dialog.
        // A false ok scripts a cancelled dialog.
        dialogs->onPrinter = [file, copies](Kind kind, QPrinter &printer) {
            if (kind != Kind::Print)
                return;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setCopyCount(copies);
        };
        dialogs->expect(Kind::Print, ok);
    }

    /// Prints the active document through File > Print to a new PDF and reads it back.
    std::vector<Page> printToPdf(const QString &name)
    {
        // The output path is computed the same way for writing, for the existence check and for
        // reading, so all three refer to one file.
        answerPrint(outPath(name));
        choose(QStringLiteral("mnuprint"));
        EXPECT_TRUE(QFile::exists(outPath(name)));
        return readPages(outPath(name));
    }

    QTemporaryDir m_out;
};

// Even with no text the job produces exactly one page, with no words and no message box.
TEST_F(PrintingTest, EmptyDocumentPrintsOneBlankPage)
{
    openDocument();
    const auto pages = printToPdf(QStringLiteral("empty.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].words.empty());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(PrintingTest, LongDocumentContinuesOnTheNextPageWhereTheLastOneEnded)
{
    // 150 one-word lines, and one 1500-word paragraph that has to wrap; each must overflow onto a
    // second page.
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"short lines", numberedWords(QStringLiteral("line"), 150, 1)},
        {"one paragraph", numberedWords(QStringLiteral("w"), 1500, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openDocument(c.text);
        const auto pages = printToPdf(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        ASSERT_GE(pages.size(), 2u);
        // Nothing lost, nothing repeated, in order.
        EXPECT_EQ(wordsOf(pages), wordsOf(c.text));
        expectInsideMargins(pages);
        for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
            ASSERT_FALSE(pages[p].words.empty());
            // A page is full before the next begins: no room for another line above the bottom margin.
            const Word &last = pages[p].words.back();
            // Checks the page was full: the last word's bottom plus two of its heights must pass
            // the bottom margin line. On a 792-point page that line is 756, so a last word with
            // bottom 740 and height 10 gives 760 and passes.
            EXPECT_GT(last.box.bottom() + 2 * last.box.height(), pages[p].size.height() - 36) << "page " << p + 1;
        }
    }
}

TEST_F(PrintingTest, WordWrapOnOrOffPrintsTheSamePagesWrappedAtTheRightMargin)
{
    // A single 300-word line inside <P> tags, so the printed layout has to wrap at the paper's
    // margin whatever the editor does.
    const QString text = QStringLiteral("<P>\n") + numberedWords(QStringLiteral("word"), 300, 0) + QStringLiteral("\n</P>");
    TextEditor *editor = openDocument(text);
    std::vector<std::vector<Page>> printed;
    // kNoWrap turns editor wrapping off, and a right margin of 3000 must switch it to widget-width
    // wrapping, as the assert below checks.
    const std::pair<int, QPlainTextEdit::LineWrapMode> wraps[] = {{TextEditor::kNoWrap, QPlainTextEdit::NoWrap},
                                                                  {3000, QPlainTextEdit::WidgetWidth}};
    for (const auto &[margin, mode] : wraps) {
        editor->setRightMargin(margin);
        ASSERT_EQ(editor->lineWrapMode(), mode);
        printed.push_back(printToPdf(QStringLiteral("wrap-%1.pdf").arg(margin)));
    }
    // Both runs must match page for page, word for word and box for box, so the editor's wrap
    // setting cannot change the printout.
    ASSERT_EQ(printed[0].size(), printed[1].size());
    for (std::size_t p = 0; p < printed[0].size(); ++p) {
        ASSERT_EQ(printed[0][p].words.size(), printed[1][p].words.size());
        for (std::size_t w = 0; w < printed[0][p].words.size(); ++w) {
            EXPECT_EQ(printed[0][p].words[w].text, printed[1][p].words[w].text);
            EXPECT_EQ(printed[0][p].words[w].box, printed[1][p].words[w].box);
        }
    }
    EXPECT_EQ(wordsOf(printed[0]), wordsOf(text));
    expectInsideMargins(printed[0]);
    // The long line is broken into many printed lines, the fullest reaching close to the right margin.
    EXPECT_GT(lineCount(printed[0][0]), 10);
    double widest = 0;
    for (const Word &w : printed[0][0].words)
        widest = std::max(widest, w.box.right());
    // The widest right edge must exceed width minus 144. On a 612-point page that is 468, within
    // an inch of the right margin at 540.
    EXPECT_GT(widest, printed[0][0].size.width() - 72 - 72);
}

TEST_F(PrintingTest, PrintsInTheEditorsFontAndSize)
{
    const struct
    {
        QString family;
        int points;
        QString pdfFont;
    } cases[] = {{"DejaVu Serif", 20, "DejaVuSerif"}, {"DejaVu Sans Mono", 9, "DejaVuSansMono"}};
    openDocument(QStringLiteral("<B>bold</B> text"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        // The Font dialog's answer sets the editor font that the print must use.
        dialogs->expect(Kind::Font, QFont(c.family, c.points));
        choose(QStringLiteral("mnufnt"));
        // Same path as printToPdf writes, so pdffonts reads that file.
        const QString pdf = outPath(c.pdfFont + QStringLiteral(".pdf"));
        const auto pages = printToPdf(c.pdfFont + QStringLiteral(".pdf"));
        EXPECT_TRUE(run(QStringLiteral("pdffonts"), {pdf}).contains(c.pdfFont));
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_FALSE(pages[0].words.empty());
        const double height = pages[0].words[0].box.height();
        // The first word's box height must lie between 0.9 and 1.5 times the point size, e.g.
        // between 18 and 30 for 20 points.
        EXPECT_GT(height, c.points * 0.9);
        EXPECT_LT(height, c.points * 1.5);
    }
}

TEST_F(PrintingTest, ThreeCopiesAreThreeJobsOfTheWholeDocument)
{
    const QString text = numberedWords(QStringLiteral("line"), 120, 1);
    openDocument(text);
    // PrintCommand is called directly with this printer. The scripted Print dialog still asks for
    // 3 copies to chosen.pdf.
    QPrinter printer(QPrinter::HighResolution);
    answerPrint(outPath(QStringLiteral("chosen.pdf")), 3);
    std::vector<int> copyCounts;
    // Each job gets a file of its own, so each job's pages can be read.
    Printing::PrintCommand(*app, printer, [&](int copy) {
        copyCounts.push_back(printer.copyCount());
        printer.setOutputFileName(outPath(QStringLiteral("copy-%1.pdf").arg(copy)));
    });
    EXPECT_EQ(copyCounts, (std::vector<int>{1, 1, 1}));
    std::vector<std::size_t> pageCounts;
    for (int copy = 1; copy <= 3; ++copy) {
        SCOPED_TRACE(copy);
        const auto pages = readPages(outPath(QStringLiteral("copy-%1.pdf").arg(copy)));
        pageCounts.push_back(pages.size());
        EXPECT_EQ(wordsOf(pages), wordsOf(text));
    }
    // The first and third jobs must have the same page count, and more than one page each.
    EXPECT_EQ(pageCounts[0], pageCounts[2]);
    EXPECT_GE(pageCounts[0], 2u);
    EXPECT_FALSE(QFile::exists(outPath(QStringLiteral("chosen.pdf"))));
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(PrintingTest, CancelPrintsNothing)
{
    openDocument(QStringLiteral("<P>text</P>"));
    // false cancels the Print dialog, so no file and no message may follow.
    answerPrint(outPath(QStringLiteral("cancelled.pdf")), 1, false);
    choose(QStringLiteral("mnuprint"));
    EXPECT_FALSE(QFile::exists(outPath(QStringLiteral("cancelled.pdf"))));
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(PrintingTest, FailureShowsItsReasonOnceWithTheNormalPointer)
{
    openDocument(QStringLiteral("<P>text</P>"));
    // The folder does not exist, so writing the PDF fails.
    const QString unwritable = outPath(QStringLiteral("no-such-folder/out.pdf"));
    answerPrint(unwritable, 3);
    const Qt::CursorShape normal = main().cursor().shape();
    ASSERT_NE(normal, Qt::WaitCursor);
    Qt::CursorShape whileShown = Qt::WaitCursor;
    // Records the pointer seen while the box is up: the override cursor if one is set, otherwise
    // the main window's.
    messages->onShow = [&](const ScriptedMessageBoxes::Shown &) {
        whileShown = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : main().cursor().shape();
    };
    messages->expect(Answer::Ok); // one box: the first failed copy ends the command
    choose(QStringLiteral("mnuprint"));
    ASSERT_EQ(messages->shown.size(), 1u);
    // The reason shown names the file that could not be written, and the box offers only OK.
    EXPECT_TRUE(messages->shown[0].text.contains(unwritable)) << messages->shown[0].text.toStdString();
    EXPECT_EQ(messages->shown[0].buttons, MessageBoxes::Buttons::Ok);
    EXPECT_EQ(whileShown, normal);
    EXPECT_EQ(main().cursor().shape(), normal);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(PrintingTest, PageWithRoomForNoLineEndsTheJobAfterOnePage)
{
    QPlainTextEdit editor;
    editor.setPlainText(QStringLiteral("first line\nsecond line"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // paperRect in points times 20 gives twips, e.g. 612 points is 12240 twips. The margins below
    // are in twips too.
    const QSizeF paper = printer.paperRect(QPrinter::Point).size() * 20; // twips
    const int paperWidth = qRound(paper.width());
    const int paperHeight = qRound(paper.height());
    const struct
    {
        const char *name;
        int left, top, right, bottom;
    } cases[] = {
        {"a sliver of height", 1440, 1440, 1440, paperHeight - 1440 - 20},
        {"right margin past the left one", 1440, 1440, paperWidth - 1000, 720},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = outPath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        printer.setOutputFileName(pdf);
        QString error;
        EXPECT_TRUE(Printing::PrintRichText(editor, printer, c.left, c.top, c.right, c.bottom, &error))
            << error.toStdString();
        const auto pages = readPages(pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(pages[0].words.empty());
    }
}

TEST_F(PrintingTest, PrinterSetupHoldsForTheNextPrint)
{
    openDocument(QStringLiteral("<P>text</P>"));
    dialogs->expect(Kind::PrinterSetup, true);
    // Landscape is set only for the Printer Setup dialog. printToPdf later replaces onPrinter, so
    // a landscape printout shows that the setup was kept between commands.
    dialogs->onPrinter = [](Kind kind, QPrinter &printer) {
        if (kind == Kind::PrinterSetup)
            printer.setPageOrientation(QPageLayout::Landscape);
    };
    choose(QStringLiteral("mnusetp"));
    const auto pages = printToPdf(QStringLiteral("landscape.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].size.width(), pages[0].size.height());
    // Tags print as literal text, so the whole document is one printed word.
    EXPECT_EQ(wordsOf(pages), QStringList({"<P>text</P>"}));
    expectInsideMargins(pages);
}

} // namespace
} // namespace tavro::test
