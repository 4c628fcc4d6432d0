#include "services/calendar/MachineZone.h"

#include <QMutex>
#include <QTimeZone>

#include <algorithm>

namespace {

// libical looks its zones up by name one after the other: the last one found is kept.
icaltimezone* builtinZone(const QByteArray& id)
{
    static QMutex lock;
    static QByteArray lastId;
    static icaltimezone* last = nullptr;
    const QMutexLocker locked(&lock);
    if (id != lastId) {
        last = id.isEmpty() ? nullptr : icaltimezone_get_builtin_timezone(id.constData());
        lastId = id;
    }
    return last;
}

// UTC under another of its names (Etc/UTC, Etc/Zulu, Universal, ...): no offset and no summer
// time. Its times are written as UTC, which every calendar reads alike, not as a zone of its own.
bool isUtc(const QTimeZone& zone)
{
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    return zone.isValid() && !zone.hasDaylightTime() && zone.offsetFromUtc(epoch) == 0 &&
           zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) == 0;
}

} // namespace

MachineZone MachineZone::current()
{
    MachineZone machine;
    machine.m_clock = QTimeZone::systemTimeZone();
    const QByteArray id = QTimeZone::systemTimeZoneId();
    icaltimezone* zone = builtinZone(id);
    if (zone == icaltimezone_get_utc_timezone() || isUtc(QTimeZone(id))) {
        machine.m_zone = icaltimezone_get_utc_timezone();
    } else if (zone && icaltimezone_get_component(zone)) {
        machine.m_zone = zone;
        machine.m_tzid = id;
    }
    return machine;
}

icaltimetype MachineZone::timeOf(const EventRules::LocalStart& start) const
{
    icaltimetype time = start.time ? icaltime_null_time() : icaltime_null_date();
    time.year = start.date.year();
    time.month = start.date.month();
    time.day = start.date.day();
    if (start.time) {
        time.hour = start.time->hour();
        time.minute = start.time->minute();
        time.zone = m_zone;
    }
    return time;
}

MachineZone MachineZone::forManyEvents()
{
    MachineZone machine = current();
    if (!machine.m_zone || !machine.m_clock.isValid())
        return machine;
    auto changes = std::make_shared<ChangeDays>();
    const QDate first(1970, 1, 1);
    const QDate last(2100, 12, 31);
    changes->firstDay = first.toJulianDay();
    changes->lastDay = last.toJulianDay();
    const QTimeZone::OffsetDataList transitions =
        machine.m_clock.transitions(QDateTime(first.addDays(-1), QTime(0, 0), QTimeZone::utc()),
                                    QDateTime(last.addDays(2), QTime(0, 0), QTimeZone::utc()));
    for (const QTimeZone::OffsetData& transition : transitions) {
        // No zone is more than a day from UTC: the change falls on one of these three days of
        // the clock, whatever the offsets before and after.
        const qint64 day = transition.atUtc.date().toJulianDay();
        for (qint64 d = day - 1; d <= day + 1; ++d) {
            if (changes->days.empty() || changes->days.back() < d)
                changes->days.push_back(d);
        }
    }
    machine.m_changeDays = std::move(changes);
    return machine;
}

EventRules::LocalStart MachineZone::clockShows(const EventRules::LocalStart& start) const
{
    if (!start.time || !m_zone || !m_clock.isValid())
        return start;
    if (m_changeDays) {
        const qint64 day = start.date.toJulianDay();
        const ChangeDays& changes = *m_changeDays;
        if (day >= changes.firstDay && day <= changes.lastDay &&
            !std::binary_search(changes.days.cbegin(), changes.days.cend(), day))
            return start; // every hour of the day is on the clock, once
    }
    const icaltimetype time = timeOf(start);
    const QDateTime shown =
        QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(time, m_zone)), m_clock);
    return {shown.date(), QTime(shown.time().hour(), shown.time().minute())};
}

icalproperty* MachineZone::startProperty(const EventRules::LocalStart& start) const
{
    icaltimetype time = timeOf(start);
    // The zone goes by its name: libical's own TZID carries a prefix no other program knows.
    if (!m_tzid.isEmpty())
        time.zone = nullptr;
    icalproperty* property = icalproperty_new_dtstart(time);
    if (start.time && !m_tzid.isEmpty())
        icalproperty_add_parameter(property, icalparameter_new_tzid(m_tzid.constData()));
    return property;
}

Ical::Component MachineZone::definition(QDate from) const
{
    if (m_tzid.isEmpty())
        return nullptr;
    Ical::Component zone(icalcomponent_new_clone(icaltimezone_get_component(m_zone)));
    icalproperty* tzid = icalcomponent_get_first_property(zone.get(), ICAL_TZID_PROPERTY);
    if (tzid)
        icalproperty_set_tzid(tzid, m_tzid.constData());
    // Rules before 1970 stay: libical's times count from then.
    if (from.isValid() && from.year() > 1970) {
        // A day early: the start's hour in UTC may fall on the day before.
        const QDate day = from.addDays(-1);
        icaltimetype utc = icaltime_null_time();
        utc.year = day.year();
        utc.month = day.month();
        utc.day = day.day();
        utc.zone = icaltimezone_get_utc_timezone();
        // Kept in the form other programs read too: each rule from its first year.
        icaltimezone_truncate_vtimezone(zone.get(), utc, icaltime_null_time(), 1);
    }
    return zone;
}
