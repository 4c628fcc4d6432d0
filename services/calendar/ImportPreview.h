#pragma once

#include "services/calendar/CalendarOccurrences.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// What importing a calendar file would do, in plain words, before it is done.
namespace ImportPreview {

// "12 appuntamenti da importare, 3 già in archivio, 4 da una serie fino al 31/12/2027": the
// occurrences whose keys are not in `inArchive`, those that are, and how many of the first
// come from series (expanded up to `lastDay`) and have characters the archive cannot hold;
// then the events left out because their start does not read (`leftOut`). A part that counts
// none is left out.
QString text(const QList<CalendarOccurrence>& occurrences, const QSet<OccurrenceKey>& inArchive,
             QDate lastDay, int leftOut = 0);

// The same from the counts alone, for a file too large to keep its occurrences.
struct Counts
{
    qsizetype fresh = 0;      // occurrences not in the archive
    qsizetype known = 0;      // those in it
    qsizetype fromSeries = 0; // of the fresh ones, those of a series
    qsizetype series = 0;     // the series they come from
    qsizetype lost = 0;       // of the fresh ones, those with characters the archive cannot hold
};
QString text(const Counts& counts, QDate lastDay, int leftOut = 0);

// For a file that is no calendar.
QString notACalendarText();

} // namespace ImportPreview
