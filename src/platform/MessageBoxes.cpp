/*
 * Shows the program's message boxes with QMessageBox. Each call translates the interface's button
 * set, icon and chosen default into Qt's standard buttons and icon, runs the box modally until it
 * is answered, and translates the button pressed back into an Answer.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace tavro {

MessageBoxes::Answer QtMessageBoxes::ask(const QString &text, Buttons buttons, Icon icon, const QString &title,
                                         std::optional<Answer> defaultButton)
{
    QMessageBox::StandardButtons set;
    QMessageBox::StandardButton defaultStandard = QMessageBox::Ok;
    // Until a defaultButton overrides it below, the default is the set's first button: Ok for Ok
    // and OkCancel, Yes for YesNo and YesNoCancel.
    switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; defaultStandard = QMessageBox::Yes; break;
    case Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        defaultStandard = QMessageBox::Yes;
        break;
    }
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::None: break;
    case Icon::Information: qicon = QMessageBox::Information; break;
    case Icon::Question: qicon = QMessageBox::Question; break;
    case Icon::Exclamation: qicon = QMessageBox::Warning; break;
    case Icon::Critical: qicon = QMessageBox::Critical; break;
    }
    // An empty title falls back to kDefaultTitle. The box lives on the stack, so it is destroyed
    // when the answer is returned.
    QMessageBox box(qicon, title.isEmpty() ? QString::fromLatin1(kDefaultTitle) : title, text, set, m_parent);
    if (defaultButton) {
        switch (*defaultButton) {
        case Answer::Ok: defaultStandard = QMessageBox::Ok; break;
        case Answer::Cancel: defaultStandard = QMessageBox::Cancel; break;
        case Answer::Yes: defaultStandard = QMessageBox::Yes; break;
        case Answer::No: defaultStandard = QMessageBox::No; break;
        }
    }
    box.setDefaultButton(defaultStandard);
    // Any result other than Yes, No or Ok, including the Cancel button, is read as Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;
    }
}

void QtMessageBoxes::beep()
{
    QApplication::beep();
}

} // namespace tavro
