#pragma once

#include <QByteArray>
#include <QSet>

#include <libical/ical.h>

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

// In a calendar that is changed and sent back, the definition of each zone of the machine's
// database given in the calendar's place by the machine's own under the same TZID: its times
// are worked out as the reading worked them out, and what goes back defines them rightly.
void defineKnownZones(icalcomponent* calendar);

// Whether any date of `event` is in one of `zones`.
bool namesAny(icalcomponent* event, const QSet<QByteArray>& zones);

} // namespace CalendarZones
