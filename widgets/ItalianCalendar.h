#pragma once

#include <QDate>

class QCalendarWidget;
class QWidget;

// A month calendar in Italian (month and day names, weeks from Monday) whatever the process's
// default language, named calAppuntamenti, with the given day selected and today in bold red.
QCalendarWidget* makeItalianCalendar(QWidget* parent, QDate selected);
