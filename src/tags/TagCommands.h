#pragma once

#include <QString>

namespace tavro {

class Application;
class Workspace;

/// The tag rules shared by the Tag menu, the toolbars and the tool box. Each reads the tag style
/// settings afresh and does nothing when no document is open.
namespace TagCommands {

void Bold(Application &app);
void Italic(Application &app);
/// "<P>" alone, or a P pair when text is selected or the "P" style is "Closed".
void Paragraph(Application &app);
/// Shift + press on the toolbar paragraph button: a centred paragraph around the selection.
void ParagraphCentred(Application &app);
void Centre(Application &app);
void AlignLeft(Application &app);
void AlignRight(Application &app);
void Comment(Application &app);

/// Toolbar copy leaves the clipboard alone when nothing is selected; the tool box's copies anyway.
void Copy(Application &app, bool evenWhenEmpty);
void Cut(Application &app);
void Paste(Application &app);
void Delete(Application &app);

enum class Align { Left, Centre, Right };
/// What hovering over an alignment button says, for the current selection and style.
QString alignHoverText(Application &app, Align align);

/// Connects every Tag and Format menu item that writes a tag to its rule.
void registerMenuCommands(Application &app, Workspace &main);

} // namespace TagCommands
} // namespace tavro
