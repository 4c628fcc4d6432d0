#pragma once

#include "services/calendar/CalendarOccurrences.h"

#include <QDate>

#include <functional>

class QIODevice;

// A calendar file's occurrences read a part at a time, for a file of any size: the same
// occurrences as CalendarOccurrences::read of its whole text gives, in the memory of one event
// at a time (beside the series and their changed occurrences, which may lie anywhere in their
// calendar and wait for its end as text) where the whole text's tree of components would take
// some thirty times the file.
namespace CalendarStream {

struct Reading
{
    bool read = false; // false: the text is no calendar
    int leftOut = 0;   // events without a start that reads
    // The occurrences handed over with a place below this one are those of the file's whole
    // calendars; the others are of a calendar the text leaves unfinished, which the reading of
    // the whole text leaves out.
    qint64 wholeBelow = 0;
};

// Hands each occurrence to onOccurrence(place, occurrence) as it is read. Ordered by their
// places (a stable order: those of one place in the order given), they are in the order of
// CalendarOccurrences::read: the occurrences of one event share its place in the file, and a
// series' come once its calendar is read to its end, after events that follow it.
using OnOccurrence = std::function<void(qint64 place, CalendarOccurrence&& occurrence)>;
Reading read(QIODevice& device, QDate firstDay, const OnOccurrence& onOccurrence);

} // namespace CalendarStream
