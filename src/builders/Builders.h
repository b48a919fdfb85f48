#pragma once

#include <QString>

namespace tavro {

class Application;
class Workspace;

/// The element builders: table, list, link, form items, frames, image, rule, document colours.
namespace Builders {

/// Registers the menu items and button commands that open them.
void registerMenuCommands(Application &app, Workspace &main);

/// White space between the parts of a tag, the paragraph mark a text document may hand out included.
bool isMarkupBlank(QChar c);

/// Whether `text` begins with "<" + `name` (any letter case) as the whole name of a tag: the name
/// ends there, at white space, ">" or "/" ("<body>", "</body >", not "<bodyguard>").
bool startsWithTagName(QStringView text, QStringView name);

/// Selects the first tag named exactly `name` ("BODY", "/BODY", "FRAMESET") at or after `from` in
/// the active document, from its "<" to the first ">" after it, as `SelectTagInDocument` does; tags
/// whose names only begin with `name` are passed over. False, with the selection as it was, when
/// there is none.
bool selectTagNamed(Application &app, const QString &name, qsizetype from);

} // namespace Builders
} // namespace tavro
