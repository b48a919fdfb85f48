#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace tavro {

MessageBoxes::Answer QtMessageBoxes::ask(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    QMessageBox::StandardButtons set;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: set = QMessageBox::Ok; break;
    case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; defaultButton = QMessageBox::Yes; break;
    case Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        defaultButton = QMessageBox::Yes;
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
    QMessageBox box(qicon, title.isEmpty() ? QString::fromLatin1(kDefaultTitle) : title, text, set, m_parent);
    box.setDefaultButton(defaultButton);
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
