#pragma once

#include "services/calendar/CalendarEvents.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QIODevice;

// A calendar file of many cards (.ics), one event per card in the order they come, streamed in
// blocks.
class CalendarFile final
{
public:
    struct Entry
    {
        qint64 number = 0;
        TScheda card;
        CalendarEvents::TypedTexts typed;
    };
    // Fills the next entry; false when there is none left. It may throw to end the writing.
    using Source = std::function<bool(Entry&)>;

    struct Result
    {
        bool written = false; // the whole file, to its last byte
        qint64 events = 0;
        qint64 leftOut = 0; // cards whose date does not read
    };

    // False in written at the first write the device does not take whole (or when next throws);
    // nothing is written after it.
    static Result write(QIODevice* device, const Source& next, const QDateTime& stamp);

    // The whole file at path, or nothing new there: it is written beside it under another name
    // and takes the final name only once complete on disk, replacing the file of before.
    static Result save(const QString& path, const Source& next, const QDateTime& stamp);
};
