#pragma once

#include <QColor>
#include <QWidget>

// A named rectangle of a screen: a plain or vertically graded fill and an optional outline.
class Shape final : public QWidget
{
    Q_OBJECT

public:
    Shape(const QString& objectName, QWidget* parent, const QRect& geometry, QColor fill,
          QColor outline = QColor());

    // Graded from top to bottom.
    void setGradient(QColor top, QColor bottom);
    void setOutline(QColor outline, qreal width = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_top;
    QColor m_bottom;
    QColor m_outline;
    qreal m_outlineWidth = 1.0;
};
