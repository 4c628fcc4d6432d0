#pragma once

#include "services/calendar/CalendarOccurrences.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

class QIODevice;

// A calendar file's occurrences read a part at a time, for a file of any size: the same
// occurrences as CalendarOccurrences::read of its whole text gives, in the memory of one event
// at a time (beside the series and their changed occurrences, which may lie anywhere in their
// calendar and wait for its end as text) where the whole text's tree of components would take
// some thirty times the file. What the reading may ask of libical is what one reading of the
// whole text may, shared among all its parts (CalendarOccurrences::PartsReading).
namespace CalendarStream {

struct Reading
{
    bool read = false;     // false: the text is no calendar
    bool tooLarge = false; // not read: the device gives more than the most of bytes
    int leftOut = 0;       // events without a start that reads, or whose rule or zone is refused
    // The occurrences handed over with a place below this one are those of the file's whole
    // calendars; the others are of a calendar the text leaves unfinished, which the reading of
    // the whole text leaves out.
    qint64 wholeBelow = 0;
    // As CalendarOccurrences::Reading has them, for the whole calendars: the series of which only
    // the first occurrences are taken, by name; those that go on after the last day, by UID.
    QStringList bounded;
    QSet<QString> goingOn;
    // What the whole reading asked of libical, within what one reading of the whole text may.
    qint64 steps = 0;
    qint64 zoneChanges = 0;
};

// Hands each occurrence to onOccurrence(place, occurrence) as it is read. Ordered by their
// places (a stable order: those of one place in the order given), they are in the order of
// CalendarOccurrences::read: the occurrences of one event share its place in the file, and a
// series' come once its calendar is read to its end, after events that follow it.
// A device that gives more than `mostBytes` is not read past them.
using OnOccurrence = std::function<void(qint64 place, CalendarOccurrence&& occurrence)>;
Reading read(QIODevice& device, QDate firstDay, const OnOccurrence& onOccurrence,
             qint64 mostBytes = std::numeric_limits<qint64>::max());

} // namespace CalendarStream
