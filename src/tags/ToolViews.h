#pragma once

#include <QPointer>

class QIcon;
class QWidget;

namespace tavro {

class Application;
class ToolBarPanel;
class ToolBoxWindow;
class Workspace;

/// The four tool views of the main window (Tool bar, Extended tool bar, Tool box, None): the two
/// tool bar panels, the floating tool box, and the View menu items that choose between them.
class ToolViews
{
public:
    /// Makes both tool bar panels, hidden, as children of `barParent`; the caller lays them out.
    ToolViews(Application &app, Workspace &main, QWidget *barParent);

    /// Runs the four views from their menu items `mnufmtbar`, `mnuxttb`, `mnutbx` and `mnutolnun`.
    void registerMenuCommands();

    /// Each view ticks its own menu item and unticks the others.
    void ShowBasicToolbarView();
    void ShowExtendedToolbarView();
    void ShowToolBoxView();
    void ShowNoToolsView();

    /// The toolbar panel `toolba(index)`: 1 is the Tool bar, 0 the Extended tool bar.
    QWidget *toolBar(int index) const;
    /// The floating tool box window, while it exists.
    ToolBoxWindow *toolBoxWindow() const;

    /// Covers or uncovers the tool box while it is the chosen view.
    void setToolBoxCovered(bool covered);
    /// The window the tool box belongs to: a modal window leaves the windows that belong to it
    /// usable, so a dialog that leaves the tool box usable owns it while it is up; nullptr: the
    /// main window again.
    void setToolBoxOwner(QWidget *dialog);
    /// Shows this picture on the launch buttons of both bars and of the tool box.
    void showLaunchIcon(const QIcon &icon);

private:
    void tick(const char *item);
    void closeToolBox();

    Application &m_app;
    Workspace &m_main;
    ToolBarPanel *m_bars[2] = {};
    QPointer<ToolBoxWindow> m_toolBox;
};

} // namespace tavro
