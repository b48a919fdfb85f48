#include "HelpWindows.h"

#include "workspace/Application.h"
#include "workspace/DialogFrame.h"
#include "help/AboutBox.h"
#include "help/HintsDialog.h"
#include "help/TagReferenceDialog.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace tavro::HelpWindows {

namespace {

class OtherWindowWatch : public QObject
{
public:
    explicit OtherWindowWatch(DialogFrame &dialog) : QObject(&dialog), m_dialog(&dialog), m_watched(&dialog)
    {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Which window took over is only known once the window system has said so. Compared as
        // a plain object: events still come while the dialog is being destroyed.
        if (watched == m_watched && event->type() == QEvent::ActivationChange)
            QTimer::singleShot(0, this, &OtherWindowWatch::check);
        return false;
    }

private:
    void check()
    {
        DialogFrame *d = m_dialog; // alive: this watch is its child
        if (d->isFinished() || !d->isVisible() || d->isActiveWindow())
            return;
        if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != d)
            return;
        // Another program, the main window, the tool box or another dialog: the frame's own rule
        // decides those.
        const QPointer<QWidget> now = QApplication::activeWindow();
        if (!now || d->workspace().isProgramWindow(now) || qobject_cast<DialogFrame *>(now))
            return;
        d->reject();
        // Closing hands the keys back to the main window; the window that took over keeps them.
        if (now) {
            now->raise();
            now->activateWindow();
        }
    }

    DialogFrame *m_dialog;
    const QObject *m_watched;
};

} // namespace

void registerMenuCommands(Application &app, Workspace &main)
{
    main.setMenuHandler(QStringLiteral("mnutagqr"), [&app, &main] { DialogFrame::open<TagReferenceDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnutug"), [&app, &main] { DialogFrame::open<HintsDialog>(app, main); });
    main.setMenuHandler(QStringLiteral("mnuaboot"), [&app, &main] { DialogFrame::open<AboutBox>(app, main); });
}

void closeWhenOtherWindowTakesOver(DialogFrame &dialog)
{
    new OtherWindowWatch(dialog);
}

} // namespace tavro::HelpWindows
