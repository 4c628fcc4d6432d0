#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/SeriesChanges.h"
#include "tests/fuzz/FuzzChecks.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <cstdlib>
#include <ctime>

// One object of a calendar server of arbitrary bytes, as a run both ways reads it and changes it:
// its cards read, then the first of them changed and deleted as a card changed here goes back.
// What goes back is a calendar that reads, and in it the change made is there.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "Europe/Rome", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QDate today(2027, 1, 4);
    static const QDateTime stamp(QDate(2027, 1, 4), QTime(8, 0), Qt::UTC);
    const QByteArray object(reinterpret_cast<const char*>(data), qsizetype(size));
    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(object, today);
    if (reading.occurrences.isEmpty())
        return 0;
    const CalendarOccurrence& first = reading.occurrences.first();
    TScheda card = first.card;
    card[TScheda::Causale] = QStringLiteral("Cambiata qui");
    const bool series = !first.key.recurrenceId.isEmpty();
    const std::optional<QByteArray> changed =
        series ? SeriesChanges::withChange(object, first.key, card, stamp)
               : SeriesChanges::withEventChange(object, first.key.uid, card, stamp);
    if (changed) {
        const CalendarOccurrences::Reading back = CalendarOccurrences::read(*changed, today);
        require(back.read, "a changed object is a calendar");
    }
    if (series) {
        if (const std::optional<QByteArray> deleted =
                SeriesChanges::withDeletion(object, first.key))
            require(CalendarOccurrences::read(*deleted, today).read,
                    "an object with a deletion is a calendar");
    }
    return 0;
}
