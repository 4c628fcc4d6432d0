#pragma once

#include "services/calendar/CalendarOccurrences.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What importing a calendar file would do, in plain words, before it is done.
namespace ImportPreview {

// "12 appuntamenti da importare, 3 già in archivio, 4 da una serie, fino al 16/03/2027": the
// occurrences whose keys are not in `inArchive`, those that are, and how many of the first
// come from series, with the day of the last of them ("entro il" `lastDay`, the end of the
// expansion, where a series goes on after it: its UID in `goingOn`) and have characters the
// archive cannot hold; then the events left out because their start does not read (`leftOut`),
// and the series of which only the first occurrences are taken (`bounded`, by name; see
// boundedText()). A part that counts none is left out.
QString text(const QList<CalendarOccurrence>& occurrences, const QSet<OccurrenceKey>& inArchive,
             QDate lastDay, int leftOut = 0, const QStringList& bounded = {},
             const QSet<QString>& goingOn = {});

// "della serie «Corso» vengono importati solo i primi appuntamenti, al più 1000": the series
// whose occurrences were bounded (SeriesExpansion::MostCards), the first three by name; empty
// for none.
QString boundedText(const QStringList& bounded);

// "«Corso», «Palestra», «Turni» e altre 2": series by name, the first three.
QString seriesNames(const QStringList& names);

// For a file that is no calendar.
QString notACalendarText();
// For a file larger than an import takes (CalendarImport::MostFileBytes).
QString tooLargeText();

} // namespace ImportPreview
