#pragma once

#include <QDate>

#include <libical/ical.h>
#include <optional>

// What libical may be given to expand. It follows a rule (RRULE) step by step, a second, a day
// or a month at a time, and a step it takes cannot be stopped: a rule whose parts never meet
// (the 30th of February, a sixth Monday, a weekday every seven days that never falls on it) runs
// on to the year 20000, a sub-daily one through every second, and some forms outside the RFC
// crash it. So a rule is checked first, and what expanding it may cost is known before it is
// expanded.
namespace RuleCheck {

// Within RFC 5545 (3.3.10): a frequency, each BY part within its range and allowed at that
// frequency, BYSETPOS with another BY part, and the Gregorian calendar (no RSCALE but GREGORIAN,
// no SKIP, no leap months).
bool isValid(const icalrecurrencetype& rule);

// The first year a series may start in: libical counts the days of the years before through a
// calendar that is not the Gregorian one there, and its weekdays come out wrong.
constexpr int FirstYear = 1583;

// What one of libical's steps costs, in steps: one, but for a weekly rule of several weeks,
// where each step counts the weeks again from the series' start, a year at a time.
qint64 stepWeight(const icalrecurrencetype& rule, const icaltimetype& start, QDate from);

// The most steps libical takes, besides one for each occurrence it gives, to expand a valid
// `rule` of a series starting at `start`, from the day `from` (where the expansion begins) until
// the day `until` (its UNTIL, which the caller sets no later than that); std::nullopt for a rule
// that is not valid. A step is one of libical's candidate times, or a period it looks at (a
// month or a year counts as two; see stepWeight()). A rule whose every step is an occurrence
// costs nothing more; a monthly or yearly one whose parts may never meet is counted up to the
// year 20000, where libical gives up. A series starting before FirstYear is not valid.
std::optional<qint64> stepsBeyond(const icalrecurrencetype& rule, const icaltimetype& start,
                                  QDate from, QDate until);

// For a valid rule of a week or less, the most candidate times libical steps through from the
// day `from` until the day `until`, occurrences or not; 0 for a monthly or yearly one.
qint64 candidatesBetween(const icalrecurrencetype& rule, QDate from, QDate until);

} // namespace RuleCheck
