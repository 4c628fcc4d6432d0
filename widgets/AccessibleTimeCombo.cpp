#include "widgets/AccessibleTimeCombo.h"

#include "widgets/TimeCombo.h"

#include <QAbstractItemView>
#include <QLineEdit>

AccessibleTimeCombo::AccessibleTimeCombo(TimeCombo* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
}

TimeCombo* AccessibleTimeCombo::combo() const
{
    return static_cast<TimeCombo*>(widget());
}

QString AccessibleTimeCombo::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name:
        return combo()->accessibleName();
    case QAccessible::Value:
        return combo()->currentText();
    default:
        return QAccessibleWidget::text(kind);
    }
}

// The list, then the text part.
int AccessibleTimeCombo::childCount() const
{
    return 2;
}

QAccessibleInterface* AccessibleTimeCombo::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(combo()->view());
    if (index == 1)
        return QAccessible::queryAccessibleInterface(combo()->lineEdit());
    return nullptr;
}

int AccessibleTimeCombo::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->object() == combo()->view())
        return 0;
    if (child->object() == combo()->lineEdit())
        return 1;
    return -1;
}

// The field keeps the focus for its text part, which is what is being typed into.
QAccessibleInterface* AccessibleTimeCombo::focusChild() const
{
    return combo()->hasFocus() ? child(1) : nullptr;
}

QStringList AccessibleTimeCombo::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void AccessibleTimeCombo::doAction(const QString& action)
{
    if (action != showMenuAction() && action != pressAction())
        return;
    TimeCombo* field = combo();
    QMetaObject::invokeMethod(
        field,
        [field] {
            if (field->view()->isVisible())
                field->hidePopup();
            else
                field->showPopup();
        },
        Qt::QueuedConnection);
}
