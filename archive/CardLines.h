#pragma once

#include "archive/ArchiveFile.h"
#include "archive/SummaryLine.h"

#include <QString>

#include <exception>
#include <vector>

// One line of a list of cards: the card's summary line and the number of the card it was built
// from, so that a picked line leads back to exactly that card.
struct CardLine
{
    QString text;
    qint64 card = 0;
};

// The lines of the cards a screen lists, in archive order, and how far the reading got.
struct CardLines
{
    enum class Outcome {
        NotOpened, // the archive could not be opened or created: nothing was read
        CutShort,  // a read failed: the lines are those of the cards before it
        Complete,
    };

    std::vector<CardLine> lines;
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
                listed.lines.push_back({RigaRiepilogo(record), number});
        });
        archive.close();
        listed.outcome = CardLines::Outcome::Complete;
    } catch (const std::exception&) {
        // Also a list too large for the memory: what was read so far is kept.
    }
    return listed;
}
