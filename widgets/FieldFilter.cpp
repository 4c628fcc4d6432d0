#include "widgets/FieldFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

bool passesAlways(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
           key == Qt::Key_Backtab;
}

bool isEditingKey(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left ||
           key == Qt::Key_Right;
}

bool acceptsCharacter(FieldFilter::Accepts accepts, QChar c)
{
    switch (accepts) {
    case FieldFilter::Accepts::Nothing:
        return false;
    case FieldFilter::Accepts::Digits:
        return c >= u'0' && c <= u'9';
    case FieldFilter::Accepts::DigitsAndComma:
        return (c >= u'0' && c <= u'9') || c == u',';
    }
    return false;
}

} // namespace

FieldFilter::FieldFilter(QWidget* field, Accepts accepts)
    : QObject(field)
    , m_accepts(accepts)
{
    field->installEventFilter(this);
    if (accepts != Accepts::Nothing) {
        // Text reaches a filtered field through its keys only: no pasting from a menu, a
        // dropped text or the middle button, which would bypass the filter.
        field->setContextMenuPolicy(Qt::NoContextMenu);
        field->setAcceptDrops(false);
    }
}

bool FieldFilter::passes(Accepts accepts, const QKeyEvent& key)
{
    if (passesAlways(key.key()))
        return true;
    if (accepts == Accepts::Nothing)
        return false;
    if (isEditingKey(key.key()))
        return true;
    const QString text = key.text();
    return text.size() == 1 && acceptsCharacter(accepts, text.front());
}

bool FieldFilter::acceptsText(const QString& text) const
{
    for (const QChar c : text) {
        if (!acceptsCharacter(m_accepts, c))
            return false;
    }
    return true;
}

bool FieldFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return !passes(m_accepts, *static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod: {
        // Composed characters (dead keys, input methods) follow the same rule as typed ones.
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (m_accepts == Accepts::Nothing || !input->preeditString().isEmpty())
            return true;
        return !acceptsText(input->commitString());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return m_accepts != Accepts::Nothing &&
               static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return QObject::eventFilter(watched, event);
    }
}
