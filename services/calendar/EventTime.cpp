#include "services/calendar/EventTime.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <algorithm>

namespace {

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 EpochDay = 2440588; // 01/01/1970 as a Julian day
// The instants of the card's years, 1 to 9999, in UTC: no zone is asked about any other.
const qint64 FirstSecond = (QDate(1, 1, 1).toJulianDay() - EpochDay) * SecondsPerDay;
const qint64 LastSecond = (QDate(9999, 12, 31).toJulianDay() - EpochDay + 1) * SecondsPerDay - 1;

QDate dateOf(const icaltimetype& time)
{
    return QDate(time.year, time.month, time.day);
}

bool isFloating(const icaltimetype& time)
{
    return !time.zone && !icaltime_is_utc(time);
}

// What the clock reads, in seconds as though it were UTC. The days are counted as QDate counts
// them, by the Gregorian calendar throughout; libical's own count is a day out in some centuries.
qint64 wallSeconds(const icaltimetype& time)
{
    const QDate date = dateOf(time);
    if (!date.isValid())
        return 0;
    qint64 seconds = (date.toJulianDay() - EpochDay) * SecondsPerDay;
    if (!time.is_date)
        seconds += time.hour * 3600 + time.minute * 60 + time.second;
    return seconds;
}

QDateTime utcAt(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(std::clamp(seconds, FirstSecond, LastSecond),
                                         QTimeZone::utc());
}

icaltimetype icalUtc(qint64 seconds)
{
    const QDateTime utc = utcAt(seconds);
    icaltimetype time = icaltime_null_time();
    time.year = utc.date().year();
    time.month = utc.date().month();
    time.day = utc.date().day();
    time.hour = utc.time().hour();
    time.minute = utc.time().minute();
    time.second = utc.time().second();
    time.zone = icaltimezone_get_utc_timezone();
    return time;
}

// The zone of the zone database a calendar's zone names (by its TZID, or the location libical
// keeps for it), kept per thread for the last few names; an invalid zone for a name it does not
// know. A file may name any number of zones: the names kept are bounded.
QTimeZone databaseZone(const icaltimezone* zone)
{
    constexpr qsizetype MostKept = 64;
    thread_local QHash<QByteArray, QTimeZone> known;
    auto* z = const_cast<icaltimezone*>(zone);
    for (const char* name : {icaltimezone_get_tzid(z), icaltimezone_get_location(z)}) {
        if (!name || !*name)
            continue;
        const QByteArray id(name);
        auto it = known.constFind(id);
        if (it == known.constEnd()) {
            if (known.size() >= MostKept)
                known.clear();
            it = known.insert(id, QTimeZone(id));
        }
        if (it->isValid())
            return *it;
    }
    return {};
}

// The offset from UTC of the clock a time is read on, at an instant: the machine's for a
// floating time or a date, the zone database's for a zone it knows (its rules hold for every
// year; libical's own stop in the 26th century), else the calendar's definition of the zone.
class ClockOf final
{
public:
    explicit ClockOf(const icaltimetype& time)
        : m_zone(isFloating(time) || time.is_date ? nullptr : time.zone)
        , m_database(m_zone ? databaseZone(m_zone) : QTimeZone())
    {
    }

    int offsetAt(qint64 utc) const
    {
        if (!m_zone)
            return QDateTime::fromSecsSinceEpoch(std::clamp(utc, FirstSecond, LastSecond),
                                                 Qt::LocalTime)
                .offsetFromUtc();
        if (m_database.isValid())
            return m_database.offsetFromUtc(utcAt(utc));
        icaltimetype at = icalUtc(utc);
        int summer = 0;
        return icaltimezone_get_utc_offset_of_utc_time(const_cast<icaltimezone*>(m_zone), &at,
                                                       &summer);
    }

    // The instant of what the clock reads, as RFC 5545 has it: a reading the clock shows twice
    // is the first of the two, one it skips (the hour put forward) is taken with the offset of
    // before the change, so 02:30 on a night the clock goes from 02:00 to 03:00 is 03:30.
    qint64 instantOf(qint64 wall) const
    {
        const int before = offsetAt(wall - SecondsPerDay);
        if (offsetAt(wall - before) == before)
            return wall - before;
        const int after = offsetAt(wall + SecondsPerDay);
        if (offsetAt(wall - after) == after)
            return wall - after;
        return wall - before;
    }

private:
    const icaltimezone* m_zone; // nullptr: the machine's clock
    QTimeZone m_database;
};

icaltimetype wallClock(const QDateTime& local)
{
    icaltimetype time = icaltime_null_time();
    time.year = local.date().year();
    time.month = local.date().month();
    time.day = local.date().day();
    time.hour = local.time().hour();
    time.minute = local.time().minute();
    time.second = local.time().second();
    return time;
}

// Eight digits, and for a time T, six digits and Z.
bool isKeyForm(QStringView key)
{
    if (key.size() != 8 && key.size() != 16)
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key[i];
        const bool ok = i == 8 ? c == u'T' : i == 15 ? c == u'Z' : c.isDigit() && c < u'\x80';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

EventRules::LocalStart EventTime::localOf(const icaltimetype& time)
{
    if (time.is_date)
        return {dateOf(time), std::nullopt};
    if (isFloating(time))
        return {dateOf(time), QTime(time.hour, time.minute)};
    const QDateTime local = QDateTime::fromSecsSinceEpoch(instantOf(time), Qt::LocalTime);
    return {local.date(), QTime(local.time().hour(), local.time().minute())};
}

qint64 EventTime::instantOf(const icaltimetype& time)
{
    const qint64 wall = wallSeconds(time);
    if (!time.is_date && icaltime_is_utc(time))
        return wall;
    return ClockOf(time).instantOf(wall);
}

bool EventTime::isReadable(const icaltimetype& time)
{
    if (icaltime_is_null_time(time) || !dateOf(time).isValid())
        return false;
    if (!time.is_date && (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 ||
                          time.second < 0 || time.second > 60))
        return false;
    const QDate day = localOf(time).date;
    return day.isValid() && day.year() >= 1 && day.year() <= 9999;
}

QString EventTime::keyOf(const icaltimetype& time)
{
    if (time.is_date)
        return dateOf(time).toString(QStringLiteral("yyyyMMdd"));
    return QDateTime::fromSecsSinceEpoch(instantOf(time), QTimeZone::utc())
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

std::optional<icaltimetype> EventTime::timeOfKey(QStringView key, const icaltimetype& like)
{
    if (!isKeyForm(key))
        return std::nullopt;
    const icaltimetype named = icaltime_from_string(key.toLatin1().constData());
    const QDate date = dateOf(named);
    if (!date.isValid() || named.hour > 23 || named.minute > 59 || named.second > 59)
        return std::nullopt;
    // A series of whole days has no occurrence at an hour, nor one with times a whole day.
    if (bool(named.is_date) != bool(like.is_date))
        return std::nullopt;
    if (named.is_date || icaltime_is_utc(like))
        return named;
    return inFormOf(wallSeconds(named), like);
}

icaltimetype EventTime::inFormOf(qint64 instant, const icaltimetype& like)
{
    if (like.zone) {
        // The zone's clock at that instant, read as instantOf() reads it.
        const qint64 wall = instant + ClockOf(like).offsetAt(instant);
        icaltimetype time = wallClock(QDateTime::fromSecsSinceEpoch(wall, QTimeZone::utc()));
        time.zone = like.zone;
        return time;
    }
    return wallClock(QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime));
}
