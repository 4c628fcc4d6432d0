#pragma once

#include "widgets/ClickTracking.h"
#include "widgets/Colours.h"

#include <QColor>
#include <QLabel>

// The underlined text of a link: hand cursor, sized to its text, reports the mouse button going
// down and up and a click (a release over the text). The window decides its colour.
class LinkLabel final : public QLabel
{
    Q_OBJECT

public:
    static constexpr QColor idle = Colours::LinkBlue;
    static constexpr QColor held = Colours::Orange; // while the button is down

    LinkLabel(const QString& objectName, const QString& text, QWidget* parent);

    void setColor(QColor color);

    // Steps the font down, where the text is wider than the room it has, until it fits.
    void fitWidth(int room);

signals:
    void pressed();
    void released();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ClickTracking m_clicks;
};
