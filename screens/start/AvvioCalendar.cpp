#include "screens/start/AvvioCalendar.h"

#include "app/WindowSetup.h"

#include <QCalendarWidget>
#include <QLocale>

QCalendarWidget* makeAvvioCalendar(QWidget* parent, QDate selected)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QStringLiteral("calAppuntamenti"));
    calendar->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setGridVisible(false);
    calendar->setFont(Fonts::tahoma(7));
    calendar->setSelectedDate(selected);
    return calendar;
}
