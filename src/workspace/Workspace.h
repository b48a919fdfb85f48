#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QPlainTextEdit;
class QWidget;

namespace tavro {

class Application;
class DocumentWindow;
class TextEditor;

/// What a feature may ask of the program: the documents, commands by name, the tool box cover,
/// the info panel, the keyboard focus, a parent for dialogs and the shared state. Features see
/// this, never the main window class, so the window can change without touching them and a test
/// can stand in for it.
///
/// Documents are handed out as `DocumentWindow`, only declared here: every feature edits the same
/// kind of document window, and an interface in front of it would repeat its whole surface.
class Workspace
{
public:
    virtual ~Workspace() = default;

    /// The program-wide state: TagCase, the last search, settings, message boxes, common
    /// dialogs and help.
    virtual Application &app() = 0;

    /// The window dialogs belong to, are placed over and disable while they are up.
    virtual QWidget *dialogParent() = 0;
    /// True for the program's own main window and its floating tool box: turning to one of
    /// them closes a dialog that closes when left.
    virtual bool isProgramWindow(const QWidget *window) const = 0;

    /// The document the commands act on, or none.
    virtual DocumentWindow *ActiveDocument() const = 0;
    /// The active document's editor, or none.
    virtual TextEditor *activeEditor() const = 0;
    /// Every open document window, oldest first.
    virtual QList<DocumentWindow *> openDocuments() const = 0;
    /// Makes a new empty document window, shows and activates it.
    virtual DocumentWindow *NewDocumentWindow() = 0;
    /// Makes this open document the active one.
    virtual void activateDocument(DocumentWindow *doc) = 0;
    /// Activates the program's window (unless `activate` is false) and puts the keyboard focus
    /// in the active document's text.
    virtual void focusActiveDocument(bool activate = true) = 0;

    /// While a dialog is up the tool box is covered and takes no input.
    virtual void DisableToolBox() = 0;
    virtual void EnableToolBox() = 0;
    /// For a dialog that blocks the main window but leaves the tool box usable: the tool box
    /// takes input while `dialog` is up (a window modal to the main window blocks every window
    /// the main window owns, the tool box among them); nullptr gives it back to the main window.
    virtual void keepToolBoxUsable(QWidget *dialog) = 0;

    /// The hidden control whose font is the window font; its text serves as scratch for
    /// commands that must not touch the document.
    virtual QPlainTextEdit *fontHolder() const = 0;

    /// The picture the preview launch buttons show, wherever they are drawn.
    virtual QIcon launchIcon() const = 0;
    /// Shows this picture on every launch button; a null icon brings back the program's own.
    virtual void setLaunchIcon(const QIcon &icon) = 0;

    /// The menu item with this object name (menus answer with their menu action), for a
    /// command that enables, ticks or hides one.
    virtual QAction *action(const QString &name) const = 0;
    /// Every key sequence the menus claim; document windows give these up.
    virtual QList<QKeySequence> menuShortcuts() const = 0;

    /// Puts a message in the info panel of the status bar.
    virtual void setInfo(const QString &text) = 0;
    /// The message the info panel shows.
    virtual QString info() const = 0;
    /// Paints the info panel at once, for a message shown before a long step.
    virtual void paintInfo() = 0;

    /// The status bar fields the active document fills. Live is empty unless the document is
    /// shown by live preview; it is hidden while empty.
    enum class StatusField { Line, Bytes, Live, Column };
    virtual void setStatusField(StatusField field, const QString &text) = 0;

    /// Runs the command registered under this name (a menu item's, or a feature's own).
    virtual void runCommand(const QString &name) = 0;
    /// Registers the command a name runs; a menu item of that object name runs it too.
    virtual void setMenuHandler(const QString &name, std::function<void()> handler) = 0;
};

} // namespace tavro
