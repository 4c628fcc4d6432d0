#include "widgets/LinkLabel.h"

#include "widgets/WindowSetup.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

LinkLabel::LinkLabel(const QString& objectName, const QString& text, QWidget* parent)
    : Clickable(objectName, Role::Command, parent)
{
    setText(text);
    QFont font = Fonts::tahoma(14);
    font.setUnderline(true);
    setFont(font);
    setTextFormat(Qt::PlainText);
    setColor(idle);
    setFocusPolicy(Qt::TabFocus);
    adjustSize();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            emit clicked();
            return;
        }
        break;
    default:
        break;
    }
    Clickable::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    Clickable::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

void LinkLabel::setColor(QColor color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

void LinkLabel::fitWidth(int room)
{
    QFont smaller = font();
    while (sizeHint().width() > room && smaller.pointSizeF() > 8) {
        smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
        setFont(smaller);
    }
    adjustSize();
}
