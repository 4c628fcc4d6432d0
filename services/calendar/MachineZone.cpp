#include "services/calendar/MachineZone.h"

#include "services/calendar/EventTime.h"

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

// The start as a time of `zone` (floating for none), a day alone for one of the whole day.
icaltimetype timeIn(const EventRules::LocalStart& start, const icaltimezone* zone)
{
    icaltimetype time = start.time ? icaltime_null_time() : icaltime_null_date();
    time.year = start.date.year();
    time.month = start.date.month();
    time.day = start.date.day();
    if (start.time) {
        time.hour = start.time->hour();
        time.minute = start.time->minute();
        time.second = start.time->second();
        time.zone = zone;
    }
    return time;
}

// A date or date-time property of that start (of `zone`, or floating). libical makes no time of
// a year past 3000 (it writes a null one), but reads and writes such a value as text as it is.
icalproperty* dateTimeProperty(icalproperty_kind kind, const EventRules::LocalStart& start,
                               icaltimezone* zone)
{
    const icaltimetype time = timeIn(start, zone);
    icalproperty* property = icalproperty_new(kind);
    if (icaltime_is_valid_time(time)) {
        icalproperty_set_value(property, start.time ? icalvalue_new_datetime(time)
                                                    : icalvalue_new_date(time));
        return property;
    }
    QByteArray text = start.date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    if (start.time)
        text += start.time->toString(QStringLiteral("'T'HHmmss")).toLatin1();
    icalproperty_set_value(
        property, icalvalue_new_from_string(start.time ? ICAL_DATETIME_VALUE : ICAL_DATE_VALUE,
                                            text.constData()));
    return property;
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
    return timeIn(start, m_zone);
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
    const QDateTime shown = QDateTime::fromSecsSinceEpoch(EventTime::instantOf(time), m_clock);
    return {shown.date(), QTime(shown.time().hour(), shown.time().minute())};
}

icalproperty* MachineZone::startProperty(const EventRules::LocalStart& start) const
{
    // The zone goes by its name: libical's own TZID carries a prefix no other program knows.
    icalproperty* property =
        dateTimeProperty(ICAL_DTSTART_PROPERTY, start, m_tzid.isEmpty() ? m_zone : nullptr);
    if (start.time && !m_tzid.isEmpty())
        icalproperty_add_parameter(property, icalparameter_new_tzid(m_tzid.constData()));
    return property;
}

Ical::Component MachineZone::definition(QDate from) const
{
    if (m_tzid.isEmpty())
        return nullptr;
    if (from.isValid()) {
        Ical::Component around = definitionAround(from);
        if (around && givesClocksOffsets(around.get(), from))
            return around;
    }
    Ical::Component zone(icalcomponent_new_clone(icaltimezone_get_component(m_zone)));
    icalproperty* tzid = icalcomponent_get_first_property(zone.get(), ICAL_TZID_PROPERTY);
    if (tzid)
        icalproperty_set_tzid(tzid, m_tzid.constData());
    return zone;
}

Ical::Component MachineZone::definitionAround(QDate date) const
{
    // From a day early (the start's hour in UTC may fall on the day before) to a year on, so
    // that an appointment moved within the year elsewhere still reads right.
    const QDateTime first(std::max(date.addDays(-1), QDate(1, 1, 1)), QTime(0, 0),
                          QTimeZone::utc());
    const QDateTime last(std::min(date.addYears(1), QDate(9999, 12, 31)), QTime(0, 0),
                         QTimeZone::utc());
    if (!first.isValid() || !last.isValid())
        return nullptr;
    QTimeZone::OffsetDataList changes = m_clock.transitions(first, last);
    // The change that put the first day's offset in force, or the offset alone before any.
    QTimeZone::OffsetData inForce = m_clock.previousTransition(first.addSecs(1));
    if (!inForce.atUtc.isValid())
        inForce = m_clock.offsetData(first);
    changes.prepend(inForce);
    const QTimeZone::OffsetData before = m_clock.previousTransition(inForce.atUtc);
    int offsetBefore = before.atUtc.isValid() ? before.offsetFromUtc : inForce.offsetFromUtc;

    Ical::Component zone(icalcomponent_new(ICAL_VTIMEZONE_COMPONENT));
    icalcomponent_add_property(zone.get(), icalproperty_new_tzid(m_tzid.constData()));
    // Each change as a part of its own, from the moment it takes effect, in the clock's time
    // before it: what every calendar program reads alike, with no rule to expand.
    for (const QTimeZone::OffsetData& change : std::as_const(changes)) {
        const bool summer = change.daylightTimeOffset != 0;
        icalcomponent* part =
            icalcomponent_new(summer ? ICAL_XDAYLIGHT_COMPONENT : ICAL_XSTANDARD_COMPONENT);
        const QDateTime wall = change.atUtc.toOffsetFromUtc(offsetBefore);
        const EventRules::LocalStart at{wall.date(), wall.time()};
        icalcomponent_add_property(part, dateTimeProperty(ICAL_DTSTART_PROPERTY, at, nullptr));
        icalcomponent_add_property(part, icalproperty_new_tzoffsetfrom(offsetBefore));
        icalcomponent_add_property(part, icalproperty_new_tzoffsetto(change.offsetFromUtc));
        if (!change.abbreviation.isEmpty())
            icalcomponent_add_property(
                part, icalproperty_new_tzname(change.abbreviation.toUtf8().constData()));
        icalcomponent_add_component(zone.get(), part);
        offsetBefore = change.offsetFromUtc;
    }
    return zone;
}

bool MachineZone::givesClocksOffsets(icalcomponent* definition, QDate date) const
{
    icaltimezone* read = icaltimezone_new();
    icaltimezone_set_component(read, icalcomponent_new_clone(definition));
    // The instants from a day before the date to two days after, and on either side of each
    // change of the clock between.
    const QDateTime first(std::max(date.addDays(-1), QDate(1, 1, 1)), QTime(0, 0),
                          QTimeZone::utc());
    const QDateTime last(date.addDays(2), QTime(0, 0), QTimeZone::utc());
    QList<QDateTime> instants{first, last};
    for (const QTimeZone::OffsetData& change : m_clock.transitions(first, last))
        instants << change.atUtc.addSecs(-1) << change.atUtc;
    bool same = true;
    for (const QDateTime& instant : std::as_const(instants)) {
        icaltimetype at = icaltime_null_time();
        at.year = instant.date().year();
        at.month = instant.date().month();
        at.day = instant.date().day();
        at.hour = instant.time().hour();
        at.minute = instant.time().minute();
        at.second = instant.time().second();
        at.zone = icaltimezone_get_utc_timezone();
        int summer = 0;
        if (icaltimezone_get_utc_offset_of_utc_time(read, &at, &summer) !=
            m_clock.offsetFromUtc(instant)) {
            same = false;
            break;
        }
    }
    icaltimezone_free(read, 1);
    return same;
}
