#include "Builders.h"

#include "app/MainWindow.h"
#include "app/Application.h"
#include "builders/DocumentColoursDialog.h"
#include "builders/FormItemsDialog.h"
#include "builders/FramesDialog.h"
#include "builders/ImageDialog.h"
#include "builders/LinkBuilderDialog.h"
#include "builders/ListBuilderDialog.h"
#include "builders/RuleDialog.h"
#include "builders/TableBuilderDialog.h"

namespace tavro::Builders {

void registerMenuCommands(Application &app, MainWindow &main)
{
    main.setMenuHandler(QStringLiteral("mnutline"), [&app, &main] { DialogFrame::open<RuleDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnudocclx"),
                        [&app, &main] { DialogFrame::open<DocumentColoursDialog>(app, main); });
    // The New HTML Document dialog offers the colours of the skeleton it has just written.
    app.showDocumentColors = [&app, &main] { DialogFrame::open<DocumentColoursDialog>(app, main); };
    main.setMenuHandler(QStringLiteral("Formz"), [&app, &main] { DialogFrame::open<FormItemsDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnuframez"), [&app, &main] { DialogFrame::open<FramesDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnutimage"), [&app, &main] { DialogFrame::open<ImageDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnutabxx"), [&app, &main] { DialogFrame::open<TableBuilderDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnulink"), [&app, &main] { DialogFrame::open<LinkBuilderDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnuref"), [&app, &main] { DialogFrame::open<ListBuilderDialog>(app, main); });
}

} // namespace tavro::Builders
