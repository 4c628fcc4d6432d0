#include "widgets/Clickable.h"

#include <QMouseEvent>

Clickable::Clickable(const QString& objectName, Role role, QWidget* parent)
    : QLabel(parent)
    , m_role(role)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
    if (role == Role::Command)
        setCursor(Qt::PointingHandCursor);
}

void Clickable::mousePressEvent(QMouseEvent* event)
{
    if (m_role == Role::Decoration) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_down = event->button() == Qt::LeftButton;
    if (m_down)
        emit pressed();
}

void Clickable::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_role == Role::Decoration) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton || !m_down)
        return;
    m_down = false;
    emit released();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
