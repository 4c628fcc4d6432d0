#pragma once

#include <QtGlobal>

#include <libical/ical.h>

// When an event's alarms ring, as a card's notice counts them.
namespace EventAlarms {

// The seconds from the alarm to `start`, of one that rings before it (fewer than none after);
// `length` is the event's, in seconds, for an alarm set from its end.
qint64 secondsBefore(icalcomponent* alarm, const icaltimetype& start, qint64 length);

// The alarm of `event` that rings first; nullptr for an event without any.
icalcomponent* earliest(icalcomponent* event, const icaltimetype& start);

} // namespace EventAlarms
