#include "DialogFrame.h"

#include "workspace/Application.h"
#include "platform/HelpEngine.h"
#include "platform/NumberText.h"
#include "platform/Twips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>

namespace tavro {

namespace {
Qt::WindowFlags frameFlags(bool sizable)
{
    // CustomizeWindowHint makes the window manager take exactly these boxes: a title and a close
    // box, never minimise or maximise.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (!sizable)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    return flags;
}
} // namespace

DialogFrame::DialogFrame(Application &app, Workspace &workspace, const QString &objectName, const QString &caption,
                         Frame frame)
    : QDialog(workspace.dialogParent(), frameFlags(frame.sizable)), m_app(app), m_workspace(workspace), m_frame(frame)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(frame.sizable);
}

DialogFrame::~DialogFrame() = default;

DialogFrame *DialogFrame::findOpen(Workspace &workspace, const QString &objectName)
{
    for (DialogFrame *d : workspace.dialogParent()->findChildren<DialogFrame *>(objectName, Qt::FindDirectChildrenOnly))
        if (d->m_opened && !d->m_finished)
            return d;
    return nullptr;
}

bool DialogFrame::anyOpen(Workspace &workspace)
{
    for (DialogFrame *d : workspace.dialogParent()->findChildren<DialogFrame *>(QString(), Qt::FindDirectChildrenOnly))
        if (d->m_opened && !d->m_finished)
            return true;
    return false;
}

bool DialogFrame::openFrame()
{
    if (!prepare()) {
        m_finished = true;
        deleteLater();
        return false;
    }
    // The layout decides the size before the dialog is placed, so centring uses the real size.
    if (layout())
        layout()->activate();
    if (!m_frame.sizable && minimumSize() != maximumSize())
        setFixedSize(sizeHint().expandedTo(minimumSize()));
    else
        resize(size().expandedTo(minimumSizeHint()));
    place();
    if (m_frame.coversToolBox)
        m_workspace.DisableToolBox();
    if (m_frame.modality == Modality::BlocksMain)
        setWindowModality(Qt::WindowModal);
    nameComboEditors();
    m_opened = true;
    show();
    if (!m_frame.coversToolBox && m_frame.modality == Modality::BlocksMain)
        m_workspace.keepToolBoxUsable(this);
    raise();
    activateWindow();
    opened();
    return true;
}

void DialogFrame::nameComboEditors()
{
    // An editable combo box takes its name from its label, but the keys go to the line edit
    // inside it, which a screen reader would then read without a name: it gets the box's.
    for (QComboBox *box : findChildren<QComboBox *>())
        if (QLineEdit *edit = box->lineEdit(); edit && edit->accessibleName().isEmpty())
            if (QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(box))
                edit->setAccessibleName(spoken->text(QAccessible::Name));
}

void DialogFrame::place()
{
    switch (m_frame.placement) {
    case Placement::CentredOnMain: {
        const QRect main = m_workspace.dialogParent()->geometry();
        move(main.left() + main.width() / 2 - width() / 2, main.top() + main.height() / 2 - height() / 2);
        break;
    }
    case Placement::CentredOnScreen: {
        const QWidget *owner = m_workspace.dialogParent();
        const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
        break;
    }
    case Placement::Stored: {
        Settings &s = m_app.settings();
        const int top = m_frame.topKey ? Twips::toPixels(NumberText::numericValue(s.ReadSetting(*m_frame.topKey))) : 0;
        const int left = m_frame.leftKey ? Twips::toPixels(NumberText::numericValue(s.ReadSetting(*m_frame.leftKey))) : 0;
        move(left, top);
        // A position stored on a screen that is gone would leave the dialog out of sight.
        if (!QGuiApplication::screenAt(QPoint(left, top)) && !QGuiApplication::screens().isEmpty()) {
            if (const QScreen *primary = QGuiApplication::primaryScreen())
                move(primary->availableGeometry().topLeft());
        }
        break;
    }
    }
}

void DialogFrame::bringForward()
{
    show();
    raise();
    activateWindow();
}

QLayout *DialogFrame::okCancelRow(const char *okName, const char *cancelName)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QString::fromLatin1(okName));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QString::fromLatin1(cancelName));
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &DialogFrame::accept);
    connect(cancel, &QPushButton::clicked, this, &DialogFrame::reject);
    return row;
}

void DialogFrame::setHelp(QAbstractButton *button, const QString &keyword)
{
    m_helpKeyword = keyword;
    // A "?" is not a name a screen reader can say.
    if (button && button->accessibleName().isEmpty())
        button->setAccessibleName(QStringLiteral("Help"));
    if (button)
        connect(button, &QAbstractButton::clicked, this, [this] { m_app.help().showKeyword(m_helpKeyword); });
}

void DialogFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && !m_helpKeyword.isEmpty()) {
        m_app.help().showKeyword(m_helpKeyword);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event); // Esc rejects
}

void DialogFrame::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_frame.closesWhenLeft || !m_opened || m_finished)
        return;
    if (isActiveWindow())
        return;
    // Which window took over is only known once the window system has said so.
    QTimer::singleShot(0, this, &DialogFrame::closeIfLeft);
}

void DialogFrame::closeIfLeft()
{
    if (m_finished || !isVisible() || isActiveWindow())
        return;
    // Our own message boxes, common dialogs and help windows leave the dialog up.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this)
        return;
    QWidget *now = QApplication::activeWindow();
    const bool programWindow = m_workspace.isProgramWindow(now) || qobject_cast<DialogFrame *>(now);
    if (now && !programWindow)
        return; // a help window, say
    if (!now && m_frame.staysForOtherPrograms)
        return;
    m_left = now == nullptr;
    reject();
}

void DialogFrame::done(int result)
{
    if (m_finished || !m_opened) {
        QDialog::done(result);
        return;
    }
    m_finished = true;
    closing(result);
    // The tool box goes back to the main window before this window goes away.
    if (!m_frame.coversToolBox && m_frame.modality == Modality::BlocksMain)
        m_workspace.keepToolBoxUsable(nullptr);
    if (m_frame.placement == Placement::Stored) {
        Settings &s = m_app.settings();
        if (m_frame.topKey)
            s.WriteSetting(*m_frame.topKey, NumberText::withSignPlace(Twips::fromPixels(y())));
        if (m_frame.leftKey)
            s.WriteSetting(*m_frame.leftKey, NumberText::withSignPlace(Twips::fromPixels(x())));
    }
    QDialog::done(result); // hides; the dialog is deleted later
    giveBack();
}

void DialogFrame::giveBack()
{
    // Another dialog still up (one opened from this one, or the one this was opened from) keeps
    // the program as it is; the tool box stays covered only if that one covers it too.
    DialogFrame *still = nullptr;
    bool stillCovers = false;
    for (DialogFrame *d : m_workspace.dialogParent()->findChildren<DialogFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (d != this && d->m_opened && !d->m_finished) {
            still = still ? still : d;
            stillCovers = stillCovers || d->m_frame.coversToolBox;
        }
    }
    if (still) {
        if (m_frame.coversToolBox && !stillCovers)
            m_workspace.EnableToolBox();
        still->bringForward();
        return;
    }
    if (m_frame.coversToolBox)
        m_workspace.EnableToolBox();
    QWidget *owner = m_workspace.dialogParent();
    owner->setEnabled(true);
    owner->show();
    // The user went to another program: the editor gets the focus back without the program
    // taking the screen from that one.
    m_workspace.focusActiveDocument(!m_left);
}

} // namespace tavro
