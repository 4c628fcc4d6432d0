#pragma once

#include "services/calendar/CalendarEvents.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class QIODevice;

// A calendar file of many cards (.ics), one event per card in the order of their entries. The
// events are made in chunks on the program's workers, several at once, and written in order, so
// the file is the same byte for byte as one made an event after the other.
class CalendarFile final
{
public:
    struct Entry
    {
        qint64 number = 0;
        QString uid; // empty: the form every archive wrote before, CalendarEvents::uid(number)
        TScheda card;
        CalendarEvents::TypedTexts typed;
    };
    // Entry index (0 to count - 1) filled in; false for an index that has no card. Called from
    // several threads at once: it may only read.
    using EntryAt = std::function<bool(qint64 index, Entry& entry)>;

    // What the writing tells and asks as it goes; both may be left empty.
    struct Control
    {
        // How many entries are done, of how many; from the writing thread.
        std::function<void(qint64 done, qint64 total)> progress;
        // Set by anyone: the writing stops at the next chunk, and nothing is written after.
        const std::atomic<bool>* cancelled = nullptr;
    };

    struct Result
    {
        bool written = false; // the whole file, to its last byte
        bool cancelled = false;
        qint64 events = 0;
        qint64 leftOut = 0; // cards whose date does not read
        // Cards whose appointment runs past the year 9999 (EventBuilder::beyondTheCalendar),
        // left out too, by number.
        QList<qint64> beyondTheCalendar;
    };

    // False in written at the first write the device does not take whole, or when cancelled;
    // nothing is written after it.
    static Result write(QIODevice* device, qint64 count, const EntryAt& at, const QDateTime& stamp,
                        const Control& control);
    static Result write(QIODevice* device, qint64 count, const EntryAt& at, const QDateTime& stamp)
    {
        return write(device, count, at, stamp, Control());
    }

    // The whole file at path, or nothing new there: it is written beside it under another name
    // and takes the final name only once complete on disk, replacing the file of before.
    static Result save(const QString& path, qint64 count, const EntryAt& at, const QDateTime& stamp,
                       const Control& control);
    static Result save(const QString& path, qint64 count, const EntryAt& at, const QDateTime& stamp)
    {
        return save(path, count, at, stamp, Control());
    }
};
