#include "services/calendar/CalendarLines.h"
#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/CalendarStream.h"
#include "services/calendar/CalendarZones.h"
#include "services/calendar/SeriesExpansion.h"
#include "tests/fuzz/FuzzChecks.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <tuple>
#include <vector>

// A calendar file of arbitrary bytes, read a part at a time as the import reads it: whatever it
// holds, what it asks of libical stays within one reading's budget, the same bytes read the same,
// and its lines are rewritten alike however the bytes come in parts.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "Europe/Rome", 1);
    tzset();
    return 0;
}

namespace {

struct Streamed
{
    CalendarStream::Reading reading;
    std::vector<std::tuple<qint64, OccurrenceKey, TScheda>> occurrences;
};

Streamed streamed(QByteArray bytes, QDate firstDay)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    Streamed read;
    read.reading =
        CalendarStream::read(device, firstDay, [&](qint64 place, CalendarOccurrence&& o) {
            read.occurrences.emplace_back(place, std::move(o.key), std::move(o.card));
        });
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QDate firstDay(2027, 1, 4);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Streamed parts = streamed(bytes, firstDay);
    const CalendarStream::Reading& reading = parts.reading;
    const SeriesExpansion::Budget budget;
    require(!reading.tooLarge, "a text within the most is read");
    require(reading.steps <= budget.steps, "the series ask no more of libical than the budget");
    require(reading.zoneChanges <= CalendarZones::MostChangesInAll,
            "the zones ask no more of libical than the budget");
    require(reading.read || (reading.wholeBelow == 0 && reading.bounded.isEmpty() &&
                             reading.goingOn.isEmpty() && reading.leftOut == 0),
            "what is no calendar gives nothing");
    const qsizetype whole =
        std::count_if(parts.occurrences.begin(), parts.occurrences.end(),
                      [&](const auto& o) { return std::get<0>(o) < reading.wholeBelow; });
    // Each event needs more bytes than it makes cards, but for the series.
    require(whole <= budget.cards + qsizetype(size), "the cards made are bounded");

    const Streamed again = streamed(bytes, firstDay);
    require(again.occurrences == parts.occurrences && again.reading.leftOut == reading.leftOut &&
                again.reading.bounded == reading.bounded &&
                again.reading.wholeBelow == reading.wholeBelow,
            "the same bytes read the same");

    // The lines the parser is given, the bytes taken a few at a time.
    const qsizetype step = size > 0 ? 1 + data[0] % 61 : 1;
    CalendarLines::Rewriter rewriter;
    QByteArray lines;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        rewriter.add(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)), lines);
    rewriter.finish(lines);
    require(lines == CalendarLines::forReading(bytes), "lines rewritten alike in parts");
    return 0;
}
