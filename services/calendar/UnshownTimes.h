#pragma once

#include <QString>

#include <libical/ical.h>

// What an event says of its times that its card cannot show: a card has one start, on this
// machine's clock, and no end. An event written in a zone whose clock shows another hour than
// this machine's, or lasting more than a day, is told in words, which the card shows in its
// notes when they are empty (see EventReader). The words name the zone and the length, never a
// day or an hour, so that an event moved here, keeping both (EventPatch), is told alike.
namespace UnshownTimes {

// "Fuso orario dell'evento: Asia/Tokyo. Durata: 2 giorni e 3 ore" for `event` starting at
// `start` (its own start, or an occurrence's); empty when the card shows it all.
QString of(icalcomponent* event, const icaltimetype& start);

} // namespace UnshownTimes
