#pragma once

namespace tavro {

class Application;
class Workspace;

/// The small inserting dialogs: text attributes, header, anchor, special characters, quick
/// convert and the custom tool.
namespace TextDialogs {

/// Registers the menu items and button commands that open them.
void registerMenuCommands(Application &app, Workspace &main);

} // namespace TextDialogs
} // namespace tavro
