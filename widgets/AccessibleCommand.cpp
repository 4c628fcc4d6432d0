#include "widgets/AccessibleCommand.h"

#include "widgets/AccessibleAnnouncement.h"
#include "widgets/AccessibleCalendarDays.h"
#include "widgets/AccessibleNames.h"
#include "widgets/AccessibleTimeCombo.h"
#include "widgets/Announcement.h"
#include "widgets/CommandKeys.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/TimeCombo.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QTableView>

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

// The program's own windows (Qt's boxes and dialogs keep their own interfaces): a frame or a
// dialog named by its caption, not a filler.
bool isProgramWindow(const QWidget* widget)
{
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !QString::fromLatin1(widget->metaObject()->className()).startsWith(u'Q');
}

// The grid of a calendar's days.
bool isCalendarDays(const QObject* object)
{
    return qobject_cast<const QTableView*>(object) &&
           object->objectName() == u"qt_calendar_calendarview" &&
           qobject_cast<const QCalendarWidget*>(object->parent());
}

QAccessibleInterface* programAccessible(const QString&, QObject* object)
{
    if (auto* command = qobject_cast<PictureCommand*>(object))
        return new AccessibleCommand(command, QAccessible::Button);
    if (auto* link = qobject_cast<LinkLabel*>(object))
        return new AccessibleCommand(link, QAccessible::Link);
    if (qobject_cast<Picture*>(object) || qobject_cast<Shape*>(object))
        return new AccessiblePicture(static_cast<QWidget*>(object));
    if (auto* announcement = qobject_cast<Announcement*>(object))
        return new AccessibleAnnouncement(announcement);
    if (auto* combo = qobject_cast<TimeCombo*>(object))
        return new AccessibleTimeCombo(combo);
    if (isCalendarDays(object))
        return new AccessibleCalendarDays(static_cast<QTableView*>(object));
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (AccessibleNames::isHidden(widget))
        return new AccessiblePicture(widget);
    if (isProgramWindow(widget))
        return new QAccessibleWidget(widget, qobject_cast<QDialog*>(widget) ? QAccessible::Dialog
                                                                            : QAccessible::Window);
    return nullptr;
}

} // namespace

AccessibleCommand::AccessibleCommand(Clickable* control, QAccessible::Role role)
    : QAccessibleWidget(control, role)
{
}

QString AccessibleCommand::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name: {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? static_cast<const QLabel*>(widget())->text() : name;
    }
    case QAccessible::Description: {
        // The hint the status line shows, with the command's key as its tooltip tells it, or
        // else the tooltip.
        const QString hint = widget()->accessibleDescription();
        if (hint.isEmpty())
            return widget()->toolTip();
        const QString key = CommandKeys::shownKeyOf(widget());
        if (key.isEmpty())
            return hint;
        const QString told = QStringLiteral(" (") + key + u')';
        if (hint.endsWith(u'.'))
            return hint.chopped(1) + told + u'.';
        return hint + told;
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
    if (role() == QAccessible::Button)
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
    if (action != pressAction() || !widget()->isEnabled())
        return;
    // After the answer: the command may open a window that waits for the user.
    auto* control = static_cast<Clickable*>(widget());
    QMetaObject::invokeMethod(
        control,
        [control] {
            if (control->isEnabled())
                emit control->clicked();
        },
        Qt::QueuedConnection);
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
