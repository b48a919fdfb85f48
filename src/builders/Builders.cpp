#include "Builders.h"

#include <memory>

#include "workspace/Application.h"
#include "builders/DocumentColoursDialog.h"
#include "builders/FormItemsDialog.h"
#include "builders/FramesDialog.h"
#include "builders/ImageDialog.h"
#include "builders/LinkBuilderDialog.h"
#include "builders/ListBuilderDialog.h"
#include "builders/RuleDialog.h"
#include "builders/TableBuilderDialog.h"
#include "platform/TextEditor.h"
#include "tools/TextSearch.h"

namespace tavro::Builders {

void registerMenuCommands(Application &app, Workspace &main)
{
    main.setMenuHandler(QStringLiteral("mnutline"), [&app, &main] { DialogFrame::open<RuleDialog>(app, main); });
    // The New HTML Document dialog runs this too, for the skeleton it has just written.
    main.setMenuHandler(QStringLiteral("mnudocclx"),
                        [&app, &main] { DialogFrame::open<DocumentColoursDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("Formz"), [&app, &main] { DialogFrame::open<FormItemsDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnuframez"), [&app, &main] { DialogFrame::open<FramesDialog>(app, main); });
    // The image dialog remembers, for the run, the folder the last image came from.
    main.setMenuHandler(QStringLiteral("mnutimage"), [&app, &main, lastImageFolder = std::make_shared<QString>()] {
        DialogFrame::open<ImageDialog>(app, main, *lastImageFolder);
    });
    main.setMenuHandler(QStringLiteral("mnutabxx"), [&app, &main] { DialogFrame::open<TableBuilderDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnulink"), [&app, &main] { DialogFrame::open<LinkBuilderDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnuref"), [&app, &main] { DialogFrame::open<ListBuilderDialog>(app, main); });
}

bool selectTagNamed(Application &app, const QString &name, qsizetype from)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return false;
    const int userStart = ed->selStart();
    const int userLength = ed->selLength();
    const QString text = ed->text();
    // The search also finds longer names (<bodyguard>, <BODY-X>): go on past each of them.
    while (true) {
        TextSearch::SelectTagInDocument(app, name, from);
        const qsizetype at = ed->selStart();
        // With nothing more found the selection stays where it was, which holds no such tag at or
        // after `from`.
        if (at < from || !QStringView(text).mid(at).startsWith(u'<' + name, Qt::CaseInsensitive))
            break;
        if (startsWithTagName(QStringView(text).mid(at), name))
            return true;
        from = at + 1;
    }
    ed->select(userStart, userLength);
    return false;
}

} // namespace tavro::Builders
