#pragma once

#include "core/archive/ArchiveFile.h"
#include "core/archive/PackedCards.h"
#include "core/archive/TScheda.h"
#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/CardLinks.h"
#include "services/calendar/ImportPreview.h"
#include "services/calendar/SettingsFile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// A calendar file of another diary taken into the archive: first read and weighed against the
// archive (which of its appointments are there already), then, once the user agrees, its new
// appointments written as cards in one step. Each card taken in is linked to its appointment,
// so the same file taken in again adds nothing. Both steps may run off the GUI thread, and
// both take memory in proportion to the appointments, never to the file's tree of components.
namespace CalendarImport {

// The largest file taken in, as the largest listing of a calendar server.
constexpr qint64 MostFileBytes = 64LL * 1024 * 1024;

struct Plan
{
    bool read = false;     // false: the file cannot be read or is no calendar
    bool tooLarge = false; // not read: larger than MostFileBytes
    // An appointment of the file still to be taken in, as little as it takes to write it.
    struct Fresh
    {
        OccurrenceKey key;
        qint64 card = 0; // where `cards` keeps it, by the card's rules, as it will be written
        // Taken in before as this card, which the archive no longer holds (deleted since, or an
        // older archive put back): it is taken in again. 0 when it was never taken in.
        qint64 goneCard = 0;
        bool cut = false;  // a text cut to its field's capacity
        bool lost = false; // characters the archive's code page lacks
    };
    QList<Fresh> toTakeIn; // each appointment once, in the file's order
    PackedCards cards;
    ImportPreview::Counts counts;
    QDate lastDay;   // of the series' expansion
    int leftOut = 0; // events whose start does not read: never taken in
    // The links' file when it does not read: nothing can be taken in, for the archive's cards
    // taken in before would not be told apart from the file's appointments.
    QString unreadableLinks;
    // The series of which only the first occurrences are taken in, by name.
    QStringList bounded;

    // The occurrences still to be taken in.
    const QList<Fresh>& fresh() const { return toTakeIn; }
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
    bool cancelled = false; // stopped before the archive was touched: nothing was written
};

// How far a write has got, shared with whoever follows it from another thread, and whether it
// is asked to stop.
struct Progress
{
    std::atomic<qint64> cards{0}; // made into the write, of the plan's fresh ones
    std::atomic<bool> cancelled{false};
};

// Writes the plan's fresh occurrences that no other copy took in meanwhile (as the links read
// under the archive's lock say) as new cards after the last one, and their links with them, in
// one write: all of it or nothing, however many. Asked to stop through `progress` before the
// archive is touched, it writes nothing. Throws ArchiveAccessError when the archive cannot be
// locked or written; nothing is written then.
Written write(const Plan& plan, const QString& archivePath = ArchiveFile::defaultPath(),
              ArchiveFile::Patience patience = ArchiveFile::Patience::WaitBriefly,
              const QString& linksPath = CardLinks::defaultPath(), Progress* progress = nullptr);

} // namespace CalendarImport
