#pragma once

#include <QDate>

class QCalendarWidget;
class QToolButton;
class QWidget;

// A month calendar in Italian (month and day names, weeks from Monday) whatever the process's
// default language, named calAppuntamenti, with the given day selected and today in bold red.
QCalendarWidget* makeItalianCalendar(QWidget* parent, QDate selected);

// Moves the mark of today to today's date, when the date has changed since.
void markToday(QCalendarWidget* calendar);

// The width of the arrow a calendar's month button draws in its right-hand corner.
int monthButtonArrowWidth(const QToolButton* button);
