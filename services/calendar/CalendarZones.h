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

} // namespace CalendarZones
