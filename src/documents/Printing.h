#pragma once

#include <QString>
#include <functional>

class QPlainTextEdit;
class QPrinter;

namespace tavro {

class Application;
class Workspace;

/// File > Print and File > Printer Setup.
namespace Printing {

/// The printed margins, in twips from the paper's edges (1440 to the inch).
inline constexpr int kLeftMargin = 1440;
inline constexpr int kTopMargin = 1440;
inline constexpr int kRightMargin = 1440;
inline constexpr int kBottomMargin = 720;

/// Prints the editor's whole text as one print job: laid out in the editor's font and wrapped at
/// the right margin whatever the editor's own wrap setting, page after page. The margins are in
/// twips from the paper's edges. An empty text gives one blank page; the page loop stops when a
/// page takes no character (nothing fits between the margins).
/// Returns false when the job failed, with the reason in `error`.
bool PrintRichText(const QPlainTextEdit &editor, QPrinter &printer, int left, int top, int right, int bottom,
                   QString *error = nullptr);

/// Prints the active document once with the program's margins. Nothing to print is no failure.
bool PrintActiveDocument(Application &app, QPrinter &printer, QString *error = nullptr);

/// The Print command on `printer`: the print dialog, then each requested copy as its own job,
/// the hourglass over the main window meanwhile. Cancel prints nothing; a failure ends the command
/// with its reason in a message box. `beforeEachJob` (copy number from 1) runs just before each
/// job starts.
void PrintCommand(Application &app, QPrinter &printer, const std::function<void(int copy)> &beforeEachJob = {});

/// The Printer Setup command: the page set-up dialog on `printer`.
void PrinterSetupCommand(Application &app, QPrinter &printer);

/// Connects Print and Printer Setup; both share one printer for the session, so the set-up
/// chosen holds for the next Print.
void registerMenuCommands(Application &app, Workspace &main);

} // namespace Printing
} // namespace tavro
