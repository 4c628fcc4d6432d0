#include "widgets/LinkLabel.h"

#include "widgets/WindowSetup.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& objectName, const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setObjectName(objectName);
    QFont font = Fonts::tahoma(14);
    font.setUnderline(true);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setColor(idle);
    adjustSize();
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

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (m_clicks.press(event))
        emit pressed();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const ClickTracking::Release release = m_clicks.release(event, rect());
    if (release == ClickTracking::Release::Ignored)
        return;
    emit released();
    if (release == ClickTracking::Release::Click)
        emit clicked();
}
