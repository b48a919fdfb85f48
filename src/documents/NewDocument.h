#pragma once

#include <QString>

namespace tavro {

class Application;
class Workspace;

enum class SkeletonKind { NoTags, Dtd, NoDtd };

/// The HTML skeleton of the New HTML Document dialog: empty for NoTags; no line break after the last tag.
QString SkeletonText(const QString &title, const QString &comments, SkeletonKind kind, int tagCase,
                     const QString &newLine);

/// The user's name for comments: the full name of the system account, else the login name.
QString currentUserName();

/// File, New: opens the default template when the settings name one, else the New HTML Document dialog.
void NewDocumentCommand(Application &app, Workspace &main);

/// Shows the New HTML Document dialog `newdoc`.
void ShowNewDocumentDialog(Application &app, Workspace &main);

/// Shows the template list dialog `tmplat`.
void ShowTemplateDialog(Application &app, Workspace &main);

} // namespace tavro
