#include "widgets/Shape.h"

#include <QLinearGradient>
#include <QPainter>

Shape::Shape(const QString& objectName, QWidget* parent, const QRect& geometry, QColor fill,
             QColor outline)
    : QWidget(parent)
    , m_top(fill)
    , m_bottom(fill)
    , m_outline(outline)
{
    setObjectName(objectName);
    setGeometry(geometry);
}

void Shape::setGradient(QColor top, QColor bottom)
{
    m_top = top;
    m_bottom = bottom;
    update();
}

void Shape::setOutline(QColor outline, qreal width)
{
    m_outline = outline;
    m_outlineWidth = width;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area = QRectF(rect());
    if (m_top == m_bottom) {
        painter.fillRect(area, m_top);
    } else {
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, m_top);
        gradient.setColorAt(1, m_bottom);
        painter.fillRect(area, gradient);
    }
    if (m_outline.isValid()) {
        QPen pen(m_outline, m_outlineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        const qreal inset = m_outlineWidth / 2;
        painter.drawRect(area.adjusted(inset, inset, -inset, -inset));
    }
}
