#pragma once

#include "core/archive/TScheda.h"

#include <QByteArray>
#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QString>

// libical's component, as its header names it.
using icalcomponent = struct icalcomponent_impl;

// Which appointment of a calendar a card is: the event's UID and, for an occurrence of a
// repeating event (a series), which one. An occurrence is named by its original start (its
// RECURRENCE-ID), in one form whatever the calendar writes: yyyymmdd for a series of whole
// days, otherwise the moment in UTC, yyyymmddThhmmssZ (a floating time taken on this machine's
// clock).
struct OccurrenceKey
{
    QString uid;
    QString recurrenceId; // empty for an event that does not repeat
    bool operator==(const OccurrenceKey&) const = default;
};

inline size_t qHash(const OccurrenceKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.uid, key.recurrenceId);
}

struct CalendarOccurrence
{
    OccurrenceKey key;
    bool fromSeries = false;
    TScheda card;
    // The fields cut to their capacity: the calendar's text is longer than the card's.
    QList<TScheda::Field> cut;
    // The fields that lost characters the archive's code page lacks.
    QList<TScheda::Field> lost;
};

// The cards of a calendar's events (iCalendar text, one object of a server or a whole .ics
// file). Each event that does not repeat gives its card whatever its date; a series gives one
// for each of its occurrences from a first day to twelve months ahead (its RRULEs and RDATEs
// but its EXDATEs, as libical expands them), an occurrence changed in the calendar (a VEVENT
// with its RECURRENCE-ID) with its own fields and start, one cancelled there none; a rule is
// followed for at most 100,000 steps. Other
// components (tasks, notes, time zones but as the events' zones) are not looked at.
namespace CalendarOccurrences {

struct Reading
{
    bool read = false; // false: the text is no calendar
    QList<CalendarOccurrence> occurrences;
    int leftOut = 0; // events without a start that reads
};

// The last day of the twelve months from `firstDay` on.
QDate lastDay(QDate firstDay);

Reading read(const QByteArray& text, QDate firstDay);
// The same for the events of one calendar component (a VCALENDAR), already parsed.
Reading read(icalcomponent* calendar, QDate firstDay);

} // namespace CalendarOccurrences
