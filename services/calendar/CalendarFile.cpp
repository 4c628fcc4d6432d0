#include "services/calendar/CalendarFile.h"

#include "core/base/Async.h"
#include "services/calendar/EventBuilder.h"

#include <QIODevice>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <deque>

namespace {

// Entries to a chunk: enough that a chunk's work outweighs handing it over, few enough that
// the progress moves smoothly and the chunks in flight take little memory.
constexpr qint64 ChunkEntries = 2048;

struct Chunk
{
    QByteArray text;
    qint64 events = 0;
    qint64 leftOut = 0;
    QList<qint64> beyondTheCalendar;
};

Chunk makeChunk(qint64 first, qint64 last, const CalendarFile::EntryAt& at, const QDateTime& stamp,
                const MachineZone& zone)
{
    Chunk chunk;
    CalendarFile::Entry entry;
    for (qint64 i = first; i < last; ++i) {
        if (!at(i, entry))
            continue;
        const QString uid = entry.uid.isEmpty() ? CalendarEvents::uid(entry.number) : entry.uid;
        const auto event = EventBuilder::eventText(uid, entry.card, stamp, entry.typed, zone);
        if (!event) {
            if (EventBuilder::beyondTheCalendar(entry.card, zone, entry.typed))
                chunk.beyondTheCalendar.append(entry.number);
            else
                ++chunk.leftOut;
            continue;
        }
        ++chunk.events;
        chunk.text += *event;
    }
    return chunk;
}

bool put(QIODevice* device, const QByteArray& bytes)
{
    return device->write(bytes) == bytes.size();
}

} // namespace

CalendarFile::Result CalendarFile::write(QIODevice* device, qint64 count, const EntryAt& at,
                                         const QDateTime& stamp, const Control& control)
{
    Result result;
    const auto cancelled = [&] {
        return control.cancelled && control.cancelled->load();
    };
    // One zone for the whole file: its opening defines the zone every start names.
    const MachineZone zone = MachineZone::forManyEvents();
    // The same instant, read without the C library's local time and its lock in every event.
    const QDateTime stampUtc = stamp.toUTC();
    if (!put(device, EventBuilder::opening(zone)))
        return result;
    // A few chunks ahead per worker, so that none waits while the file is written.
    const qint64 ahead = 2 * qMax(1, QThread::idealThreadCount());
    std::deque<QFuture<Chunk>> inFlight;
    qint64 next = 0;
    const auto startMore = [&] {
        while (next < count && qint64(inFlight.size()) < ahead) {
            const qint64 first = next;
            const qint64 last = std::min(count, first + ChunkEntries);
            inFlight.push_back(Async::start([first, last, &at, &stampUtc, &zone] {
                return makeChunk(first, last, at, stampUtc, zone);
            }));
            next = last;
        }
    };
    // Whatever happens, no chunk outlives what it reads.
    struct WaitForAll
    {
        std::deque<QFuture<Chunk>>& chunks;
        ~WaitForAll()
        {
            for (QFuture<Chunk>& chunk : chunks) {
                if (chunk.isValid())
                    chunk.waitForFinished();
            }
        }
    } waitForAll{inFlight};

    qint64 done = 0;
    startMore();
    while (!inFlight.empty()) {
        if (cancelled()) {
            result.cancelled = true;
            return result;
        }
        const Chunk chunk = inFlight.front().takeResult();
        inFlight.pop_front();
        startMore();
        result.events += chunk.events;
        result.leftOut += chunk.leftOut;
        result.beyondTheCalendar += chunk.beyondTheCalendar;
        if (!chunk.text.isEmpty() && !put(device, chunk.text))
            return result;
        done = std::min(count, done + ChunkEntries);
        if (control.progress)
            control.progress(done, count);
    }
    result.written = put(device, EventBuilder::closing());
    if (result.written && control.progress)
        control.progress(count, count);
    return result;
}

CalendarFile::Result CalendarFile::save(const QString& path, qint64 count, const EntryAt& at,
                                        const QDateTime& stamp, const Control& control)
{
    QSaveFile file(path);
    // Unbuffered: the chunks are large already, and a write the disk refuses shows at once, not
    // in a flush at the end whose failure the commit would not see.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {};
    Result result = write(&file, count, at, stamp, control);
    if (!result.written || file.error() != QFileDevice::NoError) {
        result.written = false;
        file.cancelWriting();
        return result;
    }
    result.written = file.commit();
    return result;
}
