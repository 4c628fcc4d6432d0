#pragma once

#include "core/archive/TScheda.h"

#include <QByteArray>
#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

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
// with its RECURRENCE-ID) with its own fields and start, one cancelled there none. What a few
// bytes can cost is bounded: no line the parser reads is long (CalendarLines), the zones are
// settled first (CalendarZones), a series makes at most SeriesExpansion::MostCards cards and all
// the series of one reading share one budget; an event whose rule libical is not given, or
// whose time is in a zone refused, is left out. Other components (tasks, notes, time zones but
// as the events' zones) are not looked at.
namespace CalendarOccurrences {

struct Reading
{
    bool read = false; // false: the text is no calendar
    QList<CalendarOccurrence> occurrences;
    int leftOut = 0; // events without a start that reads, or whose rule or zone is refused
    // Of them, occurrences whose card lacks a required field that has no default (the date):
    // the store would refuse it.
    int refused = 0;
    // The names (summaries) of the series of which only the first occurrences are taken.
    QStringList bounded;
    // What the reading asked of libical: the steps its series took (SeriesExpansion::Budget),
    // the changes of offset of the zones its times are in (CalendarZones).
    qint64 steps = 0;
    qint64 zoneChanges = 0;
    // Some of its events repeat (RRULE, RDATE) or change one occurrence of a series: another
    // window may give occurrences this one does not. The other events give theirs in any.
    bool series = false;
    QSet<QString> goingOn; // the UIDs of series with occurrences after the last day
};

// The last day of the twelve months from `firstDay` on.
QDate lastDay(QDate firstDay);

Reading read(const QByteArray& text, QDate firstDay);

// The same reading for a text taken a part at a time (CalendarStream): its events are given a
// few at a time, each calendar's zones as they come, and what the whole text's reading may cost
// (the zones' changes, the series' steps and cards) is shared among all the parts.
class PartsReading final
{
public:
    explicit PartsReading(QDate firstDay);
    ~PartsReading();
    PartsReading(const PartsReading&) = delete;
    PartsReading& operator=(const PartsReading&) = delete;

    // A calendar of the text begins: the zones defined from now on are its own.
    void beginCalendar();
    // Takes in a VTIMEZONE of the calendar (CalendarZones::Settler).
    void defineZone(icalcomponent* zone);
    // Whether `event` may be read now; else once its calendar is read to its end (a zone it
    // names may be defined further on).
    bool ready(icalcomponent* event);
    // The calendar is read to its end: every event may be read.
    void endCalendar();
    // The occurrences of `events`, VEVENTs of the calendar (one event, or a series with its
    // changed occurrences), each ready, the zones they name settled first. The events stay the
    // caller's; `steps` is what this part asked of libical.
    Reading read(const QList<icalcomponent*>& events);

    // What the parts read so far asked of libical, in all.
    qint64 steps() const;
    qint64 zoneChanges() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace CalendarOccurrences
