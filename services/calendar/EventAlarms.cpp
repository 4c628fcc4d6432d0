#include "services/calendar/EventAlarms.h"

#include "services/calendar/EventTime.h"

qint64 EventAlarms::secondsBefore(icalcomponent* alarm, const icaltimetype& start, qint64 length)
{
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger)
        return 0;
    const icaltriggertype when = icalproperty_get_trigger(trigger);
    if (!icaltime_is_null_time(when.time))
        return EventTime::instantOf(start) - EventTime::instantOf(when.time);
    qint64 before = -qint64(icaldurationtype_as_int(when.duration));
    icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
    if (related && icalparameter_get_related(related) == ICAL_RELATED_END)
        before -= length;
    return before;
}

icalcomponent* EventAlarms::earliest(icalcomponent* event, const icaltimetype& start)
{
    const qint64 length = icaldurationtype_as_int(icalcomponent_get_duration(event));
    icalcomponent* first = nullptr;
    qint64 most = 0;
    for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        const qint64 seconds = secondsBefore(a, start, length);
        if (!first || seconds > most) {
            first = a;
            most = seconds;
        }
    }
    return first;
}
