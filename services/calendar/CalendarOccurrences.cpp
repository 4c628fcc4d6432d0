#include "services/calendar/CalendarOccurrences.h"

#include "services/calendar/EventIdentity.h"
#include "services/calendar/EventReader.h"
#include "services/calendar/EventTime.h"
#include "services/calendar/IcalHandle.h"

#include <QHash>
#include <QSet>

#include <map>

namespace {

// A series with no end is followed this many steps past its start at most.
constexpr int MostSteps = 100000;

struct Window
{
    QDate first;
    QDate last;
    bool holds(const icaltimetype& start) const
    {
        const QDate day = EventTime::localOf(start).date;
        return day >= first && day <= last;
    }
};

QString uidOf(icalcomponent* event)
{
    return EventIdentity::uidOf(event);
}

bool isCancelled(icalcomponent* event)
{
    return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

bool repeats(icalcomponent* event)
{
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
}

icalproperty* recurrenceIdOf(icalcomponent* event)
{
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
}

// A date or date-time property's time with its time zone (the calendar's definition of its
// TZID, or libical's zone of that name); an RDATE's period by its start.
icaltimetype timeOf(icalproperty* property, icalcomponent* event)
{
    if (icalproperty_isa(property) != ICAL_RDATE_PROPERTY)
        return icalproperty_get_datetime_with_component(property, event);
    const icaldatetimeperiodtype value = icalproperty_get_rdate(property);
    icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (tzid && !time.zone && !time.is_date) {
        const char* name = icalparameter_get_tzid(tzid);
        icalcomponent* calendar = icalcomponent_get_parent(event);
        icaltimezone* zone = calendar ? icalcomponent_get_timezone(calendar, name) : nullptr;
        time.zone = zone ? zone : icaltimezone_get_builtin_timezone(name);
    }
    return time;
}

// The occurrences of a series within the window, by key, in time order.
std::map<qint64, std::pair<QString, icaltimetype>>
occurrencesOf(icalcomponent* event, const icaltimetype& start, const Window& window)
{
    std::map<qint64, std::pair<QString, icaltimetype>> found;
    QSet<QString> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        excluded.insert(EventTime::keyOf(timeOf(p, event)));
    const auto add = [&](const icaltimetype& time) {
        const QString key = EventTime::keyOf(time);
        if (window.holds(time) && !excluded.contains(key))
            found.emplace(EventTime::instantOf(time), std::pair(key, time));
    };

    add(start); // the first occurrence, whatever the rules say
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY))
        add(timeOf(p, event));
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        icalrecur_iterator* steps = icalrecur_iterator_new(rule, start);
        if (!steps)
            continue;
        // A rule without a count may start at the window, a day early for the zones between.
        const QDate from = window.first.addDays(-1);
        if (rule.count == 0 && EventTime::localOf(start).date < from) {
            icaltimetype there = start;
            there.year = from.year();
            there.month = from.month();
            there.day = from.day();
            icalrecur_iterator_set_start(steps, there);
        }
        for (int step = 0; step < MostSteps; ++step) {
            const icaltimetype time = icalrecur_iterator_next(steps);
            if (icaltime_is_null_time(time) || EventTime::localOf(time).date > window.last)
                break;
            add(time);
        }
        icalrecur_iterator_free(steps);
    }
    return found;
}

class Reader final
{
public:
    Reader(CalendarOccurrences::Reading& reading, const Window& window)
        : m_reading(reading)
        , m_window(window)
    {
    }

    void read(icalcomponent* calendar)
    {
        QSet<QString> series;
        QHash<QString, QList<icalcomponent*>> changed;
        QList<icalcomponent*> events;
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            events << e;
            if (recurrenceIdOf(e))
                changed[uidOf(e)].append(e);
            else if (repeats(e))
                series.insert(uidOf(e));
        }
        for (icalcomponent* e : events) {
            const QString uid = uidOf(e);
            if (!recurrenceIdOf(e))
                readEvent(e, uid, changed.value(uid));
            else if (!series.contains(uid))
                readChange(e, uid); // a changed occurrence whose series is not here
        }
    }

private:
    void readEvent(icalcomponent* e, const QString& uid, const QList<icalcomponent*>& changes)
    {
        const icaltimetype start = icalcomponent_get_dtstart(e);
        if (!EventTime::isReadable(start)) {
            ++m_reading.leftOut;
            return;
        }
        if (isCancelled(e))
            return;
        if (!repeats(e)) {
            add({uid, QString()}, false, e, start);
            return;
        }
        QHash<QString, icalcomponent*> changedAt;
        for (icalcomponent* c : changes)
            changedAt.insert(EventTime::keyOf(timeOf(recurrenceIdOf(c), c)), c);
        // An occurrence changed in the calendar takes its own place, wherever it went.
        for (const auto& [instant, occurrence] : occurrencesOf(e, start, m_window)) {
            if (!changedAt.contains(occurrence.first))
                add({uid, occurrence.first}, true, e, occurrence.second);
        }
        for (icalcomponent* c : changes)
            readChange(c, uid);
    }

    void readChange(icalcomponent* c, const QString& uid)
    {
        if (isCancelled(c))
            return;
        const icaltimetype original = timeOf(recurrenceIdOf(c), c);
        icaltimetype start = icalcomponent_get_dtstart(c);
        if (icaltime_is_null_time(start))
            start = original;
        if (!EventTime::isReadable(start)) {
            ++m_reading.leftOut;
            return;
        }
        if (m_window.holds(start))
            add({uid, EventTime::keyOf(original)}, true, c, start);
    }

    void add(OccurrenceKey key, bool fromSeries, icalcomponent* e, const icaltimetype& start)
    {
        CalendarOccurrence occurrence;
        occurrence.key = std::move(key);
        occurrence.fromSeries = fromSeries;
        occurrence.card = EventReader::card(e, start, &occurrence.cut, &occurrence.lost);
        m_reading.occurrences.append(std::move(occurrence));
    }

    CalendarOccurrences::Reading& m_reading;
    Window m_window;
};

} // namespace

QDate CalendarOccurrences::lastDay(QDate firstDay)
{
    return firstDay.addMonths(12).addDays(-1);
}

CalendarOccurrences::Reading CalendarOccurrences::read(const QByteArray& text, QDate firstDay)
{
    Reading reading;
    Ical::Component root(icalparser_parse_string(text.constData()));
    if (!root)
        return reading;
    QList<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars << root.get();
    } else if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        // Several calendars one after the other.
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars << c;
    }
    if (calendars.isEmpty())
        return reading;
    reading.read = true;
    Reader reader(reading, {firstDay, lastDay(firstDay)});
    for (icalcomponent* calendar : calendars)
        reader.read(calendar);
    return reading;
}

CalendarOccurrences::Reading CalendarOccurrences::read(icalcomponent* calendar, QDate firstDay)
{
    Reading reading;
    reading.read = true;
    Reader(reading, {firstDay, lastDay(firstDay)}).read(calendar);
    return reading;
}
