#pragma once

#include "builders/TagNames.h"

#include <QString>

namespace tavro {

class Application;
class Workspace;

/// The element builders: table, list, link, form items, frames, image, rule, document colours.
namespace Builders {

/// Registers the menu items and button commands that open them.
void registerMenuCommands(Application &app, Workspace &main);

/// Selects the first tag named exactly `name` ("BODY", "/BODY", "FRAMESET") at or after `from` in
/// the active document, from its "<" to the first ">" after it, as `SelectTagInDocument` does; tags
/// whose names only begin with `name` are passed over. False, with the selection as it was, when
/// there is none.
bool selectTagNamed(Application &app, const QString &name, qsizetype from);

} // namespace Builders
} // namespace tavro
