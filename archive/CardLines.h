#pragma once

#include "archive/ArchiveFile.h"
#include "archive/CardLineStore.h"

#include <exception>

// The lines of the cards a screen lists, in archive order, and how far the reading got.
struct CardLines
{
    enum class Outcome {
        NotOpened, // the archive could not be opened or created: nothing was read
        CutShort,  // a read failed: the lines are those of the cards before it
        Complete,
    };

    CardLineStore lines;
    Outcome outcome = Outcome::NotOpened;
};

// Reads the archive from the first card to the last and keeps the line of every card for which
// belongs(const RecordView&) holds (a Selector, the search's criteria).
template <class Test>
CardLines listCardLines(const Test& belongs,
                        const QString& archivePath = ArchiveFile::defaultPath())
{
    CardLines listed;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath);
        listed.outcome = CardLines::Outcome::CutShort;
        archive.scan([&](qint64 number, const RecordView& record) {
            if (belongs(record))
                listed.lines.append(number, record);
        });
        archive.close();
        listed.outcome = CardLines::Outcome::Complete;
    } catch (const std::exception&) {
        // Also a list too large for the memory: what was read so far is kept.
    }
    return listed;
}
