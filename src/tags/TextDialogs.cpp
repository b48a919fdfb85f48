/*
 * Binds command names from menus and buttons to the dialogs that insert text, so every surface
 * running one of these names opens the same dialog.
 */
#include "TextDialogs.h"

#include "workspace/Workspace.h"
#include "tags/AnchorDialog.h"
#include "tags/CustomToolDialog.h"
#include "tags/HeaderDialog.h"
#include "tags/QuickConvertDialog.h"
#include "tags/SpecialCharactersDialog.h"
#include "tags/TextAttributesDialog.h"

namespace tavro::TextDialogs {

// The handlers keep app and main by reference, so both must outlive the workspace's handler table.
void registerMenuCommands(Application &app, Workspace &main)
{
    // One lambda serves two command names, so both items open the same Text Attributes dialog.
    const auto textAttributes = [&app, &main] { DialogFrame::open<TextAttributesDialog>(app, main); };
    main.setMenuHandler(QStringLiteral("mnutxax"), textAttributes);
    main.setMenuHandler(QStringLiteral("mnuforxx"), textAttributes);
    main.setMenuHandler(QStringLiteral("mnuhdlg"), [&app, &main] { DialogFrame::open<HeaderDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("anchor"), [&app, &main] { DialogFrame::open<AnchorDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnuqc"), [&app, &main] { QuickConvert(app, main); });
    // From the menu the list stays beside the document; from the toolbar it is modal.
    main.setMenuHandler(QStringLiteral("mnuspeci"),
                        [&app, &main] { DialogFrame::open<SpecialCharactersDialog>(app, main, false); });
    // Command3D36 is the name that the extended tool bar's special-characters button runs through
    // runTool.
    main.setMenuHandler(QStringLiteral("Command3D36"),
                        [&app, &main] { DialogFrame::open<SpecialCharactersDialog>(app, main, true); });
    main.setMenuHandler(QStringLiteral("mnuce"), [&app, &main] { ShowCustomTool(app, main); });
    main.setMenuHandler(QStringLiteral("mnuqi"), [&app, &main] { QuickInsertCustom(app, main); });
}

} // namespace tavro::TextDialogs
