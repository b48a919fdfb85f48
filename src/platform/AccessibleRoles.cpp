#include "AccessibleRoles.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace tavro {

namespace {
constexpr const char *kRoleProperty = "tavroAccessibleRole";

/// A push button that acts as another kind (a pair of buttons of which one is down is a radio
/// pair): the role asked for, with the button's name, its checked state and its press action.
class ButtonInRole : public QAccessibleWidget
{
public:
    ButtonInRole(QAbstractButton *button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = button()->text().remove(u'&');
        return s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && button()->isEnabled())
            button()->click();
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *ownRole(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QAccessible::Role role = AccessibleRoles::of(widget);
    if (role == QAccessible::NoRole)
        return nullptr;
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return new ButtonInRole(button, role);
    return new QAccessibleWidget(widget, role);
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
    // A view of the widget made before (a Qt widget makes one as its text is set, while a screen
    // reader listens) would keep the old role: it is dropped, and the next one asked for has this.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QAccessible::Role AccessibleRoles::of(const QWidget *widget)
{
    const QVariant role = widget->property(kRoleProperty);
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : QAccessible::NoRole;
}

} // namespace tavro
