#include "widgets/StatusLine.h"

#include <QEvent>
#include <QLabel>

StatusLine::StatusLine(QLabel* panInfo, const QString& initialText, QObject* parent)
    : QObject(parent)
    , m_panInfo(panInfo)
{
    m_panInfo->setText(initialText);
}

void StatusLine::watch(QWidget* widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

void StatusLine::addHint(QWidget* control, const QString& hint)
{
    m_texts.insert(control, hint);
    watch(control);
    // What the line says of a command is what a screen reader says of it too.
    control->setAccessibleDescription(hint);
}

void StatusLine::addBlank(QWidget* element)
{
    m_texts.insert(element, QStringLiteral(""));
    watch(element);
}

void StatusLine::addSilent(QWidget* element)
{
    m_texts.insert(element, QString());
    watch(element);
}

void StatusLine::clear()
{
    m_panInfo->clear();
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto found = m_texts.constFind(watched);
        if (found != m_texts.constEnd()) {
            if (!found->isNull())
                m_panInfo->setText(*found);
            return true; // handled here: the move does not reach the element's parent
        }
    }
    return QObject::eventFilter(watched, event);
}
