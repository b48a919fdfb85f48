#pragma once

namespace tavro {

class Application;
class MainWindow;

/// The element builders: table, list, link, form items, frames, image, rule, document colours.
namespace Builders {

/// Registers the menu items and button commands that open them.
void registerMenuCommands(Application &app, MainWindow &main);

} // namespace Builders
} // namespace tavro
