#pragma once

namespace tavro {

class Application;
class MainWindow;

/// The small inserting dialogs: text attributes, header, anchor, special characters, quick
/// convert and the custom tool.
namespace TextDialogs {

/// Registers the menu items and button commands that open them.
void registerMenuCommands(Application &app, MainWindow &main);

} // namespace TextDialogs
} // namespace tavro
