#pragma once

#include <QString>

namespace tavro {

class Application;

/// The three ways every command puts markup into the active document. Each marks the document
/// changed, replaces the selection as one undo step, leaves nothing selected and gives the editor
/// the focus. With no document open they do nothing.

/// Puts `text` in place of the selection, exactly as given; the caret ends after it.
void InsertText(Application &app, const QString &text);

/// Puts "<name>" in place of the selection (all of it lower-cased when TagCase is 1).
void InsertTag(Application &app, const QString &name);

/// Puts "<name>" + selection + "</name>" in place of the selection; with nothing selected the
/// caret ends between the two tags, otherwise after the closing tag.
void WrapInTag(Application &app, const QString &name);

} // namespace tavro
