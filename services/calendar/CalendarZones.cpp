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

// The TZIDs the event names, each with the latest year of a date in it, added to `latest`.
void addLatestYears(icalcomponent* event, QMap<QByteArray, int>& latest)
{
    for (const icalproperty_kind kind : DateKinds) {
        for (icalproperty* p = icalcomponent_get_first_property(event, kind); p;
             p = icalcomponent_get_next_property(event, kind)) {
            icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
            if (!tzid)
                continue;
            int& year = latest[QByteArray(icalparameter_get_tzid(tzid))];
            year = std::max(year, std::min(LastYear, valueTime(p).year));
        }
    }
}

// The TZIDs the calendar's events name, each with the latest year of a date in it.
QMap<QByteArray, int> latestYears(icalcomponent* calendar)
{
    QMap<QByteArray, int> latest;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        addLatestYears(e, latest);
    return latest;
}

// The year up to which a zone is worked out for times up to the end of `year`.
int workedOutTo(int lastYear, int year)
{
    return std::max(lastYear, year) + YearsAhead;
}

// What a zone of the machine's database costs worked out up to the end of `year`.
qint64 knownChanges(int year)
{
    return KnownZoneChanges + 2 * qint64(std::max(0, year - 1900));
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
        return workedOutTo(lastYear, latest.value(tzid));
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
        const qint64 made = knownChanges(yearOf(tzid));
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
        const int year = workedOutTo(lastYear, latest.value(tzid));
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

namespace {

// The RRULEs of `from` set on the same rules of `to`, a copy of the same definition.
void copyRules(icalcomponent* from, icalcomponent* to)
{
    for (icalcomponent *a = icalcomponent_get_first_component(from, ICAL_ANY_COMPONENT),
                       *b = icalcomponent_get_first_component(to, ICAL_ANY_COMPONENT);
         a && b; a = icalcomponent_get_next_component(from, ICAL_ANY_COMPONENT),
                       b = icalcomponent_get_next_component(to, ICAL_ANY_COMPONENT)) {
        for (icalproperty *p = icalcomponent_get_first_property(a, ICAL_RRULE_PROPERTY),
                          *q = icalcomponent_get_first_property(b, ICAL_RRULE_PROPERTY);
             p && q; p = icalcomponent_get_next_property(a, ICAL_RRULE_PROPERTY),
                          q = icalcomponent_get_next_property(b, ICAL_RRULE_PROPERTY))
            icalproperty_set_rrule(q, icalproperty_get_rrule(p));
    }
}

bool hasRules(icalcomponent* zone)
{
    for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY))
            return true;
    }
    return false;
}

} // namespace

CalendarZones::Settler::Settler(int lastYear)
    : m_lastYear(lastYear)
{
}

CalendarZones::Settler::~Settler() = default;

void CalendarZones::Settler::beginCalendar(icalcomponent* calendar)
{
    m_calendar = calendar;
    m_kept.clear();
    m_waiting.clear();
    m_placed = 0;
    m_refused.clear();
}

void CalendarZones::Settler::define(icalcomponent* zone)
{
    Ical::Component owned(zone);
    const QByteArray tzid = tzidOf(zone);
    // A zone of the machine's database is read there; a second definition of a name is not
    // looked at.
    if (tzid.isEmpty() || knownZone(zone) || m_kept.count(tzid) || m_refused.contains(tzid))
        return;
    Ical::Component original(icalcomponent_new_clone(zone));
    const int year = workedOutTo(m_lastYear, 0);
    const std::optional<qint64> made = changesOf(zone, year, std::min(MostChanges, m_left));
    if (!made) {
        m_refused.insert(tzid);
        return;
    }
    m_left -= *made;
    m_changes += *made;
    Kept kept;
    kept.original = std::move(original);
    kept.settled = zone;
    kept.waiting = std::move(owned);
    kept.year = year;
    kept.rules = hasRules(zone);
    m_kept.emplace(tzid, std::move(kept));
    m_waiting.push_back(tzid);
}

const CalendarZones::Settler::Known& CalendarZones::Settler::known(const QByteArray& tzid)
{
    auto it = m_known.find(tzid);
    if (it == m_known.end())
        it = m_known.insert(tzid, {icaltimezone_get_builtin_timezone(tzid.constData()), 0});
    return *it;
}

bool CalendarZones::Settler::ready(icalcomponent* event)
{
    bool waits = false;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        icalparameter* parameter = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
        if (!parameter)
            continue;
        const QByteArray tzid(icalparameter_get_tzid(parameter));
        if (const auto kept = m_kept.find(tzid); kept != m_kept.end())
            waits = waits || kept->second.waiting;
        else if (!m_refused.contains(tzid) && !known(tzid).zone)
            return false;
    }
    if (!waits)
        return true;
    if (qsizetype(m_waiting.size()) < m_placed)
        return false;
    place();
    return true;
}

void CalendarZones::Settler::placeAll()
{
    if (!m_waiting.empty())
        place();
}

void CalendarZones::Settler::place()
{
    for (const QByteArray& tzid : m_waiting)
        icalcomponent_add_component(m_calendar, m_kept.at(tzid).waiting.release());
    m_placed += qsizetype(m_waiting.size());
    m_waiting.clear();
}

int CalendarZones::Settler::further(int year, int needed) const
{
    const int base = workedOutTo(m_lastYear, 0);
    return std::min(LastYear + YearsAhead, std::max(needed, base + 2 * (year - base + 1)));
}

std::optional<qint64> CalendarZones::Settler::follow(Kept& zone, int year)
{
    Ical::Component checked(icalcomponent_new_clone(zone.original.get()));
    const std::optional<qint64> made =
        changesOf(checked.get(), year, std::min(MostChanges, m_left));
    if (made) {
        // The rules change in place: the calendar's look-up of the zone stays as it is, and
        // libical works it out again when asked about a later year.
        copyRules(checked.get(), zone.settled);
        zone.year = year;
        zone.workedOut = false;
    }
    return made;
}

void CalendarZones::Settler::need(icalcomponent* event)
{
    QMap<QByteArray, int> latest;
    addLatestYears(event, latest);
    for (auto it = latest.constBegin(); it != latest.constEnd(); ++it) {
        const QByteArray& tzid = it.key();
        const int year = workedOutTo(m_lastYear, it.value());
        if (m_refused.contains(tzid))
            continue;
        if (const auto kept = m_kept.find(tzid); kept != m_kept.end()) {
            Kept& zone = kept->second;
            if (zone.year < year && !zone.rules) {
                zone.year = year; // a zone without rules makes the same changes in any year
            } else if (zone.year < year) {
                const int to = further(zone.year, year);
                std::optional<qint64> made = follow(zone, to);
                if (!made && to != year)
                    made = follow(zone, year);
                if (!made) {
                    m_refused.insert(tzid);
                    continue;
                }
                m_left -= *made;
                m_changes += *made;
            }
            if (!zone.workedOut) {
                workOut(icalcomponent_get_timezone(m_calendar, tzid.constData()), zone.year);
                zone.workedOut = true;
            }
            continue;
        }
        const Known database = known(tzid);
        if (!database.zone || database.year >= year)
            continue;
        int to = further(database.year, year);
        if (knownChanges(to) > m_left)
            to = year;
        const qint64 made = knownChanges(to);
        if (made > m_left) {
            m_refused.insert(tzid);
            continue;
        }
        m_left -= made;
        m_changes += made;
        m_known[tzid] = {database.zone, to};
        workOut(database.zone, to);
    }
}
