/*
 * Builds the program's main frame: the menus come from a static table, two tool bars sit over an
 * MDI area of document windows, and a status panel sits below. Each menu action runs runCommand
 * with its object name, which looks the name up in a handler map that this class and wireFeatures
 * fill. Closing goes through closeEvent: it snapshots the session, closes the documents one at a
 * time, saves the settings and the session, then ends the application. m_closing marks that
 * closing has finished, so a later close, session request or the destructor neither prompts nor
 * repeats the work.
 */
#include "MainWindow.h"

#include "workspace/Application.h"
#include "app/FeatureWiring.h"
#include "app/LastSession.h"
#include "app/MenuTable.h"
#include "app/StartUp.h"
#include "app/StatusPanel.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "documents/Recovery.h"
#include "tags/Insertion.h"
#include "workspace/Settings.h"
#include "workspace/SettingsKeys.h"
#include "tags/ToolSurfaces.h"
#include "tags/ToolViews.h"
#include "preview/Preview.h"
#include "platform/PaletteColours.h"
#include "platform/TextEditor.h"
#include "platform/Twips.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <algorithm>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QMimeData>
#include <QEvent>
#include <QFileInfo>
#include <QTabBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavro {


MainWindow *MainWindow::of(const Application &app)
{
    // This is null when the application's workspace is not a MainWindow, including when it has
    // none yet.
    return dynamic_cast<MainWindow *>(app.workspace());
}

MainWindow::MainWindow(Application &app)
    : m_app(app)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(kMainCaption);
    setWindowIcon(QIcon(QStringLiteral(":/icons/tavro32.svg")));
    setAcceptDrops(true);

    // The two toolbar panels sit above the document area and stretch with the window; buttons
    // beyond its width are cut off.
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tools = std::make_unique<ToolViews>(m_app, *this, central);
    // Tool bar 1 is added first, so it sits above tool bar 0.
    for (int index : {1, 0})
        column->addWidget(m_tools->toolBar(index));
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    // Dark grey behind the documents; darker than the window on a dark theme.
    PaletteColours::follow(m_mdi, [this] {
        const QColor window = m_mdi->palette().color(QPalette::Window);
        // darker(150) divides the window colour's brightness by 1.5. On a light theme the
        // background is a fixed mid grey.
        m_mdi->setBackground(PaletteColours::isDark(window) ? window.darker(150) : QColor(0x80, 0x80, 0x80));
    });
    column->addWidget(m_mdi, 1);
    setCentralWidget(central);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::onSubWindowActivated);
    // The viewport filter lets eventFilter see double-clicks on the empty area.
    m_mdi->viewport()->installEventFilter(this);
    // When the desktop session ends, the end is refused (cancel) if endSession will not close, for
    // example when there is unsaved text and no dialog is allowed. Otherwise the session manager
    // is released.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &session) {
        if (!endSession([&session] { return session.allowsInteraction(); }))
            session.cancel();
        else
            session.release();
    });

    m_temptext = new QPlainTextEdit(this);
    m_temptext->setObjectName(QStringLiteral("temptext"));
    m_temptext->hide();
    QFont initial(QStringLiteral("Arial"));
    initial.setPointSizeF(9.75);
    m_temptext->setFont(initial);

    // The menus must exist before the handlers and the lookups below, because action() returns
    // null for any name it has not yet created.
    createMenus();
    createStatusBar();
    connectHandlers();

    // The group is exclusive, so checking one view unchecks the other.
    auto *views = new QActionGroup(this); // windows or tabs, one of the two
    views->addAction(action(QStringLiteral("mnuwindows")));
    views->addAction(action(QStringLiteral("mnutabs")));
    action(QStringLiteral("mnuwindows"))->setChecked(true);

    // Tag, Tools and Format wait for the first document.
    for (const char *name : {"mnutag", "mnutools", "mnufx"})
        action(QString::fromLatin1(name))->setVisible(false);
}

MainWindow::~MainWindow()
{
    // Closing is over; document windows must not prompt while Qt tears them down.
    m_closing = true;
    for (DocumentWindow *doc : openDocuments())
        doc->discard();
    // QPointer gives null for a window already deleted, and deleting null does nothing.
    for (const QPointer<QWidget> &window : std::as_const(m_adopted))
        delete window.data();
}

void MainWindow::createMenus()
{
    // Rows are handled in table order: a parent menu must come before its children, or m_menus has
    // no entry for it. Items and separators need a parent.
    for (int i = 0; i < kMenuTableSize; ++i) {
        const MenuRow &row = kMenuTable[i];
        const QString name = QString::fromLatin1(row.name);
        QMenu *parentMenu = row.parent ? m_menus.value(QString::fromLatin1(row.parent)) : nullptr;
        QAction *act = nullptr;
        switch (row.kind) {
        case MenuRow::Menu: {
            QMenu *m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(row.caption))
                                  : menuBar()->addMenu(QString::fromUtf8(row.caption));
            m->setObjectName(name);
            m_menus.insert(name, m);
            act = m->menuAction();
            connect(m, &QMenu::aboutToShow, this, [this, name] { onMenuAboutToShow(name); });
            break;
        }
        case MenuRow::Item:
            act = parentMenu->addAction(QString::fromUtf8(row.caption));
            if (row.shortcut) {
                QList<QKeySequence> keys;
                // Alternative shortcuts are separated by '|'. For example, "Ctrl+Y|Ctrl+Shift+Z"
                // gives two key sequences for the same action.
                for (const QString &k : QString::fromLatin1(row.shortcut).split(u'|'))
                    keys << QKeySequence(k);
                act->setShortcuts(keys);
            }
            // The handler is looked up by name each time the action fires, so handlers can be
            // registered, or replaced, after the menus are built.
            connect(act, &QAction::triggered, this, [this, name] { runCommand(name); });
            break;
        case MenuRow::Separator:
            act = parentMenu->addSeparator();
            break;
        }
        // Flags are applied to every kind of row, including separators and submenu actions.
        act->setObjectName(name);
        act->setCheckable(row.flags & Checkable);
        act->setVisible(!(row.flags & Hidden));
        act->setEnabled(!(row.flags & Disabled));
        m_actions.insert(name, act);
    }
}

void MainWindow::createStatusBar()
{
    m_status = new StatusPanel(this);
    setStatusBar(m_status);
    m_status->hide();
    // Text the status panel asks to insert goes in through the same InsertText path as other
    // insertions.
    connect(m_status, &StatusPanel::insertRequested, this, [this](const QString &text) { InsertText(m_app, text); });
}

void MainWindow::connectHandlers()
{
    setMenuHandler(QStringLiteral("mnuexit"), [this] { close(); });
    setMenuHandler(QStringLiteral("mnustt"), [this] {
        // The tick follows the panel, whatever the click did to it.
        const bool show = m_status->isHidden();
        m_status->setVisible(show);
        action(QStringLiteral("mnustt"))->setChecked(show);
    });
    setMenuHandler(QStringLiteral("mnuwwr"), [this] { toggleWordWrap(); });
    m_tools->registerMenuCommands();
    setMenuHandler(QStringLiteral("mnuca"), [this] {
        // Clears any cancel left over from an earlier close, so closeAllDocuments stops only on a
        // cancel made during this run.
        m_app.CloseCancelled = 0;
        closeAllDocuments();
    });
    setMenuHandler(QStringLiteral("mnucasca"), [this] {
        if (!isTabbedView())
            m_mdi->cascadeSubWindows();
    });
    setMenuHandler(QStringLiteral("mnutileh"), [this] {
        if (!isTabbedView())
            tileHorizontally();
    });
    for (const bool tabs : {false, true}) {
        // Both view commands also store the choice under DocumentView, as "Tabs" or "Windows".
        setMenuHandler(QString::fromLatin1(tabs ? "mnutabs" : "mnuwindows"), [this, tabs] {
            setTabbedView(tabs);
            m_app.settings().WriteSetting(SettingsKeys::DocumentView,
                                          tabs ? QStringLiteral("Tabs") : QStringLiteral("Windows"));
        });
    }
    // Feature commands are wired last; they can use the menus, status panel and tool views built
    // above.
    wireFeatures(m_app, *this);
}

void MainWindow::setMenuHandler(const QString &name, std::function<void()> handler)
{
    m_handlers.insert(name, std::move(handler));
}

QAction *MainWindow::action(const QString &name) const
{
    return m_actions.value(name);
}

QMenu *MainWindow::menu(const QString &name) const
{
    return m_menus.value(name);
}

DocumentWindow *MainWindow::ActiveDocument() const
{
    // currentSubWindow() stays valid while the frame itself is not the active window.
    if (auto *doc = qobject_cast<DocumentWindow *>(m_mdi->currentSubWindow()); doc && !doc->isClosed())
        return doc;
    const QList<DocumentWindow *> open = openDocuments();
    // Otherwise the fallback is the most recently added open document in the application's list,
    // or null when none is open.
    return open.isEmpty() ? nullptr : open.constLast();
}

TextEditor *MainWindow::activeEditor() const
{
    DocumentWindow *doc = ActiveDocument();
    return doc ? doc->editor() : nullptr;
}

bool MainWindow::isProgramWindow(const QWidget *window) const
{
    // The window counts only if it is this frame or the tool box's window.
    return window && (window == this || window == static_cast<const QWidget *>(m_tools->toolBoxWindow()));
}

QList<DocumentWindow *> MainWindow::openDocuments() const
{
    QList<DocumentWindow *> open;
    // Deleted documents (null QPointer) and closed ones are both left out.
    for (const QPointer<DocumentWindow> &doc : m_app.Documents)
        if (doc && !doc->isClosed())
            open.append(doc.data());
    return open;
}

void MainWindow::onJournalTrouble(const QString &message, bool unprotected)
{
    // A trouble that leaves a document unprotected gets a message box; any other is only shown in
    // the status panel.
    if (unprotected)
        m_app.messages().ask(message, MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
    else
        setInfo(message);
}

void MainWindow::setInfo(const QString &text)
{
    m_status->setInfo(text);
}

void MainWindow::paintInfo()
{
    m_status->infoLabel()->repaint();
}

void MainWindow::setStatusField(StatusField field, const QString &text)
{
    // Any field other than Line, Bytes or Column writes to the live label.
    QLabel *label = field == StatusField::Line     ? m_status->lineLabel()
                    : field == StatusField::Bytes  ? m_status->byteLabel()
                    : field == StatusField::Column ? m_status->columnLabel()
                                                   : m_status->liveLabel();
    if (label->text() != text)
        label->setText(text);
    // The live label is visible only while it has text.
    if (field == StatusField::Live)
        label->setVisible(!text.isEmpty());
}

QString MainWindow::info() const
{
    return m_status->info();
}

void MainWindow::DisableToolBox()
{
    m_tools->setToolBoxCovered(true);
}

void MainWindow::EnableToolBox()
{
    m_tools->setToolBoxCovered(false);
}

void MainWindow::keepToolBoxUsable(QWidget *dialog)
{
    m_tools->setToolBoxOwner(dialog);
}

void MainWindow::runCommand(const QString &name)
{
    // A name with no handler, or an empty handler, does nothing.
    if (const auto handler = m_handlers.value(name))
        handler();
}

void MainWindow::focusActiveDocument(bool activate)
{
    // Under a window manager another window of ours (the tool box, a dialog just closed) may still
    // be the active one; the editor only gets the keys once the main window is active again.
    if (activate && isVisible() && !isActiveWindow())
        activateWindow();
    DocumentWindow *doc = ActiveDocument();
    if (!doc)
        return;
    // The sub-window is switched only when it differs, which avoids an extra activation and the
    // menu refresh that follows it.
    if (m_mdi->activeSubWindow() != doc)
        m_mdi->setActiveSubWindow(doc);
    doc->editor()->setFocus();
}

QList<QKeySequence> MainWindow::menuShortcuts() const
{
    QList<QKeySequence> keys;
    // The shortcuts of every action, including hidden and disabled ones, are gathered here.
    for (const QAction *a : m_actions)
        keys += a->shortcuts();
    return keys;
}

void MainWindow::activateDocument(DocumentWindow *doc)
{
    m_mdi->setActiveSubWindow(doc);
}

// The window is added to the application's list before the recovery journal watches it, and shown
// and activated before its font and focus are set. Creating the first document also reveals the
// menus hidden at start-up.
DocumentWindow *MainWindow::NewDocumentWindow()
{
    auto *doc = new DocumentWindow(m_app, *this);
    m_app.Documents.emplace_back(doc);
    if (m_app.recovery) {
        // UniqueConnection keeps one connection to the journal however many documents are created.
        connect(m_app.recovery, &RecoveryJournal::trouble, this, &MainWindow::onJournalTrouble, Qt::UniqueConnection);
        m_app.recovery->watch(doc);
    }
    m_mdi->addSubWindow(doc);
    // The area puts the window's title in its tab after this, on every change of it.
    connect(doc, &QWidget::windowTitleChanged, this, &MainWindow::updateTabs);
    doc->showMaximized();
    m_mdi->setActiveSubWindow(doc);
    doc->copyWindowFont();
    for (const char *name : {"mnutag", "mnutools", "mnufx", "mnuview", "mnuedit"})
        action(QString::fromLatin1(name))->setVisible(true);
    doc->editor()->setFocus();
    return doc;
}

// Already closing counts as done. Unsaved text without permission to ask refuses the end.
// Otherwise close() runs, and the result is m_closing, which closeEvent sets only after every
// document has closed.
bool MainWindow::endSession(const std::function<bool()> &mayAsk)
{
    if (m_closing)
        return true;
    const QList<DocumentWindow *> docs = openDocuments();
    const bool unsaved = std::any_of(docs.begin(), docs.end(),
                                     [](DocumentWindow *d) { return d->savedState() == DocumentWindow::kUnsaved; });
    if (unsaved && !mayAsk())
        return false; // typed text is never dropped unasked
    close();
    return m_closing;
}

bool MainWindow::closeAllDocuments()
{
    // Each pass closes the active document. ActiveDocument skips closed windows, so the loop ends
    // once none are left open.
    while (DocumentWindow *doc = ActiveDocument()) {
        doc->close();
        if (m_app.CloseCancelled == 1)
            return false;
        // A window that is still open here means the close failed without an explicit cancel.
        if (!doc->isClosed()) {
            // The window refused to close without a cancel (its save failed): stop as for a cancel.
            m_app.CloseCancelled = 1;
            return false;
        }
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // The cancel flag is reset here because a close from the window frame does not pass through
    // the mnuca handler.
    m_app.CloseCancelled = 0;
    const LastSession session = LastSession::of(*this); // taken before the documents close
    // If a document stays open, the whole close is refused and nothing is saved.
    if (!closeAllDocuments()) {
        event->ignore();
        return;
    }
    m_closing = true;
    // Settings are saved before the session is kept, and the application ends only after the event
    // has been accepted.
    m_app.help().quit();
    SaveSettingsAtExit(m_app, *this);
    KeepLastSession(m_app, session);
    event->accept();
    m_app.end();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    rememberPlacement();
    m_status->fitTo(width());
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    rememberPlacement();
}

void MainWindow::rememberPlacement()
{
    // The geometry is stored only in the normal state, so normalPlacement can return the last
    // normal size and position while the window is maximised, minimised or full screen.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        m_normalPlacement = QRect(pos(), size());
}

QRect MainWindow::normalPlacement() const
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return m_normalPlacement.isValid() ? m_normalPlacement : QRect(pos(), size());
    return QRect(pos(), size());
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_mdi->viewport()) {
        // Only the empty background: a double-click a document window left unhandled comes here too.
        const auto *click = static_cast<QMouseEvent *>(event);
        // childAt is null only over the bare background. The event is still passed on either way.
        if (click->button() == Qt::LeftButton && !m_mdi->viewport()->childAt(click->position().toPoint()))
            runCommand(QStringLiteral("mnubrw"));
    }
    return QMainWindow::eventFilter(watched, event);
}

QIcon MainWindow::launchIcon() const
{
    // With no icon set, the Preview default is used.
    return m_launchIcon.isNull() ? defaultLaunchIcon() : m_launchIcon;
}

void MainWindow::setLaunchIcon(const QIcon &icon)
{
    m_launchIcon = icon;
    m_tools->showLaunchIcon(launchIcon());
}

QIcon MainWindow::defaultLaunchIcon()
{
    return Preview::defaultLaunchIcon();
}

void MainWindow::onMenuAboutToShow(const QString &menuName)
{
    // File, Edit and View refresh their enabled states when they open. Edit and mnuprf refresh the
    // browser menu through whatever handler is registered for that name.
    if (menuName == u"mnufile" || menuName == u"mnuedit" || menuName == u"mnuview")
        updateMenus();
    if (menuName == u"mnuedit" || menuName == u"mnuprf")
        runCommand(QStringLiteral("RefreshBrowserMenu"));
    if (menuName == u"mnuview")
        fillWindowList();
    if (menuName == u"pumnu")
        updatePopup();
}

void MainWindow::updateMenus()
{
    DocumentWindow *doc = ActiveDocument();
    const bool open = doc != nullptr;
    for (const char *name : {"mnuprevvv", "mnulive", "mnuisf", "mnusave", "mnusaveas", "mnuclos", "mnuprint", "mnuundel",
                             "mnuredo", "mnusa", "mnucut", "mnucopy", "mnupaste", "mnudelete", "mnucasca", "mnuca",
                             "mnutileh", "mnumatch", "mnuselelem", "mnunextproblem", "mnucts"})
        action(QString::fromLatin1(name))->setEnabled(open);
    action(QStringLiteral("mnugotoline"))->setEnabled(open);
    // This loop runs after the one above, so its result overrides what that loop set for these two
    // items.
    for (const char *name : {"mnucasca", "mnutileh"}) // tabs are neither cascaded nor tiled
        action(QString::fromLatin1(name))->setEnabled(open && !isTabbedView());
    action(QStringLiteral("mnurevert"))
        ->setEnabled(open && doc->caption() != DocumentWindow::kUntitled && doc->savedState() == DocumentWindow::kUnsaved);
}

void MainWindow::updatePopup()
{
    DocumentWindow *doc = ActiveDocument();
    const bool selection = doc && doc->editor()->selLength() > 0;
    for (const char *name : {"pucut", "pucopy", "pudelete"})
        action(QString::fromLatin1(name))->setEnabled(selection);
    // Paste is left enabled without checking the clipboard.
    action(QStringLiteral("pupaste"))->setEnabled(true);
    action(QStringLiteral("puundo"))->setEnabled(doc && doc->editor()->document()->isUndoAvailable());
    action(QStringLiteral("puredo"))->setEnabled(doc && doc->editor()->document()->isRedoAvailable());
}

void MainWindow::toggleWordWrap()
{
    // The click has already flipped the tick: act on its new state. Other documents follow the
    // tick when they are next resized or activated.
    DocumentWindow *doc = ActiveDocument();
    if (!doc)
        return;
    if (action(QStringLiteral("mnuwwr"))->isChecked())
        doc->editor()->setRightMargin(static_cast<int>(Twips::fromPixels(m_mdi->width()) - 200));
    else
        doc->editor()->setRightMargin(999999);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags without URLs are refused, so only file drops are accepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl &url : urls) {
        // URLs that are not local files are ignored without a message.
        if (url.isLocalFile())
            OpenDocumentFile(m_app, *this, url.toLocalFile());
    }
    event->acceptProposedAction();
}

void MainWindow::openHandedOver(const QStringList &files)
{
    // Hand-overs come only once start-up is done; a window hidden since comes back for them.
    if (!isVisible())
        show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    for (const QString &file : files)
        OpenDocumentFile(m_app, *this, file);
}

void MainWindow::onSubWindowActivated()
{
    // The menus and tabs are refreshed on every switch, even when no document is active, before
    // the new document's own onActivate runs.
    updateMenus();
    updateTabs();
    if (auto *doc = qobject_cast<DocumentWindow *>(m_mdi->activeSubWindow()))
        doc->onActivate();
}

} // namespace tavro
