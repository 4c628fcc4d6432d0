#include "widgets/PictureCommand.h"

#include "widgets/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

Picture::Picture(const QString& objectName, const QString& pictureName, QWidget* parent)
    : Picture(objectName, pictureName, Role::Decoration, parent)
{
}

Picture::Picture(const QString& objectName, const QString& pictureName, Role role, QWidget* parent)
    : Clickable(objectName, role, parent)
    , m_pictureName(pictureName)
{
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
    : Picture(objectName, pictureName, Role::Command, parent)
{
}
