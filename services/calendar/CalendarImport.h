#pragma once

#include "core/archive/ArchiveFile.h"
#include "core/archive/TScheda.h"
#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/CardLinks.h"
#include "services/calendar/SettingsFile.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// A calendar file of another diary taken into the archive: first read and weighed against the
// archive (which of its appointments are there already), then, once the user agrees, its new
// appointments written as cards in one step. Each card taken in is linked to its appointment,
// so the same file taken in again adds nothing. Both steps may run off the GUI thread.
namespace CalendarImport {

// The largest file taken in, as the largest listing of a calendar server.
constexpr qint64 MostFileBytes = 64LL * 1024 * 1024;

struct Plan
{
    bool read = false;     // false: the file cannot be read or is no calendar
    bool tooLarge = false; // not read: larger than MostFileBytes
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
    // The links' file when it does not read: nothing can be taken in, for the archive's cards
    // taken in before would not be told apart from the file's appointments.
    QString unreadableLinks;
    // The series of which only the first occurrences are taken in, by name.
    QStringList bounded;

    // The occurrences still to be taken in.
    QList<CalendarOccurrence> fresh() const;
    // What taking the file in would do, in plain words.
    QString preview() const;
};

// What the user is told when the links' file at `linksPath` does not read.
QString unreadableLinksText(const QString& linksPath);

// Reads the file at `path`, its series expanded from `firstDay` for twelve months. The archive
// is only looked at when its lock is free; else every link counts as a card in the archive.
Plan plan(const QString& path, QDate firstDay,
          const QString& archivePath = ArchiveFile::defaultPath(),
          const QString& linksPath = CardLinks::defaultPath(),
          const QString& settingsPath = SettingsFile::defaultPath());

struct Written
{
    qint64 first = 0; // the number of the first new card; 0 when none was written
    TScheda firstCard;
    int cards = 0;
    int cut = 0;  // cards with a text cut to its field's capacity
    int lost = 0; // cards with characters the archive's code page lacks
    // The links' file when it did not read under the archive's lock: nothing was written.
    QString unreadableLinks;
};

// Writes the plan's fresh occurrences that no other copy took in meanwhile (as the links read
// under the archive's lock say) as new cards after the last one, and their links with them, in
// one write: all of it or nothing. Throws ArchiveAccessError when the archive cannot be locked
// or written; nothing is written then.
Written write(const Plan& plan, const QString& archivePath = ArchiveFile::defaultPath(),
              ArchiveFile::Patience patience = ArchiveFile::Patience::WaitBriefly,
              const QString& linksPath = CardLinks::defaultPath());

} // namespace CalendarImport
