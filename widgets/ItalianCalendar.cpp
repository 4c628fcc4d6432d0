#include "widgets/ItalianCalendar.h"

#include "core/base/Clock.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTextCharFormat>

QCalendarWidget* makeItalianCalendar(QWidget* parent, QDate selected)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QStringLiteral("calAppuntamenti"));
    calendar->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setGridVisible(false);
    calendar->setSelectedDate(selected);
    QTextCharFormat today;
    today.setFontWeight(QFont::Bold);
    today.setForeground(QColor(0xC0, 0x39, 0x2B));
    calendar->setDateTextFormat(Clock::today(), today);
    return calendar;
}
