#pragma once

namespace tavro {

class Application;
class Workspace;

/// The Tools menu's whole-text commands. Each works on the active document in one pass and
/// changes it as one undo step; with no document open they do nothing.
namespace DocumentTools {

void CheckTagPairs(Application &app);
void UpperCase(Application &app);
void LowerCase(Application &app);
void AddLineBreaks(Application &app);
void AddParagraphMarks(Application &app);
void RemoveAllTags(Application &app);
void RemoveTagsFromSelection(Application &app);
void RemoveFrames(Application &app);

/// Connects the Tools menu items to these commands.
void registerMenuCommands(Application &app, Workspace &main);

} // namespace DocumentTools
} // namespace tavro
