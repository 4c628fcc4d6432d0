#pragma once

#include "core/archive/ArchiveFile.h"
#include "core/archive/TScheda.h"
#include "services/caldav/CalendarSettings.h"
#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/CardLinks.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// A calendar file of another diary taken into the archive: first read and weighed against the
// archive (which of its appointments are there already), then, once the user agrees, its new
// appointments written as cards in one step. Each card taken in is linked to its appointment,
// so the same file taken in again adds nothing. Both steps may run off the GUI thread.
namespace CalendarImport {

struct Plan
{
    bool read = false; // false: the file cannot be read or is no calendar
    // Every occurrence of the file, each appointment once, in the file's order.
    QList<CalendarOccurrence> occurrences;
    // Those the archive holds already: taken in before, or this archive's own cards.
    QSet<OccurrenceKey> inArchive;
    // Occurrences taken in before whose cards the archive no longer holds (deleted since, or an
    // older archive put back), with the card their link names: they are taken in again.
    QHash<OccurrenceKey, qint64> goneCards;
    QDate lastDay;         // of the series' expansion
    int leftOut = 0;       // events whose start does not read: never taken in
    QSet<QString> goingOn; // series with occurrences after the last day

    // The occurrences still to be taken in.
    QList<CalendarOccurrence> fresh() const;
    // What taking the file in would do, in plain words.
    QString preview() const;
};

// Reads the file at `path`, its series expanded from `firstDay` for twelve months. The archive
// is only looked at when its lock is free; else every link counts as a card in the archive.
Plan plan(const QString& path, QDate firstDay,
          const QString& archivePath = ArchiveFile::defaultPath(),
          const QString& linksPath = CardLinks::defaultPath(),
          const QString& settingsPath = CalendarSettings::defaultPath());

struct Written
{
    qint64 first = 0; // the number of the first new card; 0 when none was written
    TScheda firstCard;
    int cards = 0;
    int cut = 0;           // cards with a text cut to its field's capacity
    bool linksKept = true; // false: the links could not be written after the cards
};

// Writes the plan's fresh occurrences that no other copy took in meanwhile as new cards after
// the last one, all of them or none (CardStore::addAll), then links them. Throws
// ArchiveAccessError when the archive cannot be locked or written; nothing is written then, and
// no link.
Written write(const Plan& plan, const QString& archivePath = ArchiveFile::defaultPath(),
              ArchiveFile::Patience patience = ArchiveFile::Patience::WaitBriefly,
              const QString& linksPath = CardLinks::defaultPath());

} // namespace CalendarImport
