#include "services/calendar/SeriesChanges.h"

#include "core/base/Clock.h"
#include "services/calendar/CalendarLines.h"
#include "services/calendar/CalendarZones.h"
#include "services/calendar/EventBuilder.h"
#include "services/calendar/EventPatch.h"
#include "services/calendar/EventRules.h"
#include "services/calendar/EventTime.h"
#include "services/calendar/IcalHandle.h"

#include <QList>

namespace {

// A series' object opened, with its series and the occurrence a key names.
struct Series
{
    Ical::Component calendar;
    icalcomponent* event = nullptr;   // the series' own VEVENT
    icalcomponent* changed = nullptr; // the occurrence's VEVENT, when there is one
    icaltimetype occurrence{};        // as the series' start is written
};

std::optional<Series> open(const QByteArray& object, const OccurrenceKey& key)
{
    Series series;
    // Folded first: the parser's time grows with the square of a line's length.
    series.calendar.reset(icalparser_parse_string(CalendarLines::folded(object).constData()));
    if (!series.calendar || icalcomponent_isa(series.calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        return std::nullopt;
    CalendarZones::settleForChange(series.calendar.get(), Clock::today().year() + 1);
    const QByteArray uid = key.uid.toUtf8();
    icalcomponent* calendar = series.calendar.get();
    QList<icalcomponent*> changes;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const char* its = icalcomponent_get_uid(e);
        if (!its || uid != its)
            continue;
        if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY))
            changes << e;
        else
            series.event = e;
    }
    if (!series.event)
        return std::nullopt;
    const auto occurrence =
        EventTime::timeOfKey(key.recurrenceId, icalcomponent_get_dtstart(series.event));
    if (!occurrence)
        return std::nullopt;
    series.occurrence = *occurrence;
    for (icalcomponent* c : changes) {
        icalproperty* id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        if (EventTime::keyOf(icalproperty_get_datetime_with_component(id, c)) == key.recurrenceId)
            series.changed = c;
    }
    return series;
}

// A property at the occurrence, written as the series' start is: a day, UTC, or a time with
// the start's TZID.
icalproperty* atOccurrence(icalproperty* (*make)(icaltimetype), const Series& series)
{
    icaltimetype time = series.occurrence;
    icalproperty* start = icalcomponent_get_first_property(series.event, ICAL_DTSTART_PROPERTY);
    icalparameter* tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
    const bool named = tzid && !time.is_date && !icaltime_is_utc(time);
    if (named)
        time.zone = nullptr;
    icalproperty* property = make(time);
    if (named)
        icalproperty_add_parameter(property, icalparameter_new_clone(tzid));
    return property;
}

void removeProperties(icalcomponent* event, icalproperty_kind kind)
{
    while (icalproperty* p = icalcomponent_get_first_property(event, kind)) {
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
    }
}

} // namespace

std::optional<QByteArray> SeriesChanges::withChange(const QByteArray& object,
                                                    const OccurrenceKey& key, const TScheda& card,
                                                    const QDateTime& stamp)
{
    std::optional<Series> series = open(object, key);
    const auto start = EventRules::startOf(card);
    if (!series || !start)
        return std::nullopt;
    icalcomponent* calendar = series->calendar.get();
    Ical::Component fresh;
    icalcomponent* change = series->changed;
    if (!change) {
        // The occurrence as the series had it, without the series' rules.
        fresh.reset(icalcomponent_new_clone(series->event));
        for (const icalproperty_kind kind :
             {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY, ICAL_EXRULE_PROPERTY})
            removeProperties(fresh.get(), kind);
        change = fresh.get();
    }
    if (fresh) {
        // The occurrence where the series has it, then changed as its card was.
        icalcomponent_add_property(change, atOccurrence(icalproperty_new_recurrenceid, *series));
        icalcomponent_add_component(calendar, fresh.release());
        EventPatch::moveTo(change, series->occurrence);
    }
    EventPatch::apply(change, card, stamp);
    return Ical::text(calendar);
}

std::optional<QByteArray> SeriesChanges::withDeletion(const QByteArray& object,
                                                      const OccurrenceKey& key)
{
    std::optional<Series> series = open(object, key);
    if (!series)
        return std::nullopt;
    icalcomponent* calendar = series->calendar.get();
    if (series->changed) {
        icalcomponent_remove_component(calendar, series->changed);
        icalcomponent_free(series->changed);
    }
    bool excluded = false;
    for (icalproperty* p = icalcomponent_get_first_property(series->event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(series->event, ICAL_EXDATE_PROPERTY))
        excluded = excluded ||
                   EventTime::keyOf(icalproperty_get_datetime_with_component(p, series->event)) ==
                       key.recurrenceId;
    if (!excluded)
        icalcomponent_add_property(series->event, atOccurrence(icalproperty_new_exdate, *series));
    return Ical::text(calendar);
}

std::optional<QByteArray> SeriesChanges::withEventChange(const QByteArray& object,
                                                         const QString& uid, const TScheda& card,
                                                         const QDateTime& stamp)
{
    Ical::Component calendar(icalparser_parse_string(CalendarLines::folded(object).constData()));
    const auto start = EventRules::startOf(card);
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT || !start)
        return std::nullopt;
    CalendarZones::settleForChange(calendar.get(), Clock::today().year() + 1);
    const QByteArray wanted = uid.toUtf8();
    icalcomponent* event = nullptr;
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e && !event; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const char* its = icalcomponent_get_uid(e);
        if (its && wanted == its &&
            !icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY))
            event = e;
    }
    if (!event)
        return std::nullopt;
    EventPatch::apply(event, card, stamp);
    return Ical::text(calendar.get());
}
