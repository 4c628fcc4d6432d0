#include "services/calendar/CalendarEvents.h"

#include "services/calendar/CardUid.h"
#include "services/calendar/EventBuilder.h"

#include <QStringList>

#include <algorithm>

QString CalendarEvents::uid(qint64 number)
{
    return CardUid::oldForm(number);
}

namespace {

std::optional<QByteArray> objectIn(const MachineZone& zone, const QString& uid, const TScheda& card,
                                   const QDateTime& stamp, const CalendarEvents::TypedTexts& extra)
{
    Ical::Component event = EventBuilder::event(uid, card, stamp, extra, zone);
    if (!event)
        return std::nullopt;
    Ical::Component calendar = EventBuilder::calendar();
    const icaltimetype start = icalproperty_get_dtstart(
        icalcomponent_get_first_property(event.get(), ICAL_DTSTART_PROPERTY));
    if (!start.is_date) {
        if (Ical::Component definition = zone.definition(QDate(start.year, start.month, start.day)))
            icalcomponent_add_component(calendar.get(), definition.release());
    }
    icalcomponent_add_component(calendar.get(), event.release());
    return Ical::text(calendar.get());
}

} // namespace

std::optional<QByteArray> CalendarEvents::object(const QString& uid, const TScheda& card,
                                                 const QDateTime& stamp, const TypedTexts& extra)
{
    return objectIn(MachineZone::current(), uid, card, stamp, extra);
}

std::optional<QByteArray> CalendarEvents::object(const QString& uid, const TScheda& card,
                                                 const QDateTime& stamp, const MachineZone& zone)
{
    return objectIn(zone, uid, card, stamp, {});
}

std::optional<QByteArray> CalendarEvents::object(qint64 number, const TScheda& card,
                                                 const QDateTime& stamp, const TypedTexts& extra)
{
    return object(uid(number), card, stamp, extra);
}

std::optional<QByteArray> CalendarEvents::event(const QString& uid, const TScheda& card,
                                                const QDateTime& stamp, const TypedTexts& extra)
{
    return EventBuilder::eventText(uid, card, stamp, extra, MachineZone::current());
}

std::optional<QByteArray> CalendarEvents::event(qint64 number, const TScheda& card,
                                                const QDateTime& stamp, const TypedTexts& extra)
{
    return event(uid(number), card, stamp, extra);
}

QByteArray CalendarEvents::calendarOpening()
{
    return EventBuilder::opening(MachineZone::current());
}

QByteArray CalendarEvents::calendarClosing()
{
    return EventBuilder::closing();
}

QString CalendarEvents::cardNumbers(const QList<qint64>& cards)
{
    constexpr qsizetype Named = 10;
    QStringList named;
    for (qsizetype i = 0; i < std::min(cards.size(), Named); ++i)
        named << QString::number(cards[i]);
    if (cards.size() > Named)
        return named.join(QStringLiteral(", ")) +
               QStringLiteral(" e altre %1").arg(cards.size() - Named);
    if (named.size() <= 1)
        return named.join(QString());
    const QString last = named.takeLast();
    return named.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}
