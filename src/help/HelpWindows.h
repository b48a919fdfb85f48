#pragma once

namespace tavro {

class Application;
class DialogFrame;
class Workspace;

/// The reference and information windows of the Tools and Help menus: the tag quick reference,
/// the helpful hints and the About box.
namespace HelpWindows {

/// Registers `mnutagqr`, `mnutug` and `mnuaboot`, and lets start-up show the hints (unless
/// something else already stands in for them).
void registerMenuCommands(Application &app, Workspace &main);

/// Closes `dialog` as Esc would when any other window of the program takes over, the help window
/// included (a closesWhenLeft frame alone stays up for that one). Message boxes and common
/// dialogs still leave it up.
void closeWhenOtherWindowTakesOver(DialogFrame &dialog);

} // namespace HelpWindows
} // namespace tavro
