#pragma once

#include "services/calendar/EventRules.h"

#include <QString>
#include <QStringView>

#include <libical/ical.h>
#include <optional>

// The times of events as this machine reads them: a time with a zone or in UTC is converted to
// the machine's clock, a floating time is taken as it is written, a date is a whole day. A time
// of a zone reads as RFC 5545 says: one its clock skips with the offset of before the change,
// one its clock shows twice as the first; a zone the zone database knows by name by its rules.
namespace EventTime {

EventRules::LocalStart localOf(const icaltimetype& time);

// Whether the time is a card's start: a real date (and time of day) that falls, on this
// machine's clock, in the years 1 to 9999.
bool isReadable(const icaltimetype& time);

// Seconds since 1970 (a floating time, or a date's first second, on this machine's clock).
qint64 instantOf(const icaltimetype& time);

// The one form an occurrence of a series is named by: a date of a series of whole days as
// yyyymmdd, any other start in UTC as yyyymmddThhmmssZ, whichever way the event writes it.
QString keyOf(const icaltimetype& time);

// The time a key names, in the form of `like` (a date, UTC, a zone, floating) as a series'
// start is written; std::nullopt for a text that is no key.
std::optional<icaltimetype> timeOfKey(QStringView key, const icaltimetype& like);

// The moment `instant` in the form of `like`: a time of its zone (UTC among them), or on this
// machine's clock for a floating time; read back by instantOf() as that moment.
icaltimetype inFormOf(qint64 instant, const icaltimetype& like);

} // namespace EventTime
