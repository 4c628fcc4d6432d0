#include "services/calendar/CalendarZones.h"

#include "services/calendar/IcalHandle.h"
#include "services/calendar/RuleCheck.h"

#include <QDate>
#include <QList>
#include <QMap>

#include <algorithm>

namespace {

constexpr int LastYear = 9999;
// libical works a zone out five years past the year it is asked about.
constexpr int YearsAhead = 5;
// The changes of a zone of the machine's database before 1900, and more than its history holds
// since, besides two a year.
constexpr qint64 KnownZoneChanges = 300;

constexpr icalproperty_kind DateKinds[] = {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY,
                                           ICAL_RECURRENCEID_PROPERTY, ICAL_EXDATE_PROPERTY,
                                           ICAL_RDATE_PROPERTY};

QDate dateOf(const icaltimetype& time)
{
    return QDate(time.year, time.month, time.day);
}

icaltimetype valueTime(icalproperty* property)
{
    const icalvalue* value = icalproperty_get_value(property);
    if (!value)
        return icaltime_null_time();
    switch (icalvalue_isa(value)) {
    case ICAL_DATE_VALUE:
    case ICAL_DATETIME_VALUE:
        return icalvalue_get_datetime(value);
    case ICAL_PERIOD_VALUE:
        return icalvalue_get_period(value).start;
    case ICAL_DATETIMEPERIOD_VALUE: {
        const icaldatetimeperiodtype both = icalvalue_get_datetimeperiod(value);
        return icaltime_is_null_time(both.time) ? both.period.start : both.time;
    }
    default:
        return icaltime_null_time();
    }
}

// The TZIDs the calendar's events name, each with the latest year of a date in it.
QMap<QByteArray, int> latestYears(icalcomponent* calendar)
{
    QMap<QByteArray, int> latest;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        for (const icalproperty_kind kind : DateKinds) {
            for (icalproperty* p = icalcomponent_get_first_property(e, kind); p;
                 p = icalcomponent_get_next_property(e, kind)) {
                icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
                if (!tzid)
                    continue;
                int& year = latest[QByteArray(icalparameter_get_tzid(tzid))];
                year = std::max(year, std::min(LastYear, valueTime(p).year));
            }
        }
    }
    return latest;
}

// A zone's rule told to stop at the end of `year`, an earlier end of its own kept.
void stopAt(icalproperty* rrule, icalrecurrencetype rule, int year)
{
    if (!icaltime_is_null_time(rule.until) && rule.until.year <= year)
        return;
    icaltimetype until = icaltime_null_time();
    until.year = year;
    until.month = 12;
    until.day = 31;
    until.hour = 23;
    until.minute = 59;
    until.second = 59;
    rule.until = until;
    icalproperty_set_rrule(rrule, rule);
}

// The changes of offset a zone's definition makes up to the end of `year`, its rules stopped
// there; std::nullopt for a rule that is not valid, more often than daily, or for more than
// `most` changes.
std::optional<qint64> changesOf(icalcomponent* zone, int year, qint64 most)
{
    qint64 changes = 0;
    for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        changes += 1 + icalcomponent_count_properties(part, ICAL_RDATE_PROPERTY);
        icalproperty* dtstart = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
        if (!dtstart)
            continue;
        const icaltimetype start = icalproperty_get_dtstart(dtstart);
        for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            if (rule.freq < ICAL_DAILY_RECURRENCE)
                return std::nullopt;
            const std::optional<qint64> beyond =
                RuleCheck::stepsBeyond(rule, start, dateOf(start), QDate(year, 12, 31));
            const qint64 candidates =
                RuleCheck::candidatesBetween(rule, dateOf(start), QDate(year, 12, 31));
            if (!beyond || changes + *beyond > most || changes + candidates > most)
                return std::nullopt;
            changes += *beyond;
            stopAt(p, rule, year);
            icalrecur_iterator* steps = icalrecur_iterator_new(icalproperty_get_rrule(p), start);
            while (steps && !icaltime_is_null_time(icalrecur_iterator_next(steps))) {
                if (++changes > most) {
                    icalrecur_iterator_free(steps);
                    return std::nullopt;
                }
            }
            if (steps)
                icalrecur_iterator_free(steps);
        }
    }
    return changes > most ? std::nullopt : std::optional(changes);
}

QByteArray tzidOf(icalcomponent* zone)
{
    icalproperty* id = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    return id ? QByteArray(icalproperty_get_tzid(id)) : QByteArray();
}

// A definition of a zone the machine's database holds under that name.
icaltimezone* knownZone(icalcomponent* zone)
{
    const QByteArray tzid = tzidOf(zone);
    icaltimezone* known =
        tzid.isEmpty() ? nullptr : icaltimezone_get_builtin_timezone(tzid.constData());
    return known && icaltimezone_get_component(known) ? known : nullptr;
}

// libical's zone worked out up to the end of `year` now, once, rather than again each time a
// later year is asked about.
void workOut(icaltimezone* zone, int year)
{
    if (!zone)
        return;
    icaltimetype time = icaltime_null_time();
    time.year = std::max(1, year - YearsAhead);
    time.month = 1;
    time.day = 1;
    int daylight = 0;
    icaltimezone_get_utc_offset(zone, &time, &daylight);
}

} // namespace

QSet<QByteArray> CalendarZones::settle(icalcomponent* calendar, int lastYear, qint64* changes)
{
    const QMap<QByteArray, int> latest = latestYears(calendar);
    // Each zone is worked out up to the latest year a date in it needs.
    const auto yearOf = [&](const QByteArray& tzid) {
        return std::max(lastYear, latest.value(tzid)) + YearsAhead;
    };
    QList<icalcomponent*> zones;
    for (icalcomponent* z = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         z; z = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
        zones << z;
    QSet<QByteArray> refused;
    QSet<QByteArray> kept;
    qint64 left = MostChangesInAll;
    for (icalcomponent* zone : std::as_const(zones)) {
        const QByteArray tzid = tzidOf(zone);
        bool keep = false;
        if (!tzid.isEmpty() && !knownZone(zone)) {
            const std::optional<qint64> made =
                changesOf(zone, yearOf(tzid), std::min(MostChanges, left));
            keep = made.has_value();
            if (keep) {
                left -= *made;
                *changes += *made;
            } else {
                refused.insert(tzid);
            }
        }
        if (keep) {
            kept.insert(tzid);
        } else {
            icalcomponent_remove_component(calendar, zone);
            icalcomponent_free(zone);
        }
    }
    for (auto it = latest.constBegin(); it != latest.constEnd(); ++it) {
        const QByteArray& tzid = it.key();
        if (kept.contains(tzid)) {
            workOut(icalcomponent_get_timezone(calendar, tzid.constData()), yearOf(tzid));
            continue;
        }
        icaltimezone* known = icaltimezone_get_builtin_timezone(tzid.constData());
        if (!known)
            continue;
        // Its changes from its history to the year asked: taken from what the calendar may
        // cost, though libical works a zone of its own out once for all the readings.
        const qint64 made = KnownZoneChanges + 2 * qint64(std::max(0, yearOf(tzid) - 1900));
        if (made > left) {
            refused.insert(tzid);
            continue;
        }
        left -= made;
        *changes += made;
        workOut(known, yearOf(tzid));
    }
    return refused;
}

void CalendarZones::dropStray(icalcomponent* root)
{
    const bool several = icalcomponent_isa(root) == ICAL_XROOT_COMPONENT;
    const auto isCalendar = [&](icalcomponent* c) {
        return icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT &&
               (c == root || (several && icalcomponent_get_parent(c) == root));
    };
    QList<icalcomponent*> walk{root};
    QList<std::pair<icalcomponent*, icalcomponent*>> stray;
    while (!walk.isEmpty()) {
        icalcomponent* c = walk.takeLast();
        for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); child;
             child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(child) != ICAL_VTIMEZONE_COMPONENT)
                walk << child;
            else if (!isCalendar(c))
                stray << std::pair(c, child);
        }
    }
    for (const auto& [parent, zone] : std::as_const(stray)) {
        icalcomponent_remove_component(parent, zone);
        icalcomponent_free(zone);
    }
}

void CalendarZones::settleForChange(icalcomponent* calendar, int lastYear)
{
    dropStray(calendar);
    const QMap<QByteArray, int> latest = latestYears(calendar);
    QList<icalcomponent*> zones;
    for (icalcomponent* z = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         z; z = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
        zones << z;
    qint64 left = MostChangesInAll;
    for (icalcomponent* zone : std::as_const(zones)) {
        const QByteArray tzid = tzidOf(zone);
        if (tzid.isEmpty())
            continue;
        // Checked on a copy: what goes back keeps the sender's rules as they are.
        Ical::Component copy(icalcomponent_new_clone(zone));
        const int year = std::max(lastYear, latest.value(tzid)) + YearsAhead;
        const std::optional<qint64> made = changesOf(copy.get(), year, std::min(MostChanges, left));
        if (made) {
            left -= *made;
            continue;
        }
        // Rules that do not pass go; a zone of the machine's database is defined as the machine
        // reads it, under the sender's TZID.
        icalcomponent* replacement = nullptr;
        if (icaltimezone* known = knownZone(zone)) {
            replacement = icalcomponent_new_clone(icaltimezone_get_component(known));
            icalproperty_set_tzid(icalcomponent_get_first_property(replacement, ICAL_TZID_PROPERTY),
                                  tzid.constData());
        }
        icalcomponent_remove_component(calendar, zone);
        icalcomponent_free(zone);
        if (replacement)
            icalcomponent_add_component(calendar, replacement);
    }
}

bool CalendarZones::namesAny(icalcomponent* event, const QSet<QByteArray>& zones)
{
    if (zones.isEmpty())
        return false;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
        if (tzid && zones.contains(QByteArray(icalparameter_get_tzid(tzid))))
            return true;
    }
    return false;
}
