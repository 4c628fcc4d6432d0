#include "widgets/LinesReading.h"

#include "widgets/WindowSetup.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>

LinesReading::LinesReading(QAbstractItemView* view, QList<QWidget*> commands)
    : QObject(view)
    , m_view(view)
    , m_rows(view->viewport())
    , m_commands(std::move(commands))
{
    // Over the rows, not among them: the view may scroll beneath it.
    m_lblLettura = new QLabel(readingText(), view);
    m_lblLettura->setObjectName(QStringLiteral("lblLettura"));
    m_lblLettura->setAlignment(Qt::AlignCenter);
    m_lblLettura->setFont(Fonts::tahoma(12));
    m_lblLettura->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblLettura->hide();
    m_rows->installEventFilter(this);
}

QString LinesReading::readingText()
{
    return QStringLiteral(u"Lettura dell'archivio\u2026");
}

void LinesReading::stop()
{
    if (!m_reading)
        return;
    delete m_reading;
    m_reading = nullptr;
    showState(false);
}

void LinesReading::begin()
{
    m_reading = new QObject(this);
    m_description = m_view->accessibleDescription();
    showState(true);
    m_view->setFocus(Qt::OtherFocusReason);
}

void LinesReading::end()
{
    // Inside the reading's own callback: it goes once the callback is over.
    m_reading->deleteLater();
    m_reading = nullptr;
    showState(false);
}

void LinesReading::showState(bool reading)
{
    m_lblLettura->setGeometry(m_rows->geometry());
    m_lblLettura->setVisible(reading);
    m_view->setAccessibleDescription(reading ? readingText() : m_description);
    for (QWidget* command : std::as_const(m_commands))
        command->setEnabled(!reading);
}

bool LinesReading::eventFilter(QObject* watched, QEvent* event)
{
    // The view itself is not asked: the rows' area sees events while the view is being destroyed.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == m_rows)
        m_lblLettura->setGeometry(m_rows->geometry());
    return QObject::eventFilter(watched, event);
}
