#pragma once

#include "services/calendar/EventRules.h"
#include "services/calendar/IcalHandle.h"

#include <QByteArray>
#include <QDate>
#include <QTimeZone>

#include <memory>
#include <vector>

// This machine's time zone as the calendar writes it. A card's hour is an hour on this
// machine's clock: its events carry the zone (its IANA name as TZID, its definition from
// libical's zones), so a phone in another zone shows the right hour. Where libical has no such
// zone the times are floating, local wherever they are read; on a machine in UTC they are UTC.
class MachineZone final
{
public:
    static MachineZone current();
    // The same, ready to make many events at once: the days on which the clock changes are
    // looked up once, and the start of an event on any other day reads as it is, without asking
    // the zone (whose lookups all wait for one lock).
    static MachineZone forManyEvents();

    // The start as a time of this zone, a day alone for an appointment of the whole day.
    icaltimetype timeOf(const EventRules::LocalStart& start) const;
    // The start as this machine's clock shows the time timeOf() gives: the same, but for an hour
    // the clock skips. Read through the zone found once, without the C library's local time and
    // its lock, so that many events are made at once.
    EventRules::LocalStart clockShows(const EventRules::LocalStart& start) const;
    // A DTSTART at that time, with the zone's TZID where it has one.
    icalproperty* startProperty(const EventRules::LocalStart& start) const;

    // The VTIMEZONE a calendar with times of this zone carries: with a valid `from`, the zone
    // database's changes of the clock from the day before to a year on, one part each with no
    // rule to expand (other programs misread the ends of libical's rules, and its cut leaves
    // the wrong rule in force on some dates), so long as libical reads it as the zone database
    // does; else, and for a calendar of many dates, the whole zone. nullptr for UTC and
    // floating times.
    Ical::Component definition(QDate from = {}) const;
    // The TZID the zone's times carry; empty for UTC and floating times.
    const QByteArray& tzid() const { return m_tzid; }

private:
    Ical::Component definitionAround(QDate date) const;
    // Whether the definition, read as libical reads a calendar's zone, gives the machine's
    // clock's offsets from the day before `date` to the day after.
    bool givesClocksOffsets(icalcomponent* definition, QDate date) const;

    icaltimezone* m_zone = nullptr; // nullptr: floating
    QTimeZone m_clock;              // the machine's, when its times are not floating
    // With forManyEvents(): the Julian days from firstDay to lastDay on which the clock may
    // change, in order; a day outside that span is read through the zone.
    struct ChangeDays
    {
        qint64 firstDay = 0;
        qint64 lastDay = -1;
        std::vector<qint64> days;
    };
    std::shared_ptr<const ChangeDays> m_changeDays;
    QByteArray m_tzid;
};
