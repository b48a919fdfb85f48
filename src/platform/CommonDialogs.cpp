/*
 * Provides Qt's modal dialogs for CommonDialogs, parented to m_parent, and converts filters
 * written with "|" into Qt's form. Open and save share one helper that applies the
 * FileDialogRequest fields and runs the dialog with exec(), so each call blocks until the dialog
 * closes. Cancel gives nullopt, or false for print and page set-up, which change the given
 * QPrinter in place.
 */
#include "CommonDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace tavro {

namespace {
// Open accepts only an existing file, save any name; empty request fields leave Qt's defaults.
std::optional<QString> runFileDialog(QWidget *parent, const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // Accepted with nothing selected also counts as no answer; only the first selected file is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
} // namespace

std::optional<QString> QtCommonDialogs::openFile(const FileDialogRequest &request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtCommonDialogs::saveFile(const FileDialogRequest &request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptSave);
}

std::optional<QFont> QtCommonDialogs::chooseFont(const QFont &initial, const QString &title, bool scalableOnly)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, m_parent, title,
                                            scalableOnly ? QFontDialog::ScalableFonts : QFontDialog::FontDialogOptions());
    // Cancel is known only from ok, so that flag, not the font returned, decides.
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QColor> QtCommonDialogs::chooseColor(const QColor &initial, const QString &title)
{
    const QColor color = QColorDialog::getColor(initial, m_parent, title);
    // QColorDialog reports Cancel by returning an invalid colour.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool QtCommonDialogs::print(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_parent);
    // Copies are asked for; there is no page range, selection or current page to choose. On Linux
    // the print-to-file option is the dialog's PDF printer (there is no separate box), so it stays.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

bool QtCommonDialogs::printerSetup(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

// Reads the parts in pairs of description and patterns, and drops an unpaired last part. For
// example, "HTML (*.htm)|*.htm;*.html|All files|*.*" gives "HTML (*.htm *.html);;All files (*)".
QString qtFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns)
            if (p == u"*.*")
                p = QStringLiteral("*");
        // A pattern list already written in the description is cut off, so the patterns appear
        // once, in the parentheses Qt reads them from.
        const qsizetype paren = description.indexOf(u'(');
        if (paren >= 0)
            description = description.left(paren).trimmed();
        filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace tavro
