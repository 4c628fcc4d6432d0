#include "tests/services/calendar/IcalReader.h"

#include <cstdlib>
#include <libical/ical.h>

namespace {

QString text(const char* value)
{
    return QString::fromUtf8(value);
}

QString owned(char* value)
{
    const QString result = QString::fromUtf8(value);
    std::free(value);
    return result;
}

QString textOf(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    return p ? owned(icalproperty_get_value_as_string_r(p)) : QString();
}

// Unescaped text of a property, as a program shows it.
QString plainOf(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    return p ? text(icalvalue_get_text(icalproperty_get_value(p))) : QString();
}

void collectErrors(icalcomponent* c, QStringList* errors)
{
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        errors->append(text(icalproperty_get_xlicerror(p)));
    for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        collectErrors(child, errors);
}

ReadEvent readEvent(icalcomponent* e)
{
    ReadEvent event;
    event.uid = text(icalcomponent_get_uid(e));
    event.stamp = textOf(e, ICAL_DTSTAMP_PROPERTY);
    const icaltimetype start = icalcomponent_get_dtstart(e);
    event.start = text(icaltime_as_ical_string(start));
    event.floating = !start.zone && !icaltime_is_utc(start);
    if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY)) {
        if (icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
            event.tzid = text(icalparameter_get_tzid(tzid));
    }
    event.wholeDay = start.is_date;
    event.duration = textOf(e, ICAL_DURATION_PROPERTY);
    event.summary = plainOf(e, ICAL_SUMMARY_PROPERTY);
    for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(e, ICAL_CATEGORIES_PROPERTY))
        event.categories.append(text(icalproperty_get_categories(p)));
    event.location = plainOf(e, ICAL_LOCATION_PROPERTY);
    event.description = plainOf(e, ICAL_DESCRIPTION_PROPERTY);
    for (icalcomponent* a = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT)) {
        ++event.alarms;
        event.alarmAction = textOf(a, ICAL_ACTION_PROPERTY);
        event.alarmText = plainOf(a, ICAL_DESCRIPTION_PROPERTY);
        event.trigger = textOf(a, ICAL_TRIGGER_PROPERTY);
    }
    return event;
}

} // namespace

QList<ReadEvent> readCalendar(const QByteArray& bytes, QStringList* errors)
{
    QList<ReadEvent> events;
    icalcomponent* calendar = icalparser_parse_string(bytes.constData());
    if (!calendar || icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
        errors->append(QStringLiteral("no VCALENDAR"));
        if (calendar)
            icalcomponent_free(calendar);
        return events;
    }
    collectErrors(calendar, errors);
    if (textOf(calendar, ICAL_VERSION_PROPERTY) != QStringLiteral("2.0"))
        errors->append(QStringLiteral("VERSION is not 2.0"));
    if (textOf(calendar, ICAL_PRODID_PROPERTY).isEmpty())
        errors->append(QStringLiteral("no PRODID"));
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        events.append(readEvent(e));
    icalcomponent_free(calendar);
    return events;
}
