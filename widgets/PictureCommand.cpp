#include "widgets/PictureCommand.h"

#include "widgets/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

Picture::Picture(const QString& objectName, const QString& pictureName, QWidget* parent)
    : QWidget(parent)
    , m_pictureName(pictureName)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
}

void Picture::setPicture(const QString& pictureName)
{
    m_pictureName = pictureName;
    update();
}

void Picture::paintEvent(QPaintEvent*)
{
    if (m_pictureName.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Pictures::renderer(m_pictureName)->render(&painter, QRectF(rect()));
}

PictureCommand::PictureCommand(const QString& objectName, const QString& pictureName,
                               QWidget* parent)
    : Picture(objectName, pictureName, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PictureCommand::mousePressEvent(QMouseEvent* event)
{
    if (m_clicks.press(event))
        emit pressed();
}

void PictureCommand::mouseReleaseEvent(QMouseEvent* event)
{
    const ClickTracking::Release release = m_clicks.release(event, rect());
    if (release == ClickTracking::Release::Ignored)
        return;
    emit released();
    if (release == ClickTracking::Release::Click)
        emit clicked();
}
