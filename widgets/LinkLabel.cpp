#include "widgets/LinkLabel.h"

#include "widgets/WindowSetup.h"

LinkLabel::LinkLabel(const QString& objectName, const QString& text, QWidget* parent)
    : Clickable(objectName, Role::Command, parent)
{
    setText(text);
    QFont font = Fonts::tahoma(14);
    font.setUnderline(true);
    setFont(font);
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
