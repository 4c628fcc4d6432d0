#include "screens/lists/ListControls.h"

#include "widgets/WindowSetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace ListControls {

namespace {

const QColor PanelFill(0xDC, 0xE8, 0xF4);
const QColor Slate(0x2F, 0x4F, 0x6F);

// Paints the page's outline over its fill; the controls lie on top.
class Outline final : public QWidget
{
public:
    explicit Outline(QWidget* page)
        : QWidget(page)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(page->rect());
        lower();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Slate, 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
};

} // namespace

void makePanel(QWidget* page)
{
    page->setGeometry(PageArea);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, PanelFill);
    palette.setColor(QPalette::WindowText, Qt::black);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    new Outline(page);
}

QLabel* label(const QString& name, const QString& text, QPoint at, QWidget* parent, int pointSize,
              bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(Fonts::verdana(pointSize, bold));
    label->move(at);
    label->adjustSize();
    return label;
}

void colour(QLabel* label, QColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QPushButton* button(const QString& name, const QString& text, const QRect& geometry,
                    QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(Fonts::verdana(9));
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(geometry);
    return button;
}

QLineEdit* field(const QString& name, const QRect& geometry, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(Fonts::verdana(12, true));
    field->setGeometry(geometry);
    return field;
}

} // namespace ListControls
