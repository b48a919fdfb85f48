/*
 * Ties each menu command to the function that carries it out, keyed by the object name of its menu
 * item. Most handlers are lambdas that capture the application and the workspace by reference, so
 * both must outlive the workspace's handler table. The feature modules register their own commands
 * through their registerMenuCommands functions.
 */
#include "FeatureWiring.h"

#include "builders/Builders.h"
#include "documents/DocumentFiles.h"
#include "documents/EditCommands.h"
#include "documents/GoToLineDialog.h"
#include "documents/NewDocument.h"
#include "documents/Printing.h"
#include "help/HelpWindows.h"
#include "help/TagHelp.h"
#include "preview/FileBrowserDialog.h"
#include "preview/Preview.h"
#include "tags/TagCommands.h"
#include "tags/TextDialogs.h"
#include "tools/DocumentTools.h"
#include "tools/SearchReplace.h"
#include "workspace/Workspace.h"

namespace tavro {

// File commands are set here directly. Find Next and Replace need only the application, so they
// capture nothing else.
void wireFeatures(Application &app, Workspace &main)
{
    main.setMenuHandler(QStringLiteral("mnunew"), [&app, &main] { NewDocumentCommand(app, main); });
    main.setMenuHandler(QStringLiteral("mnuopen"), [&app, &main] { OpenCommand(app, main); });
    main.setMenuHandler(QStringLiteral("mnusave"), [&app, &main] { SaveCommand(app, main); });
    main.setMenuHandler(QStringLiteral("mnusaveas"), [&app, &main] { SaveAsCommand(app, main); });
    main.setMenuHandler(QStringLiteral("mnuclos"), [&main] { CloseCommand(main); });
    main.setMenuHandler(QStringLiteral("mnurevert"), [&app, &main] { RevertCommand(app, main); });
    main.setMenuHandler(QStringLiteral("mnuisf"), [&app, &main] { InsertFileCommand(app, main); });
    // Registers mnuoldfile(0) through mnuoldfile(3). Each lambda holds its own copy of i, so the
    // fourth item opens recent file 3, not the loop's last value.
    for (int i = 0; i < 4; ++i)
        main.setMenuHandler(QStringLiteral("mnuoldfile(%1)").arg(i),
                            [&app, &main, i] { RecentFileCommand(app, main, i); });
    EditCommands::registerMenuCommands(app, main);
    GoToLineDialog::registerMenuCommands(app, main);
    TagCommands::registerMenuCommands(app, main);
    TextDialogs::registerMenuCommands(app, main);
    Builders::registerMenuCommands(app, main);
    DocumentTools::registerMenuCommands(app, main);
    main.setMenuHandler(QStringLiteral("mnufc"), [&app, &main] { SearchReplace::ShowDialog(app, main); });
    main.setMenuHandler(QStringLiteral("mnufn"), [&app] { SearchReplace::FindNext(app); });
    main.setMenuHandler(QStringLiteral("mnurepl"), [&app] { SearchReplace::Replace(app); });
    Printing::registerMenuCommands(app, main);
    Preview::registerMenuCommands(app, main);
    TagHelp::registerMenuCommands(app, main);
    HelpWindows::registerMenuCommands(app, main);
    FileBrowser::registerMenuCommands(app, main);
}

} // namespace tavro
