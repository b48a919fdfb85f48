#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tavro {

class Application;
class Workspace;

/// Help on markup: the selected tag's topic, and the Help menu's entries into the help.
namespace TagHelp {

/// The help keyword for a piece of markup ("<table border=1>" gives "<TABLE>", "</b>" gives
/// "<B>"), or nothing when no tag in the list starts it (the contents page is then shown).
std::optional<QString> keywordFor(const QString &text);

/// Opens the help topic of `text`'s tag, or the contents page.
void ShowTagHelp(Application &app, const QString &text);

/// Every keyword the program can ask the help for: the tags' keywords, the dialogs' and the
/// Help menu's. The help's index must hold each one.
QStringList allKeywords();

/// The keyword a help context number stands for (the list dialog asks by number).
QString keywordForContext(int context);

void registerMenuCommands(Application &app, Workspace &main);

} // namespace TagHelp
} // namespace tavro
