#pragma once

#include "services/calendar/IcalHandle.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <libical/ical.h>
#include <map>
#include <optional>
#include <vector>

// The time zones a calendar defines (VTIMEZONE), settled before any of its times is read. libical
// works out every change of a zone's offset from the start of its rules (often 1601) up to the
// year it is asked about, and a few bytes of rules can ask for a change every hour. A TZID that
// names a zone of this machine's zone database is read in that zone, whatever the calendar says
// of it; any other definition is followed only up to the years the calendar's events need, and
// only when its rules are valid, of a day or longer, and make few changes.
namespace CalendarZones {

// The most changes of offset worked out for one zone, and for all the zones of a calendar.
constexpr qint64 MostChanges = 50000;
constexpr qint64 MostChangesInAll = 100000;

// Settles the zones of `calendar`, each for times up to the end of `lastYear` or of the latest
// year its events name in it: a zone of the machine's database takes the place of the
// calendar's definition, any other definition kept has its rules stopped at that year, and each
// zone is worked out once. All of them make at most MostChangesInAll changes. Returns the TZIDs
// refused, whose times cannot be read; the changes worked out are added to `changes`.
QSet<QByteArray> settle(icalcomponent* calendar, int lastYear, qint64* changes);

// Takes out every VTIMEZONE that is no zone of a calendar (one inside an event, in a calendar
// within another, outside any calendar): libical looks a TZID up in each component above a time,
// and such a zone would be worked out unchecked. The root is a VCALENDAR, or several of them.
void dropStray(icalcomponent* root);

// Settles the zones of a calendar that is changed and sent back, for times up to the end of
// `lastYear` or of the latest year its events name in a zone: the stray zones taken out, every
// definition kept as the sender wrote it when it passes the reading's checks; one that does not
// is taken out, or, for a zone of the machine's database, replaced by the machine's own under the
// same TZID, so that what goes back defines its times as the reading worked them out.
void settleForChange(icalcomponent* calendar, int lastYear);

// Whether any date of `event` is in one of `zones`.
bool namesAny(icalcomponent* event, const QSet<QByteArray>& zones);

// The zones of a text read a part at a time (CalendarStream), settled by the rules of settle()
// as they come and as its events need them: each definition checked as it is taken in, for
// times up to the end of `lastYear`, and followed further (charged again for all its changes)
// when an event names a later year in it; a zone of the machine's database charged in the same
// way. All the zones of the text share MostChangesInAll. A zone that cannot be followed as far
// as an event needs is refused from then on.
//
// libical sorts a calendar's zones again at the first look-up after one is added: so the zones
// kept wait apart and go into the calendar together, only once as many wait as are there already
// (or when the calendar ends), and an event needing one that waits is read at the calendar's end.
class Settler final
{
public:
    explicit Settler(int lastYear);
    ~Settler();
    Settler(const Settler&) = delete;
    Settler& operator=(const Settler&) = delete;

    // A calendar of the text begins, whose zones `calendar` is to hold: the zones defined from
    // now on are its own.
    void beginCalendar(icalcomponent* calendar);
    // Takes in `zone`, a VTIMEZONE of the calendar being read: kept for the calendar, or freed
    // (a zone of the machine's database, a second definition of a TZID, one refused).
    void define(icalcomponent* zone);
    // Whether `event` may be read now: every zone it names settled (defined in the calendar so
    // far, kept or refused, or of the machine's database, which the calendar's definition would
    // not change) and, when kept, in the calendar. The zones waiting go into the calendar now
    // when as many wait as are there already.
    bool ready(icalcomponent* event);
    // The calendar is read to its end: every zone kept goes into it.
    void placeAll();
    // Works out the zones that `event`, ready, names up to the years its dates need.
    void need(icalcomponent* event);

    // The TZIDs refused in the calendar being read, whose times cannot be read.
    const QSet<QByteArray>& refused() const { return m_refused; }
    // The changes of offset worked out so far.
    qint64 changes() const { return m_changes; }

private:
    struct Kept
    {
        Ical::Component original; // as the calendar wrote it, before its rules were stopped
        Ical::Component waiting;  // the zone, until it goes into the calendar
        icalcomponent* settled = nullptr;
        int year = 0;           // its rules stopped at the end of this year
        bool rules = false;     // it has rules, whose changes depend on the years followed
        bool workedOut = false; // libical has worked it out up to that year
    };
    struct Known
    {
        icaltimezone* zone = nullptr; // nullptr: no zone of the machine's database
        int year = 0;                 // worked out up to the end of this year
    };

    const Known& known(const QByteArray& tzid);
    void place();
    std::optional<qint64> follow(Kept& zone, int year);
    // The year a zone worked out to `year` is followed to when `needed` is asked: twice as far
    // past the calendar's years each time, so that events of ever later years cost a few
    // workings out of each zone, not one a year.
    int further(int year, int needed) const;

    int m_lastYear;
    icalcomponent* m_calendar = nullptr;
    qint64 m_left = MostChangesInAll;
    qint64 m_changes = 0;
    std::map<QByteArray, Kept> m_kept; // of the calendar being read
    std::vector<QByteArray> m_waiting; // kept, not yet in the calendar
    qsizetype m_placed = 0;            // kept, in the calendar
    QSet<QByteArray> m_refused;
    QHash<QByteArray, Known> m_known;
};

} // namespace CalendarZones
