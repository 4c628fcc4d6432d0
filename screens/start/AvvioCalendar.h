#pragma once

#include <QDate>

class QCalendarWidget;
class QWidget;

// The start screen's month calendar: Italian month and day names, weeks from Monday, whatever
// the process's default language, with the given day selected.
QCalendarWidget* makeAvvioCalendar(QWidget* parent, QDate selected);
