#pragma once

#include "core/archive/ArchiveFile.h"
#include "core/base/Async.h"
#include "core/lists/CardLineStore.h"

#include <atomic>
#include <exception>
#include <limits>
#include <type_traits>
#include <vector>

// The lines of the cards a screen lists, in archive order, and how far the reading got.
struct CardLines
{
    enum class Outcome {
        NotOpened, // the archive could not be opened or created: nothing was read
        Held,      // another program held the archive's lock: the reading may be tried again
        CutShort,  // a read failed, or the reader stopped it: the lines are those before
        Complete,
    };

    CardLineStore lines;
    Outcome outcome = Outcome::NotOpened;
};

namespace CardLinesDetail {

template <class Test> bool belongs(const Test& test, qint64 number, const RecordView& record)
{
    if constexpr (std::is_invocable_v<const Test&, qint64, const RecordView&>)
        return test(number, record);
    else
        return test(record);
}

// The lines of the cards after + 1 to until of an archive that is open; false where stopped
// cut the reading short.
template <class Test>
bool keep(CardLines& listed, ArchiveFile& archive, const Test& test, qint64 after, qint64 until,
          const std::atomic_bool& stopped)
{
    return archive.scanCards(
        after, until,
        [&](qint64 number, const RecordView& record) {
            if (belongs(test, number, record))
                listed.lines.append(number, record);
        },
        [&] { return stopped.load(std::memory_order_relaxed); });
}

inline void noteHeld(CardLines& listed, const ArchiveAccessError& error)
{
    if (error.reason() == ArchiveAccessError::Reason::Held)
        listed.outcome = CardLines::Outcome::Held;
}

template <class Test>
CardLines stretch(const Test& belongs, const QString& archivePath, qint64 after, qint64 until,
                  ArchiveFile::Patience patience, const std::atomic_bool& stopped)
{
    CardLines listed;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath, patience);
        listed.outcome = CardLines::Outcome::CutShort;
        if (!keep(listed, archive, belongs, after, until, stopped))
            return listed;
        archive.close();
        listed.outcome = CardLines::Outcome::Complete;
    } catch (const ArchiveAccessError& error) {
        noteHeld(listed, error);
    } catch (const std::exception&) {
    }
    return listed;
}

} // namespace CardLinesDetail

// Reads the archive from the first card to the last and keeps the line of every card for which
// belongs(const RecordView&) holds (a Selector, the search's criteria), or
// belongs(qint64 number, const RecordView&), which may then be called on several threads at once.
// With parts above one the archive is read in so many stretches at once, each but the first on a
// thread of its own: the start-up does so beside the building of the windows. The lines come in
// archive order all the same, and after a stretch that failed come none of the stretches after it.
// A lock held elsewhere is waited for as patience says; given up, the outcome is Held. A reader
// that no longer wants the lines sets stopped: the reading ends soon after, CutShort.
template <class Test>
CardLines listCardLines(const Test& belongs,
                        const QString& archivePath = ArchiveFile::defaultPath(), int parts = 1,
                        ArchiveFile::Patience patience = ArchiveFile::Patience::WaitBriefly,
                        const std::atomic_bool& stopped = Async::neverStopped)
{
    CardLines listed;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath, patience);
        listed.outcome = CardLines::Outcome::CutShort;
        // Stretch k holds the cards after bound(k) up to bound(k + 1); the last one goes on to
        // whatever the archive holds when it is read, as a single reading does.
        const qint64 total = archive.count();
        const auto bound = [&](int k) {
            return k == parts ? std::numeric_limits<qint64>::max() : total * k / parts;
        };
        std::vector<QFuture<CardLines>> others;
        // The stretches read what this call holds: none outlives it, however it ends.
        struct WaitForAll
        {
            std::vector<QFuture<CardLines>>& parts;
            ~WaitForAll()
            {
                for (QFuture<CardLines>& part : parts) {
                    if (part.isValid()) // a result taken leaves its future invalid
                        part.waitForFinished();
                }
            }
        } waitForAll{others};
        for (int k = 1; k < parts; ++k) {
            others.push_back(Async::start([&, k] {
                return CardLinesDetail::stretch(belongs, archivePath, bound(k), bound(k + 1),
                                                patience, stopped);
            }));
        }
        if (!CardLinesDetail::keep(listed, archive, belongs, 0, bound(1), stopped))
            return listed;
        archive.close();
        listed.outcome = CardLines::Outcome::Complete;
        for (QFuture<CardLines>& other : others) {
            CardLines part = other.takeResult();
            if (listed.outcome != CardLines::Outcome::Complete)
                continue;
            listed.lines.append(std::move(part.lines));
            if (part.outcome != CardLines::Outcome::Complete)
                listed.outcome = part.outcome == CardLines::Outcome::Held
                                     ? CardLines::Outcome::Held
                                     : CardLines::Outcome::CutShort;
        }
    } catch (const ArchiveAccessError& error) {
        CardLinesDetail::noteHeld(listed, error);
    } catch (const std::exception&) {
        // Also a list too large for the memory: what was read so far is kept.
    }
    return listed;
}
