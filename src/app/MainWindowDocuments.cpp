/*
 * Lays out and labels the open document windows in the main window's MDI area. Each routine starts
 * from openDocuments() and ActiveDocument(). setTabbedView switches the area's view mode, keeps
 * the two view menu check marks in step, then calls updateTabs and updateMenus. updateTabs
 * rebuilds the frame caption and each tab's text and tool tip from the documents' captions.
 * fillWindowList rebuilds the numbered document entries in the mnuview menu and keeps the actions
 * it adds in m_windowList, which its next run deletes.
 */
#include "MainWindow.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

// The main window's document area: windows or tabs, and the Window menu's list of documents.

namespace tavro {

void MainWindow::tileHorizontally()
{
    const QList<DocumentWindow *> docs = openDocuments();
    if (docs.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = static_cast<int>(docs.size());
    int top = 0;
    for (int i = 0; i < n; ++i) {
        DocumentWindow *doc = docs[i];
        // Each bottom is a rounded share of the height, so the last band ends exactly at the
        // bottom: 100 pixels and 3 windows give bottoms 33, 66 and 100, so the heights are 33, 33
        // and 34.
        const int bottom = area.height() * (i + 1) / n;
        // A maximized or minimized window is put back to normal first, so the geometry set next
        // applies.
        if (doc->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
            doc->showNormal();
        doc->setGeometry(0, top, area.width(), bottom - top);
        top = bottom;
    }
}

bool MainWindow::isTabbedView() const
{
    return m_mdi->viewMode() == QMdiArea::TabbedView;
}

QTabBar *MainWindow::documentTabs() const
{
    return isTabbedView() ? m_mdi->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void MainWindow::setTabbedView(bool tabs)
{
    // The check marks are set even when the mode is unchanged, so the menu always matches the
    // requested mode.
    action(QStringLiteral("mnuwindows"))->setChecked(!tabs);
    action(QStringLiteral("mnutabs"))->setChecked(tabs);
    if (tabs == isTabbedView())
        return;
    // These options are set before the switch, so the tab bar that appears can already close and
    // move tabs.
    m_mdi->setTabsClosable(true);
    m_mdi->setTabsMovable(true);
    m_mdi->setDocumentMode(true);
    // updateTabs returns early without a tab bar, so without this reset the tab-mode caption would
    // keep the active document's name.
    if (!tabs)
        setWindowTitle(kMainCaption); // the windows put theirs after it again
    m_mdi->setViewMode(tabs ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (QTabBar *bar = documentTabs()) {
        bar->setObjectName(QStringLiteral("documentTabs"));
        bar->setElideMode(Qt::ElideMiddle);
        bar->setExpanding(false);
    } else if (DocumentWindow *doc = ActiveDocument()) {
        doc->showMaximized(); // back to windows as they start: the active one filling the area
    }
    updateTabs();
    updateMenus();
}

void MainWindow::updateTabs()
{
    QTabBar *bar = documentTabs();
    if (!bar)
        return;
    // A maximized window puts its title after the frame's; tabs say the same.
    const DocumentWindow *active = ActiveDocument();
    const QString title = active ? kMainCaption + QStringLiteral(" - [") + active->windowTitle() + u']' : kMainCaption;
    if (windowTitle() != title)
        setWindowTitle(title);
    // The area keeps its windows in the tabs' order, moved tabs included.
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // Tab i is paired with the i-th window in creation order, and the loop stops at the shorter
    // list.
    for (int i = 0; i < bar->count() && i < windows.size(); ++i) {
        auto *doc = qobject_cast<DocumentWindow *>(windows[i]);
        if (!doc)
            continue;
        // A named document shows only its file name, so C:/site/index.htm becomes index.htm, while
        // the full caption goes to the tool tip.
        QString name = doc->caption() == DocumentWindow::kUntitled ? doc->caption() : QFileInfo(doc->caption()).fileName();
        if (doc->isMarkedChanged())
            name += DocumentWindow::kChangedMark;
        // A lone & would be read as a mnemonic marker and hidden, so it is doubled to show
        // literally.
        name.replace(u'&', QStringLiteral("&&"));
        if (bar->tabText(i) != name)
            bar->setTabText(i, name);
        if (bar->tabToolTip(i) != doc->caption())
            bar->setTabToolTip(i, doc->caption());
    }
}

void MainWindow::fillWindowList()
{
    QMenu *windowMenu = menu(QStringLiteral("mnuview"));
    // The previous run's separator and entries are removed and deleted, so entries never pile up.
    for (QAction *a : std::as_const(m_windowList)) {
        windowMenu->removeAction(a);
        delete a;
    }
    m_windowList.clear();
    const QList<DocumentWindow *> docs = openDocuments();
    if (docs.isEmpty())
        return;
    m_windowList << windowMenu->addSeparator();
    DocumentWindow *active = ActiveDocument();
    int n = 0;
    for (DocumentWindow *doc : docs) {
        QString caption = doc->windowTitle(); // the caption, with the changed mark
        caption.replace(u'&', QStringLiteral("&&"));
        // n is tested before it is incremented, so entries 1 to 9 get &1 to &9 accelerators and
        // the tenth reads "10 caption".
        QAction *a = windowMenu->addAction(n < 9 ? QStringLiteral("&%1 %2").arg(++n).arg(caption)
                                                 : QStringLiteral("%1 %2").arg(++n).arg(caption));
        a->setCheckable(true);
        a->setChecked(doc == active);
        // The QPointer lets the handler skip a window deleted after the menu was built. A window
        // that still exists but is closed is skipped too.
        QPointer<DocumentWindow> target = doc;
        connect(a, &QAction::triggered, this, [this, target] {
            if (target && !target->isClosed())
                m_mdi->setActiveSubWindow(target);
        });
        m_windowList << a;
    }
}

} // namespace tavro
