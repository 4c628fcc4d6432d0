#include "core/archive/CardsInUse.h"

namespace {

// Looked at in stretches of so many records: a step over a few free slots reads one block.
constexpr qint64 Stretch = 256;

} // namespace

namespace CardsInUse {

std::optional<qint64> firstAfter(ArchiveFile& archive, qint64 after)
{
    const qint64 count = archive.count();
    for (qint64 from = qMax<qint64>(after, 0); from < count; from += Stretch) {
        std::optional<qint64> found;
        archive.scanCards(from, from + Stretch, [&](qint64 number, const RecordView&) {
            if (!found)
                found = number;
        });
        if (found)
            return found;
    }
    return std::nullopt;
}

std::optional<qint64> lastBefore(ArchiveFile& archive, qint64 before)
{
    for (qint64 until = qMin(before - 1, archive.count()); until >= 1; until -= Stretch) {
        std::optional<qint64> found;
        archive.scanCards(qMax<qint64>(until - Stretch, 0), until,
                          [&](qint64 number, const RecordView&) { found = number; });
        if (found)
            return found;
    }
    return std::nullopt;
}

} // namespace CardsInUse
