#pragma once

namespace tavro {

class Application;
class Workspace;

/// Registers every feature's commands with the workspace, under the object names of the menu
/// items that run them.
void wireFeatures(Application &app, Workspace &main);

} // namespace tavro
