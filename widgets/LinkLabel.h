#pragma once

#include "widgets/Clickable.h"
#include "widgets/Colours.h"

#include <QColor>

// The underlined text of a link, sized to its text, that reports the button as a command does.
// Tab reaches it, unlike a picture: Enter or Space then runs it as a click does, and a dotted
// frame shows where the keyboard is. The window decides its colour.
class LinkLabel final : public Clickable
{
    Q_OBJECT

public:
    static constexpr QColor idle = Colours::LinkBlue;
    static constexpr QColor held = Colours::Orange; // while the button is down

    LinkLabel(const QString& objectName, const QString& text, QWidget* parent);

    void setColor(QColor color);

    // Steps the font down, where the text is wider than the room it has, until it fits.
    void fitWidth(int room);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
