#pragma once

#include "services/calendar/CalendarOccurrences.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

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

// The same from the counts alone, for a file too large to keep its occurrences.
struct Counts
{
    qsizetype fresh = 0;      // occurrences not in the archive
    qsizetype known = 0;      // those in it
    qsizetype fromSeries = 0; // of the fresh ones, those of a series
    qsizetype series = 0;     // the series they come from
    qsizetype lost = 0;       // of the fresh ones, those with characters the archive cannot hold
    QDate lastOfSeries;       // the day of the last fresh one of a series
    bool seriesGoOn = false;  // one of those series goes on after `lastDay`

    // A fresh occurrence of a series on `day` (std::nullopt: a date that does not read).
    void seriesDay(std::optional<QDate> day);
};
QString text(const Counts& counts, QDate lastDay, int leftOut = 0, const QStringList& bounded = {});

// For a file that is no calendar.
QString notACalendarText();
// For a file larger than an import takes (CalendarImport::MostFileBytes).
QString tooLargeText();

} // namespace ImportPreview
