#include "Printing.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/TextEditor.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <new>

namespace tavro::Printing {

namespace {
constexpr double kTwipsPerInch = 1440.0;

/// Lays the text out one paragraph at a time as the pages ask for it, so a long document is never
/// laid out whole, and draws the lines that fit on a page.
class PageFormatter
{
public:
    PageFormatter(const QString &text, const QFont &font, QPaintDevice *device, qreal width, const QTextOption &option)
        : m_text(text), m_font(font), m_device(device), m_width(width), m_option(option)
    {
        layOutParagraph();
    }

    /// Draws, from the current position, the lines that fit in `rect`; gives the first character
    /// not drawn (the text's length once everything is drawn).
    qsizetype formatRange(QPainter &painter, const QRectF &rect)
    {
        qreal y = 0;
        while (!m_done) {
            const QTextLine line = m_layout->lineAt(m_line);
            if (y + line.height() > rect.height())
                break;
            // A line draws at its own position plus the offset given.
            line.draw(&painter, QPointF(rect.left(), rect.top() + y - line.y()));
            y += line.height();
            advance();
        }
        return position();
    }

private:
    qsizetype position() const
    {
        return m_done ? m_text.size() : m_paragraphStart + m_layout->lineAt(m_line).textStart();
    }

    void layOutParagraph()
    {
        m_paragraphEnd = m_text.indexOf(u'\n', m_paragraphStart);
        if (m_paragraphEnd < 0)
            m_paragraphEnd = m_text.size();
        m_layout = std::make_unique<QTextLayout>(m_text.mid(m_paragraphStart, m_paragraphEnd - m_paragraphStart),
                                                 m_font, m_device);
        m_layout->setTextOption(m_option);
        m_layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(m_width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout->endLayout();
        m_line = 0;
        if (m_layout->lineCount() == 0)
            advance();
    }

    void advance()
    {
        if (++m_line < m_layout->lineCount())
            return;
        if (m_paragraphEnd >= m_text.size()) {
            m_done = true;
            return;
        }
        m_paragraphStart = m_paragraphEnd + 1;
        layOutParagraph();
    }

    const QString &m_text;
    const QFont m_font;
    QPaintDevice *const m_device;
    const qreal m_width;
    const QTextOption m_option;
    qsizetype m_paragraphStart = 0;
    qsizetype m_paragraphEnd = 0;
    std::unique_ptr<QTextLayout> m_layout;
    int m_line = 0;
    bool m_done = false;
};

/// The editor's font, in points so that it keeps its size at the printer's resolution.
QFont printFont(const QPlainTextEdit &editor)
{
    QFont font = editor.font();
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / editor.logicalDpiY());
    return font;
}

QString cannotStart(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return QStringLiteral("Cannot write the file %1.").arg(QDir::toNativeSeparators(printer.outputFileName()));
    return QStringLiteral("Cannot start printing on %1.").arg(printer.printerName());
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

bool PrintRichText(const QPlainTextEdit &editor, QPrinter &printer, int left, int top, int right, int bottom,
                   QString *error)
{
    if (!printer.isValid())
        return fail(error, QStringLiteral("No printer is available."));
    const QString text = TextEditor::textOf(editor);

    QPainter painter;
    if (!painter.begin(&printer))
        return fail(error, cannotStart(printer));

    // The margins count from the paper's edges; the painter counts from the printable area.
    const double dpi = printer.resolution();
    const auto device = [dpi](int twips) { return twips * dpi / kTwipsPerInch; };
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const double offsetX = printable.left() - paper.left();
    const double offsetY = printable.top() - paper.top();
    const QRectF drawRect(QPointF(device(left) - offsetX, device(top) - offsetY),
                          QPointF(paper.width() - device(right) - offsetX, paper.height() - device(bottom) - offsetY));

    // Wrapped at the right margin whatever the editor's Word Wrap says; tabs as wide as on screen.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(editor.tabStopDistance() * printer.logicalDpiX() / std::max(1, editor.logicalDpiX()));

    const qsizetype length = text.size();
    qsizetype first = 0;
    std::unique_ptr<PageFormatter> formatter;
    if (drawRect.isValid())
        formatter = std::make_unique<PageFormatter>(text, printFont(editor), &printer, drawRect.width(), option);
    for (;;) {
        // No room between the margins is a page that takes nothing: the loop ends below.
        const qsizetype next = formatter ? formatter->formatRange(painter, drawRect) : first;
        if (next >= length || next <= first)
            break;
        first = next;
        if (!printer.newPage()) {
            painter.end();
            return fail(error, QStringLiteral("The printer did not accept a new page."));
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return fail(error, QStringLiteral("The print job could not be finished."));
    return true;
}

bool PrintActiveDocument(Application &app, QPrinter &printer, QString *error)
{
    TextEditor *editor = app.activeEditor();
    if (!editor)
        return true;
    return PrintRichText(*editor, printer, kLeftMargin, kTopMargin, kRightMargin, kBottomMargin, error);
}

void PrintCommand(Application &app, QPrinter &printer, const std::function<void(int copy)> &beforeEachJob)
{
    if (!app.activeEditor() || !app.dialogs().print(printer))
        return;
    const int copies = std::max(1, printer.copyCount());
    QString error;
    bool printed = true;
    for (int copy = 1; copy <= copies && printed; ++copy) {
        // Each copy is a job of its own, so the printer must not repeat the pages itself.
        printer.setCopyCount(1);
        if (beforeEachJob)
            beforeEachJob(copy);
        WaitCursor wait(app.workspace() ? app.workspace()->dialogParent() : nullptr);
        try {
            printed = PrintActiveDocument(app, printer, &error);
        } catch (const std::bad_alloc &) {
            printed = fail(&error, QStringLiteral("Not enough memory to print this document."));
        }
    }
    // The pointer is back to normal before the reason shows.
    if (!printed)
        app.messages().ask(error, MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
}

void PrinterSetupCommand(Application &app, QPrinter &printer)
{
    app.dialogs().printerSetup(printer);
}

void registerMenuCommands(Application &app, Workspace &main)
{
    // Made on first use: finding the system's printers can take a moment.
    auto printer = std::make_shared<std::unique_ptr<QPrinter>>();
    const auto sessionPrinter = [printer]() -> QPrinter & {
        if (!*printer)
            *printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return **printer;
    };
    main.setMenuHandler(QStringLiteral("mnuprint"), [&app, sessionPrinter] { PrintCommand(app, sessionPrinter()); });
    main.setMenuHandler(QStringLiteral("mnusetp"),
                        [&app, sessionPrinter] { PrinterSetupCommand(app, sessionPrinter()); });
}

} // namespace tavro::Printing
