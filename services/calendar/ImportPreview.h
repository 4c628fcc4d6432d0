#pragma once

#include "services/calendar/CalendarOccurrences.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// What importing a calendar file would do, in plain words, before it is done.
namespace ImportPreview {

// "12 appuntamenti da importare, 3 già in archivio, 4 da una serie, fino al 16/03/2027": the
// occurrences whose keys are not in `inArchive`, those that are, and how many of the first
// come from series, with the day of the last of them; "entro il" `lastDay`, the end of the
// expansion, where a series goes on after it (its UID in `goingOn`). Then the events left out
// because their start does not read (`leftOut`). A part that counts none is left out.
QString text(const QList<CalendarOccurrence>& occurrences, const QSet<OccurrenceKey>& inArchive,
             QDate lastDay, int leftOut = 0, const QSet<QString>& goingOn = {});

// For a file that is no calendar.
QString notACalendarText();

} // namespace ImportPreview
