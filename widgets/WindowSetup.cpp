#include "widgets/WindowSetup.h"

#include "widgets/PlainTextFields.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace WindowSetup {

namespace {

class Centring final : public QObject
{
public:
    Centring(QWidget* window, Placement placement)
        : QObject(window)
        , m_placement(placement)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            if (m_placement == Placement::CentredOnOwner)
                centreOnOwner(window);
            else
                centreOnScreen(window);
        }
        return false;
    }

private:
    Placement m_placement;
};

} // namespace

void fixed(QWidget* window, const QString& caption, QSize client, TitleButtons buttons,
           Placement placement)
{
    window->setWindowTitle(caption);
    window->setFixedSize(client);
    Qt::WindowFlags flags = window->inherits("QDialog") ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (buttons == TitleButtons::CloseAndMinimise)
        flags |=
            Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint;
    window->setWindowFlags(flags);
    new Centring(window, placement);
    PlainTextFields::install();
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void centreOnOwner(QWidget* window)
{
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!owner) {
        centreOnScreen(window);
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    window->move(frame.topLeft());
}

void setVerticalGradient(QWidget* window, QColor top, QColor bottom)
{
    QLinearGradient gradient(0, 0, 0, window->height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(gradient));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

} // namespace WindowSetup

namespace Fonts {

namespace {
QFont make(const QString& family, QFont::StyleHint hint, int pointSize, bool bold)
{
    QFont font(family, pointSize, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(hint);
    return font;
}
} // namespace

QFont courierNew(int pointSize)
{
    QFont font = make(QStringLiteral("Courier New"), QFont::TypeWriter, pointSize, false);
    font.setFixedPitch(true);
    return font;
}

QFont verdana(int pointSize, bool bold)
{
    return make(QStringLiteral("Verdana"), QFont::SansSerif, pointSize, bold);
}

QFont tahoma(int pointSize, bool bold)
{
    return make(QStringLiteral("Tahoma"), QFont::SansSerif, pointSize, bold);
}

QFont arial(int pointSize, bool bold)
{
    return make(QStringLiteral("Arial"), QFont::SansSerif, pointSize, bold);
}

} // namespace Fonts
