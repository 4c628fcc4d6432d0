#pragma once

#include "core/archive/TScheda.h"

#include <QDateTime>

#include <libical/ical.h>

// A card changed here, written back on the event of another calendar program it was taken in
// from. The event stays as that program wrote it, but for the properties of the fields the card
// changed: those whose text differs from the card the event gives (EventReader), compared as the
// archive holds them, so that what the card could not hold (characters outside its code page, a
// text longer than its field, the description's own layout, every alarm, attendee and property
// the card has no field for) stays as it was, and what was missing stays missing.
//
// A changed start moves the event, in the form it writes its start (its zone, UTC or floating),
// keeping its length and its alarms set at a moment; a day become a time, or a time a day,
// starts as the card's own event would, an hour or a day long unless it lasted several days. A
// changed notice moves the alarm that rings first (or adds the card's alarm to an event without
// any, unless the card is fulfilled); the reason, the type and the place take their properties;
// the details, contact, telephones, e-mail, amount and notes take their lines in the
// description (EventDescription::withFields), and all of them but the details their own
// properties too (OwnProperties), which a card is read from first: notes emptied here keep one
// that says so, where the event's times would fill them again (UnshownTimes). Where the
// standard properties do not give a changed field back as the card has it, its own property
// says it.
namespace EventPatch {

// The card on `event`, a VEVENT inside its VCALENDAR, and `stamp` as its DTSTAMP. False, and
// the event untouched, when the card's date does not read.
bool apply(icalcomponent* event, const TScheda& card, const QDateTime& stamp);

// The event moved to start at `start`, a time in the form its start is written, and to end
// as long after it as before (its DTEND moved, a DURATION as it is): an occurrence of a series
// becoming an event of its own.
void moveTo(icalcomponent* event, const icaltimetype& start);

} // namespace EventPatch
