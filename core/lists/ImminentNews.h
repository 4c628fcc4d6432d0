#pragma once

#include "core/archive/DamagedCards.h"
#include "core/lists/CardLines.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

// The start screen's list of imminent appointments and what a notice of new ones says: the
// cards now listed that were not before.
namespace ImminentNews {

// The imminent cards of the archive on that day, in calendar order, as the start screen lists
// them (a lock held elsewhere is not waited for unless patience says so). A reader that no longer
// wants them sets stopped, and the reading ends soon after, CutShort.
CardLines imminentLines(QDate today, const QString& archivePath = ArchiveFile::defaultPath(),
                        int parts = 1,
                        ArchiveFile::Patience patience = ArchiveFile::Patience::TryOnce,
                        const std::atomic_bool& stopped = Async::neverStopped);

// The start's first reading: the imminent lines as imminentLines() gives them and, noted on the
// same reading, the damaged cards of the whole archive for the daily report, which then need not
// read it again (none where the reading did not reach the archive's end).
struct WithDamaged
{
    CardLines imminent;
    std::optional<DamagedCards> damaged;
};
WithDamaged imminentAndDamaged(QDate today, const QString& archivePath, int parts);

// The cards of a list, ascending, whatever the list's order.
std::vector<qint64> cardsOf(const CardLineStore& lines);

// The summary lines, blanks run together, of the cards in now that are not in before (which
// cardsOf() gave), in now's order.
QStringList arrived(const std::vector<qint64>& before, const CardLineStore& now);

QString title();
// Up to three lines, and how many more there are.
QString body(const QStringList& lines);

} // namespace ImminentNews
