#include "services/calendar/CalendarFile.h"

#include "services/calendar/EventBuilder.h"

#include <QIODevice>
#include <QSaveFile>

#include <exception>

namespace {

constexpr qsizetype BlockSize = 1 << 20;

bool put(QIODevice* device, QByteArray& block)
{
    const bool taken = device->write(block) == block.size();
    block.clear();
    return taken;
}

} // namespace

CalendarFile::Result CalendarFile::write(QIODevice* device, const Source& next,
                                         const QDateTime& stamp)
{
    Result result;
    QByteArray block;
    block.reserve(BlockSize + 4096);
    // One zone for the whole file: its opening defines the zone every start names.
    const MachineZone zone = MachineZone::current();
    block += EventBuilder::opening(zone);
    try {
        Entry entry;
        while (next(entry)) {
            const auto event = EventBuilder::eventText(CalendarEvents::uid(entry.number),
                                                       entry.card, stamp, entry.typed, zone);
            if (!event) {
                ++result.leftOut;
                continue;
            }
            ++result.events;
            block += *event;
            if (block.size() >= BlockSize && !put(device, block))
                return result;
        }
    } catch (const std::exception&) {
        return result;
    }
    block += EventBuilder::closing();
    result.written = put(device, block);
    return result;
}

CalendarFile::Result CalendarFile::save(const QString& path, const Source& next,
                                        const QDateTime& stamp)
{
    QSaveFile file(path);
    // Unbuffered: the blocks are large already, and a write the disk refuses shows at once, not
    // in a flush at the end whose failure the commit would not see.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {};
    Result result = write(&file, next, stamp);
    if (!result.written || file.error() != QFileDevice::NoError) {
        result.written = false;
        file.cancelWriting();
        return result;
    }
    result.written = file.commit();
    return result;
}
