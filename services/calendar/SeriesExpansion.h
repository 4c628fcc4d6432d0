#pragma once

#include <QDate>
#include <QString>

#include <libical/ical.h>
#include <map>
#include <utility>

// The occurrences of one series (a VEVENT with RRULEs or RDATEs) within a span of days, as
// libical expands them, at a known cost. Each rule is checked (RuleCheck) and told to stop at the
// span's end; what one reading may spend on all its series is shared among them, so that a file
// or an object of a few bytes never makes more than that.
namespace SeriesExpansion {

// What one series makes at most: a card for each of its occurrences, up to about three a day of
// the twelve months.
constexpr int MostCards = 1000;
// libical's steps for one rule at most (see RuleCheck::stepsBeyond), about a twentieth of a
// second; a rule that may take more is not followed.
constexpr qint64 MostRuleSteps = 25000;

// What is left to the series of one reading, about a second of work in all: libical's steps
// (those a rule may take besides its occurrences, and one for each occurrence looked at) and the
// cards made.
struct Budget
{
    qint64 steps = 200000;
    qint64 cards = 25000;
};

struct Expanded
{
    // By instant: the occurrence's key (EventTime::keyOf) and its start.
    std::map<qint64, std::pair<QString, icaltimetype>> occurrences;
    // A rule libical is not given (outside the RFC, or whose expansion has no small bound): the
    // event is left out.
    bool refused = false;
    // The series makes more than MostCards, or more than the reading had left: only its first
    // occurrences are here.
    bool bounded = false;
    // It has occurrences after the span, or more than were followed.
    bool goesOn = false;
};

// A date or date-time property's time with its time zone (the calendar's definition of its
// TZID, or libical's zone of that name); an RDATE's period by its start.
icaltimetype timeOf(icalproperty* property, icalcomponent* event);

// The occurrences of `event`, whose first start is `start`, whose local days (EventTime) lie from
// `first` to `last`: the first start whatever the rules say, its RDATEs and what its RRULEs give,
// less its EXDATEs.
Expanded expand(icalcomponent* event, const icaltimetype& start, QDate first, QDate last,
                Budget& budget);

} // namespace SeriesExpansion
