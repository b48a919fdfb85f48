/*
 * Switches the main window among four tool views: the Tool bar panel, the Extended tool bar panel,
 * the floating tool box, or none. Both panels are made once, hidden, in the constructor, while the
 * tool box window is made only when its view is chosen and is held in a QPointer, so a destroyed
 * tool box reads as null. Each Show method first closes or creates the tool box, then hides and
 * shows the panels, and ticks its own View menu item through tick, which unticks the other three.
 */
#include "ToolViews.h"

#include "tags/ToolSurfaces.h"
#include "workspace/Workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QIcon>
#include <QWindow>

namespace tavro {

namespace {
// The four View menu items that tick treats as one group; the names must match those bound in
// registerMenuCommands.
const char *const kToolViewItems[] = {"mnufmtbar", "mnuxttb", "mnutbx", "mnutolnun"};
} // namespace

ToolViews::ToolViews(Application &app, Workspace &main, QWidget *barParent)
    : m_app(app), m_main(main)
{
    // Index 1 is the Tool bar and 0 the Extended tool bar; toolBar and the Show methods index
    // m_bars with 0 and 1 only.
    for (int index : {1, 0}) {
        m_bars[index] = new ToolBarPanel(index, app, main, barParent);
        m_bars[index]->hide();
    }
}

void ToolViews::registerMenuCommands()
{
    m_main.setMenuHandler(QStringLiteral("mnufmtbar"), [this] { ShowBasicToolbarView(); });
    m_main.setMenuHandler(QStringLiteral("mnuxttb"), [this] { ShowExtendedToolbarView(); });
    m_main.setMenuHandler(QStringLiteral("mnutbx"), [this] { ShowToolBoxView(); });
    m_main.setMenuHandler(QStringLiteral("mnutolnun"), [this] { ShowNoToolsView(); });
}

QWidget *ToolViews::toolBar(int index) const
{
    return m_bars[index];
}

ToolBoxWindow *ToolViews::toolBoxWindow() const
{
    return m_toolBox.data();
}

void ToolViews::tick(const char *item)
{
    // qstrcmp compares the text, not the pointer, so only the item whose name equals item ends up
    // checked.
    for (const char *name : kToolViewItems)
        m_main.action(QString::fromLatin1(name))->setChecked(qstrcmp(name, item) == 0);
}

void ToolViews::closeToolBox()
{
    // Its close writes its position and ticks None; the caller then sets its own view.
    if (m_toolBox)
        m_toolBox->close();
}

void ToolViews::ShowBasicToolbarView()
{
    closeToolBox();
    tick("mnufmtbar");
    // The other panel is hidden first, so only one bar is ever shown by this view.
    m_bars[0]->hide();
    m_bars[1]->show();
}

void ToolViews::ShowExtendedToolbarView()
{
    closeToolBox();
    tick("mnuxttb");
    m_bars[1]->hide();
    m_bars[0]->show();
    // Moves focus to the button named Command3D16(0) on the extended bar when the panel has one.
    if (auto *preview = m_bars[0]->findChild<QWidget *>(QStringLiteral("Command3D16(0)")))
        preview->setFocus();
}

void ToolViews::ShowToolBoxView()
{
    // A tool box is made only when none exists; choosing the view again keeps the existing window
    // rather than making a second one, and this view does not call closeToolBox.
    if (!m_toolBox) {
        m_toolBox = new ToolBoxWindow(m_app, m_main);
        m_toolBox->show();
    }
    m_bars[0]->hide();
    m_bars[1]->hide();
    tick("mnutbx");
}

void ToolViews::ShowNoToolsView()
{
    closeToolBox();
    tick("mnutolnun");
    m_bars[0]->hide();
    m_bars[1]->hide();
}

void ToolViews::setToolBoxCovered(bool covered)
{
    // Covering happens only while the Tool box item is ticked; in any other view the call does
    // nothing.
    if (m_toolBox && m_main.action(QStringLiteral("mnutbx"))->isChecked())
        m_toolBox->setCovered(covered);
}

void ToolViews::setToolBoxOwner(QWidget *dialog)
{
    // Without a native window handle there is no window-system owner to change, so nothing is
    // done.
    if (!m_toolBox || !m_toolBox->windowHandle())
        return;
    // Only the window system's ownership changes: the tool box stays a child of the main window.
    QWidget *owner = dialog ? dialog : m_main.dialogParent();
    // An owner that has no native window yet leaves the tool box's transient parent as it was.
    if (owner->windowHandle())
        m_toolBox->windowHandle()->setTransientParent(owner->windowHandle());
}

void ToolViews::showLaunchIcon(const QIcon &icon)
{
    // Each panel's launch button carries the panel's index in its name; the tool box's button has
    // no index.
    for (int bar : {0, 1})
        if (auto *b = m_bars[bar]->findChild<QAbstractButton *>(QStringLiteral("Command3D16(%1)").arg(bar)))
            b->setIcon(icon);
    if (m_toolBox)
        if (auto *b = m_toolBox->findChild<QAbstractButton *>(QStringLiteral("Command3D16")))
            b->setIcon(icon);
}

} // namespace tavro
