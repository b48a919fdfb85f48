#pragma once

namespace tavro {
class Application;
class Workspace;
}

/// The Edit menu's and the document pop-up menu's clipboard, undo, select-all and tag-finding
/// commands on the active document, and the window font (Edit > Font).
namespace tavro::EditCommands {

void registerMenuCommands(Application &app, Workspace &main);

} // namespace tavro::EditCommands
