#pragma once

#include <QString>

#include <libical/ical.h>

// Which appointment an event is, before any occurrence: its UID. Some programs write events
// without one (calcurse's export, for one): such an event goes by its content, so that each
// distinct event is an appointment of its own, the same file read again gives the same ones,
// and two events alike in everything are one.
namespace EventIdentity {

// The event's UID, or for an event without one "no-uid-sha256-" and the SHA-256 in hex of its
// text as libical writes it, its DTSTAMP left out (the moment the file was made, new at each
// export).
QString uidOf(icalcomponent* event);

} // namespace EventIdentity
