#include "services/calendar/EventTime.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

QDate dateOf(const icaltimetype& time)
{
    return QDate(time.year, time.month, time.day);
}

bool isFloating(const icaltimetype& time)
{
    return !time.zone && !icaltime_is_utc(time);
}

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
    if (time.is_date || isFloating(time)) {
        const QTime clock = time.is_date ? QTime(0, 0) : QTime(time.hour, time.minute, time.second);
        return QDateTime(dateOf(time), clock, Qt::LocalTime).toSecsSinceEpoch();
    }
    return qint64(icaltime_as_timet_with_zone(time, time.zone));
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
    if (like.zone)
        return icaltime_convert_to_zone(named, const_cast<icaltimezone*>(like.zone));
    const qint64 instant = qint64(icaltime_as_timet_with_zone(named, named.zone));
    return wallClock(QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime));
}
