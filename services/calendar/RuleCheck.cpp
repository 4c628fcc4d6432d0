#include "services/calendar/RuleCheck.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

constexpr short End = ICAL_RECURRENCE_ARRAY_MAX;
// Where libical stops looking for a month or a year that has a day of the rule.
constexpr int LastYearLooked = 20000;
// A month or a year looked at costs as much as two candidate times.
constexpr qint64 PeriodSteps = 2;
// The periods looked at, past the span, before a day of a rule that is sure to come: the
// longest wait for such a day (the 29th of February on a Friday) is 28 years of one month.
constexpr qint64 PeriodsToWait = 40;

template <std::size_t N> int sizeOf(const short (&list)[N])
{
    int n = 0;
    while (n < int(N) && list[n] != End)
        ++n;
    return n;
}

template <std::size_t N> bool has(const short (&list)[N])
{
    return list[0] != End;
}

// Every value in [least, most], zero only where `zero` allows it.
template <std::size_t N> bool within(const short (&list)[N], int least, int most, bool zero)
{
    for (int i = 0; i < sizeOf(list); ++i) {
        const int v = list[i];
        if (v < least || v > most || (v == 0 && !zero))
            return false;
    }
    return true;
}

int longest(int month)
{
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1];
}

bool isLeap(int year)
{
    return QDate::isLeapYear(year);
}

struct Shape
{
    const icalrecurrencetype& rule;
    icalrecurrencetype_frequency freq;
    int interval;

    bool before(icalrecurrencetype_frequency f) const { return freq < f; }

    // BY parts that leave candidates out at this frequency (RFC 5545's "Limit"), rather than
    // making more of them.
    bool limited() const
    {
        return (has(rule.by_month) && before(ICAL_YEARLY_RECURRENCE)) ||
               (has(rule.by_year_day) && before(ICAL_DAILY_RECURRENCE)) ||
               (has(rule.by_month_day) && before(ICAL_WEEKLY_RECURRENCE)) ||
               (has(rule.by_day) && before(ICAL_WEEKLY_RECURRENCE)) ||
               (has(rule.by_hour) && before(ICAL_DAILY_RECURRENCE)) ||
               (has(rule.by_minute) && before(ICAL_HOURLY_RECURRENCE)) ||
               (has(rule.by_second) && before(ICAL_MINUTELY_RECURRENCE)) || has(rule.by_set_pos);
    }

    // The times of day each day's candidate becomes.
    qint64 timesOfDay() const
    {
        const auto count = [](int n) {
            return qint64(std::max(1, n));
        };
        switch (freq) {
        case ICAL_SECONDLY_RECURRENCE:
            return 1;
        case ICAL_MINUTELY_RECURRENCE:
            return count(sizeOf(rule.by_second));
        case ICAL_HOURLY_RECURRENCE:
            return count(sizeOf(rule.by_minute)) * count(sizeOf(rule.by_second));
        default:
            return count(sizeOf(rule.by_hour)) * count(sizeOf(rule.by_minute)) *
                   count(sizeOf(rule.by_second));
        }
    }

    // The candidate times of a rule of a day or less over `days` days.
    qint64 candidates(qint64 days) const
    {
        switch (freq) {
        case ICAL_SECONDLY_RECURRENCE:
            return days * 86400 / interval;
        case ICAL_MINUTELY_RECURRENCE:
            return days * 1440 / interval * timesOfDay();
        case ICAL_HOURLY_RECURRENCE:
            return days * 24 / interval * timesOfDay();
        case ICAL_DAILY_RECURRENCE:
            return days / interval * timesOfDay();
        default: // weekly
            return (days / (7 * qint64(interval)) + 1) * std::max(1, sizeOf(rule.by_day)) *
                   timesOfDay();
        }
    }
};

bool dayPositionsValid(const icalrecurrencetype& rule)
{
    for (int i = 0; i < sizeOf(rule.by_day); ++i) {
        const short day = rule.by_day[i];
        const int weekday = icalrecurrencetype_day_day_of_week(day);
        const int position = std::abs(icalrecurrencetype_day_position(day));
        if (weekday < ICAL_SUNDAY_WEEKDAY || weekday > ICAL_SATURDAY_WEEKDAY)
            return false;
        if (position == 0)
            continue;
        // A numbered weekday only in a month or a year, and not with week numbers.
        if (rule.freq == ICAL_MONTHLY_RECURRENCE && position > 5)
            return false;
        if (rule.freq == ICAL_YEARLY_RECURRENCE && (position > 53 || has(rule.by_week_no)))
            return false;
        if (rule.freq != ICAL_MONTHLY_RECURRENCE && rule.freq != ICAL_YEARLY_RECURRENCE)
            return false;
    }
    return true;
}

bool monthsValid(const icalrecurrencetype& rule)
{
    for (int i = 0; i < sizeOf(rule.by_month); ++i) {
        const short month = rule.by_month[i];
        if (icalrecurrencetype_month_is_leap(month) || month < 1 || month > 12)
            return false;
    }
    return true;
}

// The months of the year a monthly or yearly rule looks at.
QList<int> monthsLooked(const Shape& s, const icaltimetype& start)
{
    QList<int> months;
    // A monthly rule every `interval` months sees the months of one class modulo their gcd.
    const int step = s.freq == ICAL_MONTHLY_RECURRENCE ? std::gcd(s.interval, 12) : 1;
    for (int m = 1; m <= 12; ++m) {
        const bool reached = (m - start.month) % step == 0;
        bool named = !has(s.rule.by_month);
        for (int i = 0; i < sizeOf(s.rule.by_month); ++i)
            named = named || s.rule.by_month[i] == m;
        if (s.freq == ICAL_YEARLY_RECURRENCE && !has(s.rule.by_month))
            named = m == start.month;
        if (reached && named)
            months << m;
    }
    return months;
}

// A day of the month that is in one of `months` every year, or every time the 29th of
// February comes round on a rule that looks at a month every `years` years from `startYear`.
bool monthDayComes(const QList<int>& months, const QList<int>& days, int years, int startYear)
{
    const bool leapSeen = years % 2 == 1 || (years % 4 == 0 && isLeap(startYear));
    for (const int day : days) {
        for (const int m : months) {
            const int d = std::abs(day);
            if (d <= 28 || (m != 2 && d <= longest(m)) || (m == 2 && d == 29 && leapSeen))
                return true;
        }
    }
    return false;
}

// Whether each monthly or yearly period libical looks at soon has a day of the rule, so that it
// never looks on for long.
bool daysSoonCome(const Shape& s, const icaltimetype& start)
{
    const icalrecurrencetype& r = s.rule;
    const bool monthly = s.freq == ICAL_MONTHLY_RECURRENCE;
    const QList<int> months = monthsLooked(s, start);
    if (months.isEmpty())
        return false;
    // Years between two looks at the same month: under 28, the weekdays of a date go round.
    const int years = monthly ? s.interval / std::gcd(s.interval, 12) : s.interval;
    const bool weekdaysTurn = years < 28;
    const qint64 times = s.timesOfDay();
    QSet<int> weekdays;
    bool numbered = false;
    int nearest = 100; // the smallest position of a numbered weekday
    for (int i = 0; i < sizeOf(r.by_day); ++i) {
        weekdays.insert(icalrecurrencetype_day_day_of_week(r.by_day[i]));
        const int position = std::abs(icalrecurrencetype_day_position(r.by_day[i]));
        numbered = numbered || position != 0;
        nearest = std::min(nearest, position == 0 ? 1 : position);
    }
    const bool yearWide = !monthly && !has(r.by_month);
    const bool otherDays = has(r.by_month_day) || has(r.by_year_day) || has(r.by_week_no);

    if (has(r.by_set_pos)) {
        // Only "the n-th of these weekdays": every period holds at least four of each (52 in a
        // year).
        if (!has(r.by_day) || numbered || otherDays)
            return false;
        const qint64 least =
            (yearWide ? 52 : 4 * (monthly ? 1 : months.size())) * qint64(weekdays.size()) * times;
        for (int i = 0; i < sizeOf(r.by_set_pos); ++i) {
            if (std::abs(r.by_set_pos[i]) <= least)
                return true;
        }
        return false;
    }
    if (!monthly && (has(r.by_week_no) || has(r.by_year_day))) {
        if (has(r.by_month) || has(r.by_month_day) || (has(r.by_week_no) && has(r.by_year_day)))
            return false;
        if (has(r.by_day) && (numbered || !weekdaysTurn))
            return false;
        if (has(r.by_week_no))
            return std::any_of(std::begin(r.by_week_no),
                               std::begin(r.by_week_no) + sizeOf(r.by_week_no),
                               [](short w) { return std::abs(w) <= 52; });
        return std::any_of(std::begin(r.by_year_day),
                           std::begin(r.by_year_day) + sizeOf(r.by_year_day),
                           [](short d) { return std::abs(d) <= 365; });
    }
    if (has(r.by_month_day)) {
        QList<int> days;
        for (int i = 0; i < sizeOf(r.by_month_day); ++i)
            days << r.by_month_day[i];
        if (!monthDayComes(months, days, years, start.year))
            return false;
        // The weekdays only leave some of those days: they turn round, unless numbered.
        return !has(r.by_day) || (!numbered && weekdaysTurn);
    }
    if (has(r.by_day)) {
        if (yearWide)
            return nearest <= 52 || weekdaysTurn;
        if (nearest <= 4)
            return true;
        const bool longMonth = std::any_of(months.begin(), months.end(),
                                           [](int m) { return m != 2 && longest(m) >= 30; });
        return nearest == 5 && longMonth && weekdaysTurn;
    }
    return monthDayComes(months, {start.day}, years, start.year);
}

} // namespace

bool RuleCheck::isValid(const icalrecurrencetype& r)
{
    if (r.freq < ICAL_SECONDLY_RECURRENCE || r.freq > ICAL_YEARLY_RECURRENCE)
        return false;
    if (r.interval < 1 || r.count < 0)
        return false;
    if ((r.rscale && qstricmp(r.rscale, "GREGORIAN") != 0) || r.skip != ICAL_SKIP_OMIT)
        return false;
    if (!icaltime_is_null_time(r.until) &&
        !QDate(r.until.year, r.until.month, r.until.day).isValid())
        return false;
    const bool yearly = r.freq == ICAL_YEARLY_RECURRENCE;
    const bool monthly = r.freq == ICAL_MONTHLY_RECURRENCE;
    const bool weekly = r.freq == ICAL_WEEKLY_RECURRENCE;
    const bool daily = r.freq == ICAL_DAILY_RECURRENCE;
    if (!within(r.by_second, 0, 60, true) || !within(r.by_minute, 0, 59, true) ||
        !within(r.by_hour, 0, 23, true) || !within(r.by_month_day, -31, 31, false) ||
        !within(r.by_year_day, -366, 366, false) || !within(r.by_week_no, -53, 53, false) ||
        !within(r.by_set_pos, -366, 366, false) || !monthsValid(r) || !dayPositionsValid(r))
        return false;
    // The parts RFC 5545 does not allow at the rule's frequency.
    if ((has(r.by_week_no) && !yearly) || (has(r.by_year_day) && (daily || weekly || monthly)) ||
        (has(r.by_month_day) && weekly))
        return false;
    const bool otherPart = has(r.by_second) || has(r.by_minute) || has(r.by_hour) ||
                           has(r.by_day) || has(r.by_month_day) || has(r.by_year_day) ||
                           has(r.by_week_no) || has(r.by_month);
    return !has(r.by_set_pos) || otherPart;
}

qint64 RuleCheck::stepWeight(const icalrecurrencetype& rule, const icaltimetype& start, QDate from)
{
    if (rule.freq != ICAL_WEEKLY_RECURRENCE || rule.interval < 2)
        return 1;
    return 1 + std::max(0, from.year() - start.year) / 2;
}

std::optional<qint64> RuleCheck::stepsBeyond(const icalrecurrencetype& rule,
                                             const icaltimetype& start, QDate from, QDate until)
{
    if (!isValid(rule) || start.year < FirstYear)
        return std::nullopt;
    const Shape shape{rule, rule.freq, rule.interval};
    const qint64 days = std::max<qint64>(1, from.daysTo(until) + 1);
    if (shape.before(ICAL_MONTHLY_RECURRENCE)) {
        // libical stops at the UNTIL at every candidate: a rule that leaves none out costs one
        // step an occurrence, one that does at most every candidate of the span.
        return shape.limited() ? (shape.candidates(days) + 2) * stepWeight(rule, start, until) : 0;
    }
    const bool monthly = rule.freq == ICAL_MONTHLY_RECURRENCE;
    if (!daysSoonCome(shape, start)) {
        const qint64 years = std::max(1, LastYearLooked - from.year());
        return (monthly ? years * 12 : years) / rule.interval * PeriodSteps + PeriodSteps;
    }
    const qint64 months = qint64(from.daysTo(until)) * 12 / 365 + 1;
    const qint64 periods = (monthly ? months : months / 12 + 1) / rule.interval + 2;
    return (periods + PeriodsToWait) * PeriodSteps;
}

qint64 RuleCheck::candidatesBetween(const icalrecurrencetype& rule, QDate from, QDate until)
{
    const Shape shape{rule, rule.freq, std::max<int>(1, rule.interval)};
    if (!shape.before(ICAL_MONTHLY_RECURRENCE))
        return 0;
    return shape.candidates(std::max<qint64>(1, from.daysTo(until) + 1)) + 2;
}
