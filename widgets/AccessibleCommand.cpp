#include "widgets/AccessibleCommand.h"

#include "widgets/AccessibleNames.h"
#include "widgets/CommandKeys.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"

namespace {

bool holdsControls(const QWidget* widget)
{
    return !widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

// A named picture is read out; an unnamed one, or a rectangle, is left out of what is read,
// except as the grouping of the controls it holds; so is a control marked hidden.
class AccessiblePicture final : public QAccessibleWidget
{
public:
    explicit AccessiblePicture(QWidget* widget)
        : QAccessibleWidget(widget, roleOf(widget))
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (role() == QAccessible::NoRole)
            state.invisible = true;
        return state;
    }

private:
    static QAccessible::Role roleOf(const QWidget* widget)
    {
        if (AccessibleNames::isHidden(widget))
            return QAccessible::NoRole;
        if (!widget->accessibleName().isEmpty())
            return QAccessible::Graphic;
        return holdsControls(widget) ? QAccessible::Grouping : QAccessible::NoRole;
    }
};

QAccessibleInterface* programAccessible(const QString&, QObject* object)
{
    if (auto* command = qobject_cast<PictureCommand*>(object))
        return new AccessibleCommand(command);
    if (qobject_cast<Picture*>(object) || qobject_cast<Shape*>(object))
        return new AccessiblePicture(static_cast<QWidget*>(object));
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && AccessibleNames::isHidden(widget))
        return new AccessiblePicture(widget);
    return nullptr;
}

} // namespace

AccessibleCommand::AccessibleCommand(PictureCommand* command)
    : QAccessibleWidget(command, QAccessible::Button)
{
}

QString AccessibleCommand::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name:
        return widget()->accessibleName();
    case QAccessible::Description: {
        // The hint the status line shows, or else the tooltip.
        const QString hint = widget()->accessibleDescription();
        return hint.isEmpty() ? widget()->toolTip() : hint;
    }
    case QAccessible::Accelerator:
        return CommandKeys::shownKeyOf(widget());
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State AccessibleCommand::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = false; // pictures never take the focus: their keys reach them
    return state;
}

QStringList AccessibleCommand::actionNames() const
{
    return {pressAction()};
}

QString AccessibleCommand::localizedActionDescription(const QString& action) const
{
    return action == pressAction() ? text(QAccessible::Description) : QString();
}

void AccessibleCommand::doAction(const QString& action)
{
    if (action == pressAction() && widget()->isEnabled())
        emit static_cast<PictureCommand*>(widget())->clicked();
}

QStringList AccessibleCommand::keyBindingsForAction(const QString& action) const
{
    const QString key = CommandKeys::shownKeyOf(widget());
    if (action != pressAction() || key.isEmpty())
        return {};
    return {key};
}

void AccessibleCommand::installFactory()
{
    QAccessible::installFactory(programAccessible);
}
