#include "widgets/EnterChain.h"

#include "widgets/TimeCombo.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

EnterChain::EnterChain(QObject* parent)
    : QObject(parent)
{
}

void EnterChain::link(QWidget* from, QWidget* to)
{
    m_next.insert(from, to);
    from->installEventFilter(this);
}

void EnterChain::chain(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            link(previous, widget);
        previous = widget;
    }
}

bool EnterChain::isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void EnterChain::moveTo(QWidget* next)
{
    next->setFocus(Qt::OtherFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(next))
        next = combo->lineEdit();
    if (auto* field = qobject_cast<QLineEdit*>(next))
        field->selectAll();
}

bool EnterChain::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnter(event)) {
        // A time out of range is said, and the keyboard stays to mend it.
        if (auto* time = qobject_cast<TimeCombo*>(watched); time && !time->checkTyped())
            return true;
        if (QWidget* next = m_next.value(watched)) {
            moveTo(next);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
