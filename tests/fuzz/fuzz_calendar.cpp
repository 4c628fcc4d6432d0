#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/CalendarZones.h"
#include "services/calendar/SeriesExpansion.h"
#include "tests/fuzz/FuzzChecks.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <ctime>

// A calendar's whole text of arbitrary bytes, read at once as an object of a server is: whatever
// it holds, what it asks of libical stays within the reading's budget, the same bytes read the
// same, and no series makes more than its bound. (The import reads a file a part at a time:
// fuzz_stream.)
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "Europe/Rome", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QDate firstDay(2027, 1, 4);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(bytes, firstDay);
    const SeriesExpansion::Budget budget;
    require(reading.steps <= budget.steps, "the series ask no more of libical than the budget");
    require(reading.zoneChanges <= CalendarZones::MostChangesInAll,
            "the zones ask no more of libical than the budget");
    require(reading.read || (reading.occurrences.isEmpty() && reading.bounded.isEmpty()),
            "what is no calendar gives nothing");
    // Each event needs more bytes than it makes cards, but for the series.
    require(reading.occurrences.size() <= budget.cards + qsizetype(size),
            "the cards made are bounded");
    const CalendarOccurrences::Reading again = CalendarOccurrences::read(bytes, firstDay);
    require(again.occurrences.size() == reading.occurrences.size() &&
                again.leftOut == reading.leftOut && again.bounded == reading.bounded,
            "the same bytes read the same");
    for (qsizetype i = 0; i < reading.occurrences.size(); ++i) {
        require(again.occurrences[i].key == reading.occurrences[i].key &&
                    again.occurrences[i].card == reading.occurrences[i].card,
                "the same cards from the same bytes");
    }
    return 0;
}
