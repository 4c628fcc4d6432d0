#pragma once

#include "services/calendar/EventRules.h"

#include <QString>
#include <QStringView>

#include <libical/ical.h>
#include <optional>

// The times of events as this machine reads them: a time with a zone or in UTC is converted to
// the machine's clock, a floating time is taken as it is written, a date is a whole day.
namespace EventTime {

EventRules::LocalStart localOf(const icaltimetype& time);

// Seconds since 1970 (a floating time, or a date's first second, on this machine's clock).
qint64 instantOf(const icaltimetype& time);

// The one form an occurrence of a series is named by: a date of a series of whole days as
// yyyymmdd, any other start in UTC as yyyymmddThhmmssZ, whichever way the event writes it.
QString keyOf(const icaltimetype& time);

// The time a key names, in the form of `like` (a date, UTC, a zone, floating) as a series'
// start is written; std::nullopt for a text that is no key.
std::optional<icaltimetype> timeOfKey(QStringView key, const icaltimetype& like);

} // namespace EventTime
