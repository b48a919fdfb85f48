#pragma once

#include "workspace/Workspace.h"

#include <QHash>
#include <QKeySequence>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTabBar;
class QTimer;

namespace tavro {

class Application;
class DocumentWindow;
class StatusPanel;
class ToolViews;

/// The frame window `MDIForm1`: menus, the document area, the status bar and the window-font holder.
/// It is the workspace features talk to.
class MainWindow : public QMainWindow, public Workspace
{
    Q_OBJECT

public:
    explicit MainWindow(Application &app);
    /// The application's main window, once start-up has made it.
    static MainWindow *of(const Application &app);
    ~MainWindow() override;

    Application &app() override { return m_app; }
    QWidget *dialogParent() override { return this; }
    bool isProgramWindow(const QWidget *window) const override;

    /// The menu item or menu with this object name (menus answer with their menu action).
    QAction *action(const QString &name) const override;
    QMenu *menu(const QString &name) const;

    QMdiArea *mdiArea() const { return m_mdi; }
    /// The document the commands act on, or none.
    DocumentWindow *ActiveDocument() const override;
    TextEditor *activeEditor() const override;
    /// Every open document window, oldest first.
    QList<DocumentWindow *> openDocuments() const override;

    /// The hidden control whose font is the window font.
    QPlainTextEdit *fontHolder() const override { return m_temptext; }

    StatusPanel *statusPanel() const { return m_status; }
    void setInfo(const QString &text) override;
    QString info() const override;
    void paintInfo() override;
    void setStatusField(StatusField field, const QString &text) override;

    /// The two tool bars and the floating tool box, and which of them shows.
    ToolViews &toolViews() const { return *m_tools; }
    /// The picture the preview launch buttons show: the program's own until a browser is chosen.
    QIcon launchIcon() const override;
    void setLaunchIcon(const QIcon &icon) override;
    static QIcon defaultLaunchIcon();

    /// Files another start of the program handed over: each opens as a document, and the window
    /// comes forward.
    void openHandedOver(const QStringList &files);

    /// The desktop session is ending (log-out): the same close-all run and save prompts as Exit.
    /// `mayAsk` is asked only when a document has unsaved changes, and says whether the user may
    /// be asked now. True when the program has closed; false asks the desktop not to end the
    /// session, as when the user cancels or cannot be asked about unsaved text.
    bool endSession(const std::function<bool()> &mayAsk);

    /// Closes the active document again and again until none is left or a save prompt is
    /// cancelled; false when it stopped on a cancel.
    bool closeAllDocuments();

    /// Activates the main window (unless `activate` is false) and puts the keyboard focus in the
    /// active document's text.
    void focusActiveDocument(bool activate = true) override;

    /// Every key sequence the menus claim; document windows give these up.
    QList<QKeySequence> menuShortcuts() const override;

    /// Arranges the document windows one above the other, each as wide as the area.
    void tileHorizontally();

    /// Documents as tabs (one closable, movable tab each, its path as the tab's tool tip) or as
    /// the windows cascade and tile arrange.
    void setTabbedView(bool tabs);
    bool isTabbedView() const;
    /// The tab bar while documents are tabs, else none.
    QTabBar *documentTabs() const;

    /// Makes a new empty document window, shows and activates it.
    DocumentWindow *NewDocumentWindow() override;
    void activateDocument(DocumentWindow *doc) override;

    /// A top-level window without a parent that must not outlive the main window.
    void adoptWindow(QWidget *window) { m_adopted.append(window); }

    /// The rectangle the window has when it is neither maximized nor minimized: the frame's
    /// position and the size of the inside.
    QRect normalPlacement() const;

    /// Enables and disables the File, Edit and Window items for whether a document is open.
    void updateMenus();

    /// While a dialog is up the tool box is covered and takes no input.
    void DisableToolBox() override;
    void EnableToolBox() override;
    void keepToolBoxUsable(QWidget *dialog) override;

    /// Runs the command registered under this name (a menu item's, or a dialog's of its own).
    void runCommand(const QString &name) override;

    /// Handlers for menu items, by object name; items without one do nothing yet.
    void setMenuHandler(const QString &name, std::function<void()> handler) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The frame's own caption; a maximized document's title follows it.
    static inline const QString kMainCaption = QStringLiteral(" TAVRO-32  ");

    void createMenus();
    void createStatusBar();
    void connectHandlers();
    void onMenuAboutToShow(const QString &menuName);
    void onSubWindowActivated();
    void fillWindowList();
    void updatePopup();
    /// Recovery journals cannot be written where they should be: the info panel says where they
    /// go instead; a message box says when they go nowhere.
    void onJournalTrouble(const QString &message, bool unprotected);
    void toggleWordWrap();
    /// Each tab names its document's file, with the changed mark, and shows the path as its tool tip.
    void updateTabs();

    Application &m_app;
    QMdiArea *m_mdi = nullptr;
    QPlainTextEdit *m_temptext = nullptr;
    StatusPanel *m_status = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, std::function<void()>> m_handlers;
    bool m_closing = false;
    QList<QPointer<QWidget>> m_adopted;
    QRect m_normalPlacement;
    QList<QAction *> m_windowList;
    std::unique_ptr<ToolViews> m_tools;
    QIcon m_launchIcon;

    void rememberPlacement();
};

} // namespace tavro
