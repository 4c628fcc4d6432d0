#include "widgets/LeaveRule.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

LeaveRule::LeaveRule(QWidget* field, std::function<void()> rule)
    : QObject(field)
    , m_rule(std::move(rule))
{
    field->installEventFilter(this);
}

bool LeaveRule::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The focus has already moved on: a field of the same window, or nowhere when the
        // window closes or is being destroyed, which is no leaving.
        const QWidget* next = QApplication::focusWidget();
        const auto* field = static_cast<QWidget*>(watched);
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && next &&
            next->window() == field->window())
            m_rule();
    }
    return QObject::eventFilter(watched, event);
}
