#pragma once

#include "services/caldav/CalendarPublisher.h"
#include "services/calendar/ArchiveIdentity.h"
#include "services/calendar/CardUid.h"

// The name of card n's object in the calendar, as a run on these files publishes it: under the
// identifier of the archive kept beside them.
inline QString publishedName(const CalendarPublisher::Files& files, qint64 number)
{
    return CardUid::of(ArchiveIdentity::id(files.settings()), number) + QStringLiteral(".ics");
}
