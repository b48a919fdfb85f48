#include "AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace tavro {

namespace {
constexpr const char *kRoleProperty = "tavroAccessibleRole";

QAccessibleInterface *ownRole(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QAccessible::Role role = AccessibleRoles::of(widget);
    return role == QAccessible::NoRole ? nullptr : new QAccessibleWidget(widget, role);
}
} // namespace

void AccessibleRoles::set(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(ownRole);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

QAccessible::Role AccessibleRoles::of(const QWidget *widget)
{
    const QVariant role = widget->property(kRoleProperty);
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : QAccessible::NoRole;
}

} // namespace tavro
