#pragma once

#include "widgets/Clickable.h"

#include <QString>

// A picture drawn from one of the program's SVG files, scaled to its size.
class Picture : public Clickable
{
    Q_OBJECT

public:
    Picture(const QString& objectName, const QString& pictureName, QWidget* parent);

    void setPicture(const QString& pictureName);
    QString pictureName() const { return m_pictureName; }

protected:
    Picture(const QString& objectName, const QString& pictureName, Role role, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;

private:
    QString m_pictureName;
};

// A picture used as a command: runs on a click.
class PictureCommand final : public Picture
{
    Q_OBJECT

public:
    PictureCommand(const QString& objectName, const QString& pictureName, QWidget* parent);
};
