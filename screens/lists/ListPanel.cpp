#include "screens/lists/ListPanel.h"

#include "widgets/Colours.h"

#include <QPainter>
#include <QWidget>

namespace ListPanel {

namespace {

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
        painter.setPen(QPen(Colours::Slate, 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
};

} // namespace

void make(QWidget* page)
{
    page->setGeometry(PageArea);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Colours::LightBlue);
    palette.setColor(QPalette::WindowText, Qt::black);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    new Outline(page);
}

} // namespace ListPanel
