#pragma once

#include "workspace/SettingsKeys.h"
#include "workspace/Workspace.h"

#include <QDialog>
#include <optional>

class QAbstractButton;
class QLayout;

namespace tavro {

class Application;
class Workspace;

/// The life every dialog of the program shares, written once. A dialog derives from this, adds
/// its controls, and is opened with `DialogFrame::open<Dialog>(...)`:
/// - the workspace's window owns it; it opens centred over that window, centred on the screen, or
///   at a position stored in the settings file (written back when it closes);
/// - while it is up the tool box is covered and, unless it is modeless, the main window takes no
///   input;
/// - closing it by any way (a button, Esc, the close box) uncovers the tool box, shows and
///   enables the main window, activates it and puts the keyboard focus in the active document;
/// - a fixed border without minimise and maximise boxes unless it is sizable;
/// - Esc cancels; the help button and F1 open the dialog's help keyword;
/// - one instance: opening a dialog that is already up brings that one forward.
class DialogFrame : public QDialog
{
    Q_OBJECT

public:
    enum class Placement { CentredOnMain, CentredOnScreen, Stored };
    enum class Modality { BlocksMain, Modeless };

    struct Frame
    {
        Placement placement = Placement::CentredOnMain;
        Modality modality = Modality::BlocksMain;
        bool sizable = false;
        /// Turning to the document, the tool box, another dialog or another program closes the
        /// dialog without its result (the program's own message boxes, common dialogs and help
        /// do not).
        bool closesWhenLeft = false;
        /// With closesWhenLeft: only the program's main window or tool box taking over closes it;
        /// a switch to another program leaves it up.
        bool staysForOtherPrograms = false;
        /// The tool box is covered while the dialog is up.
        bool coversToolBox = true;
        /// Where a Stored placement is read from and written to, in twips.
        std::optional<SettingsKeys::Key> topKey = std::nullopt;
        std::optional<SettingsKeys::Key> leftKey = std::nullopt;
    };

    DialogFrame(Application &app, Workspace &workspace, const QString &objectName, const QString &caption,
                Frame frame);
    ~DialogFrame() override;

    /// Opens a dialog of type D (whose object name is D::kObjectName), or brings forward the one
    /// that is already up. Returns the dialog shown, or nullptr when it closed again at once.
    template <class D, class... Args>
    static D *open(Application &app, Workspace &main, Args &&...args)
    {
        if (DialogFrame *up = findOpen(main, QString::fromLatin1(D::kObjectName))) {
            up->bringForward();
            return qobject_cast<D *>(up);
        }
        auto *dialog = new D(app, main, std::forward<Args>(args)...);
        return dialog->openFrame() ? dialog : nullptr;
    }

    /// The dialog with this object name that is up, or nullptr.
    static DialogFrame *findOpen(Workspace &workspace, const QString &objectName);
    /// True while any dialog of the program is up.
    static bool anyOpen(Workspace &workspace);

    bool isFinished() const { return m_finished; }
    /// The workspace the dialog belongs to.
    Workspace &workspace() { return m_workspace; }
    void bringForward();

    void done(int result) override;

protected:
    Application &app() { return m_app; }

    /// Runs before the dialog is shown; false closes it again at once, with nothing given back
    /// and nothing written.
    virtual bool prepare() { return true; }
    /// Runs once the dialog is visible: where the keyboard focus starts.
    virtual void opened() {}
    /// Runs once as the dialog closes, before it is hidden, whatever closed it.
    virtual void closing(int result) { Q_UNUSED(result); }

    /// A row with "&OK" (the default button, accepting) and "&Cancel" (rejecting) at its right,
    /// under the given object names.
    QLayout *okCancelRow(const char *okName, const char *cancelName);

    /// The help button and F1 open this keyword in the help engine.
    void setHelp(QAbstractButton *button, const QString &keyword);

    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void closeIfLeft();
    bool openFrame();
    void place();
    void nameComboEditors();
    void giveBack();

    Application &m_app;
    Workspace &m_workspace;
    Frame m_frame;
    QString m_helpKeyword;
    bool m_opened = false;
    bool m_left = false; // closed because the user turned to another program
    bool m_finished = false;
};

} // namespace tavro
