#pragma once

#include <QAccessible>

class QWidget;

namespace tavro {

/// What a screen reader is told about the program's own widgets. Qt's widgets say what they are
/// by themselves; a widget the program draws (a grid to drag a table's shape on, a drawing area)
/// or groups others in is a bare "client" to Qt. Such a widget is given its role here, and its
/// name and description with QWidget::setAccessibleName and setAccessibleDescription.
class AccessibleRoles
{
public:
    /// The role `widget` reports from now on.
    static void set(QWidget *widget, QAccessible::Role role);
    /// The role given with set(), or QAccessible::NoRole.
    static QAccessible::Role of(const QWidget *widget);
};

} // namespace tavro
