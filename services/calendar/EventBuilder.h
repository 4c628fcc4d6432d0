#pragma once

#include "services/calendar/CalendarEvents.h"
#include "services/calendar/IcalHandle.h"
#include "services/calendar/MachineZone.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Cards made into iCalendar components.
namespace EventBuilder {

// A VCALENDAR with the program's PRODID and VERSION 2.0, and nothing in it.
Ical::Component calendar();

// A calendar of many events is opening(), the events, then closing(); the opening holds the
// definition of the zone the events' starts name.
QByteArray opening(const MachineZone& zone);
QByteArray closing();

// Whether the card's appointment runs past the year 9999, on this machine's clock or in UTC
// (an hour from 23:30 on 31/12/9999): no calendar holds it, so it has no event.
bool beyondTheCalendar(const TScheda& card, const MachineZone& zone,
                       const CalendarEvents::TypedTexts& extra = {});

// The card's VEVENT with its UID and DTSTAMP; nullptr when the card's date does not read or
// the card is beyond the calendar.
Ical::Component event(const QString& uid, const TScheda& card, const QDateTime& stamp,
                      const CalendarEvents::TypedTexts& extra, const MachineZone& zone);

// The text of that event; std::nullopt where there is none.
std::optional<QByteArray> eventText(const QString& uid, const TScheda& card, const QDateTime& stamp,
                                    const CalendarEvents::TypedTexts& extra,
                                    const MachineZone& zone);

// The card on `event`, in place of what the event said of it before: start and length,
// summary, categories, place, description, the program's own properties and the alarm;
// everything else the event holds stays. The event lasts `length`, by default an hour, or its
// whole day for a card without a time. False, and the event untouched, when the card's date
// does not read or the appointment runs past the year 9999.
bool setCard(icalcomponent* event, const TScheda& card, const CalendarEvents::TypedTexts& extra,
             const MachineZone& zone, std::optional<icaldurationtype> length = std::nullopt);

void setStamp(icalcomponent* event, const QDateTime& stamp);

} // namespace EventBuilder
