#pragma once

#include "core/archive/TScheda.h"
#include "services/calendar/MachineZone.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// Cards as calendar appointments (iCalendar, RFC 5545): one event per card at its date and
// time on this machine's clock (in its time zone, see MachineZone), or over its whole day when
// it has no time, an hour long, with the reason, the type as categories, the place and a
// description of the other fields; a card still to fulfil carries an alarm its notice days
// before the start, a fulfilled one none. The program's own properties (OwnProperties) carry
// what the standard ones cannot, so that CalendarOccurrences reads the card back as it was.
namespace CalendarEvents {

// Texts that replace card fields, as typed into an export grid's cells; trimmed when used.
using TypedTexts = QMap<TScheda::Field, QString>;

// The card's identifier in the form every archive wrote so far, "orbelia-scheda-N" (see
// CardUid for the form that names the archive too).
QString uid(qint64 number);

// A VCALENDAR with the card's VEVENT (and its VALARM when not fulfilled), and the definition
// of the time zone its start is in, as iCalendar text; std::nullopt when the card's date does
// not read. `extra` are the grid's typed-in cell texts when exporting from a grid, default
// none. `stamp` is the moment the object is made (DTSTAMP).
std::optional<QByteArray> object(const QString& uid, const TScheda& card, const QDateTime& stamp,
                                 const TypedTexts& extra = {});
// The same in `zone`, found once for many objects.
std::optional<QByteArray> object(const QString& uid, const TScheda& card, const QDateTime& stamp,
                                 const MachineZone& zone);
std::optional<QByteArray> object(qint64 number, const TScheda& card, const QDateTime& stamp,
                                 const TypedTexts& extra = {});

// The card's VEVENT alone, for a calendar of many cards; std::nullopt as above.
std::optional<QByteArray> event(const QString& uid, const TScheda& card, const QDateTime& stamp,
                                const TypedTexts& extra = {});
std::optional<QByteArray> event(qint64 number, const TScheda& card, const QDateTime& stamp,
                                const TypedTexts& extra = {});

// A calendar of many events is calendarOpening(), the events, then calendarClosing(). The
// opening holds the definition of this machine's time zone, which the events' starts name.
QByteArray calendarOpening();
QByteArray calendarClosing();

// The numbers of cards left out because their appointment runs past the year 9999
// (EventBuilder::beyondTheCalendar), as a message names them: "12", "12, 15 e 20", at most ten
// and then how many more ("... e altre 5").
QString cardNumbers(const QList<qint64>& cards);

} // namespace CalendarEvents
