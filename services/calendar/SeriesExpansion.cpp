#include "services/calendar/SeriesExpansion.h"

#include "services/calendar/EventTime.h"
#include "services/calendar/RuleCheck.h"

#include <QDateTime>
#include <QSet>

namespace {

QDate dateOf(const icaltimetype& time)
{
    return QDate(time.year, time.month, time.day);
}

// The rule told to stop by the day `end`, in the form of the series' start; an earlier UNTIL of
// its own stays.
icalrecurrencetype stoppingBy(icalrecurrencetype rule, const icaltimetype& start, QDate end)
{
    if (!icaltime_is_null_time(rule.until) && dateOf(rule.until) <= end)
        return rule;
    icaltimetype until = icaltime_null_time();
    until.year = end.year();
    until.month = end.month();
    until.day = end.day();
    if (start.is_date)
        until.is_date = 1;
    else
        until.zone = icaltimezone_get_utc_timezone();
    rule.until = until;
    return rule;
}

// What starting to follow a rule costs, in steps: checking it, making libical's iterator.
constexpr qint64 RuleSetUp = 4;

// Where a rule without a count is taken up again: on the day `from`, at the series' start time
// of day (libical keeps that time, whatever the time given).
icaltimetype restartAt(const icaltimetype& start, QDate from)
{
    icaltimetype there = start;
    there.year = from.year();
    there.month = from.month();
    there.day = from.day();
    return there;
}

// A start for a rule of less than a day without a count, in place of its own: the first of its
// times from the window's first moment (`first` at midnight on this machine's clock) on. libical
// steps through those times by the clock of the series' start, whatever its zone says of the
// hours that clock skips or repeats, and so they are reckoned here; its parts give the same
// times from there (the default minute and second of the start are kept).
icaltimetype subDailyStart(const icalrecurrencetype& rule, const icaltimetype& start, QDate first)
{
    const qint64 midnight = QDateTime(first, QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
    icaltimetype there = start;
    if (start.zone) {
        there = icaltime_from_timet_with_zone(time_t(midnight), 0,
                                              const_cast<icaltimezone*>(start.zone));
    } else if (icaltime_is_utc(start)) {
        there = icaltime_from_timet_with_zone(time_t(midnight), 0, icaltimezone_get_utc_timezone());
    } else {
        there.year = first.year();
        there.month = first.month();
        there.day = first.day();
        there.hour = there.minute = there.second = 0;
    }
    const auto clockSeconds = [](icaltimetype time) {
        time.zone = nullptr;
        time.is_date = 0;
        return qint64(icaltime_as_timet(time));
    };
    const qint64 unit = rule.freq == ICAL_SECONDLY_RECURRENCE   ? 1
                        : rule.freq == ICAL_MINUTELY_RECURRENCE ? 60
                                                                : 3600;
    const qint64 period = unit * rule.interval;
    const qint64 origin = clockSeconds(start);
    const qint64 periods =
        std::max<qint64>(0, (clockSeconds(there) - origin + period - 1) / period);
    icaltimetype aligned =
        icaltime_from_timet_with_zone(time_t(origin + periods * period), 0, nullptr);
    aligned.zone = start.zone;
    return aligned;
}

class Series final
{
public:
    Series(icalcomponent* event, QDate first, QDate last, SeriesExpansion::Budget& budget)
        : m_first(first)
        , m_last(last)
        , m_budget(budget)
    {
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            m_excluded.insert(EventTime::keyOf(SeriesExpansion::timeOf(p, event)));
    }

    // Takes the time in when it is an occurrence within the days; false when the series already
    // holds as many earlier ones as it may.
    bool add(const icaltimetype& time)
    {
        const QDate day = EventTime::localOf(time).date;
        if (day > m_last)
            m_expanded.goesOn = true;
        if (day < m_first || day > m_last)
            return true;
        QString key = EventTime::keyOf(time);
        if (m_excluded.contains(key))
            return true;
        auto& found = m_expanded.occurrences;
        const qint64 instant = EventTime::instantOf(time);
        if (found.size() == std::size_t(SeriesExpansion::MostCards) &&
            instant > found.rbegin()->first) {
            m_expanded.bounded = true;
            return false;
        }
        found.emplace(instant, std::pair(std::move(key), time));
        if (found.size() > std::size_t(SeriesExpansion::MostCards)) {
            found.erase(std::prev(found.end()));
            m_expanded.bounded = true;
        }
        return true;
    }

    // The occurrences of one RRULE; false for one libical is not given.
    bool follow(const icalrecurrencetype& rule, const icaltimetype& start)
    {
        // A rule without a count may start at the window, a day early for the zones between.
        const QDate from = m_first.addDays(-1);
        const bool skip = rule.count == 0 && EventTime::localOf(start).date < from;
        // libical stops at the day after the window, whatever the zone.
        const QDate end = m_last.addDays(2);
        const QDate begin = skip ? from : dateOf(start);
        const std::optional<qint64> beyond = RuleCheck::stepsBeyond(rule, start, begin, end);
        if (!beyond || *beyond > SeriesExpansion::MostRuleSteps)
            return false;
        const qint64 weight = RuleCheck::stepWeight(rule, start, end);
        const qint64 setUp = *beyond + RuleSetUp;
        if (setUp > m_budget.steps) {
            m_expanded.bounded = true;
            return true;
        }
        m_budget.steps -= setUp;
        const bool subDaily = rule.freq < ICAL_DAILY_RECURRENCE;
        const icaltimetype origin = skip && subDaily ? subDailyStart(rule, start, m_first) : start;
        icalrecur_iterator* steps = icalrecur_iterator_new(stoppingBy(rule, start, end), origin);
        if (!steps)
            return true;
        if (skip && !subDaily)
            icalrecur_iterator_set_start(steps, restartAt(start, from));
        qint64 spent = *beyond;
        int returned = 0;
        for (;;) {
            spent += weight;
            if (spent > SeriesExpansion::MostRuleSteps || m_budget.steps < weight) {
                m_expanded.bounded = true;
                break;
            }
            m_budget.steps -= weight;
            const icaltimetype time = icalrecur_iterator_next(steps);
            if (icaltime_is_null_time(time)) {
                // Stopped by the span's end rather than by the rule's own UNTIL or COUNT: more
                // occurrences follow.
                const bool ownEnd = !icaltime_is_null_time(rule.until) && dateOf(rule.until) <= end;
                if (!ownEnd && (rule.count == 0 || (!skip && returned < rule.count)))
                    m_expanded.goesOn = true;
                break;
            }
            ++returned;
            if (EventTime::localOf(time).date > m_last) {
                m_expanded.goesOn = true;
                break;
            }
            if (!add(time))
                break;
        }
        if (m_expanded.bounded)
            m_expanded.goesOn = true;
        icalrecur_iterator_free(steps);
        return true;
    }

    SeriesExpansion::Expanded take()
    {
        // The cards the reading has left, one at least, so that every series is seen.
        auto& found = m_expanded.occurrences;
        const std::size_t allowed = std::size_t(std::max<qint64>(1, m_budget.cards));
        while (found.size() > allowed) {
            found.erase(std::prev(found.end()));
            m_expanded.bounded = true;
        }
        m_budget.cards -= qint64(found.size());
        return std::move(m_expanded);
    }

private:
    QDate m_first;
    QDate m_last;
    SeriesExpansion::Budget& m_budget;
    QSet<QString> m_excluded;
    SeriesExpansion::Expanded m_expanded;
};

} // namespace

icaltimetype SeriesExpansion::timeOf(icalproperty* property, icalcomponent* event)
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

SeriesExpansion::Expanded SeriesExpansion::expand(icalcomponent* event, const icaltimetype& start,
                                                  QDate first, QDate last, Budget& budget)
{
    Series series(event, first, last, budget);
    series.add(start); // the first occurrence, whatever the rules say
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY))
        series.add(timeOf(p, event));
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        if (!series.follow(icalproperty_get_rrule(p), start))
            return {{}, true, false};
    }
    return series.take();
}
