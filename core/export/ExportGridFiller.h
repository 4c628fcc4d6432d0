#pragma once

#include "core/archive/ArchiveFile.h"
#include "core/base/Async.h"
#include "core/export/ExportProfile.h"
#include "core/export/ExportRows.h"

#include <QDate>
#include <QString>

// Fills an export grid from the archive: the screen's cards in archive order, each row numbered
// as it is added, then sorted on the date-and-time key where the screen has one.
class ExportGridFiller final
{
public:
    // A failure to open or read the archive ends the filling silently: the rows added so far
    // stay, unsorted (on the whole-archive screen, whose rows all exist from the start, the rows
    // not reached stay empty).
    // A lock held elsewhere is waited for as patience says; given up, ArchiveAccessError (Held)
    // is thrown, and nothing is filled. A reader that no longer wants the rows sets stopped: the
    // filling ends soon after, with the rows so far.
    static ExportRows fill(const ExportProfile& profile, QDate today, QDate chosen,
                           const QString& archivePath,
                           ArchiveFile::Patience patience = ArchiveFile::Patience::WaitBriefly,
                           const std::atomic_bool& stopped = Async::neverStopped);
};
