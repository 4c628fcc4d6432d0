#pragma once

#include "widgets/ClickTracking.h"

#include <QString>
#include <QWidget>

// A picture drawn from one of the program's SVG files, scaled to its size.
class Picture : public QWidget
{
    Q_OBJECT

public:
    Picture(const QString& objectName, const QString& pictureName, QWidget* parent);

    void setPicture(const QString& pictureName);
    QString pictureName() const { return m_pictureName; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_pictureName;
};

// A picture used as a command: hand cursor, never takes the keyboard focus, runs on a click.
class PictureCommand final : public Picture
{
    Q_OBJECT

public:
    PictureCommand(const QString& objectName, const QString& pictureName, QWidget* parent);

signals:
    void clicked();
    void pressed();
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ClickTracking m_clicks;
};
