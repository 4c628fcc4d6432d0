#include "core/export/ExportGridFiller.h"

#include "core/archive/ArchiveFile.h"

#include <QCollator>
#include <QLocale>

#include <exception>
#include <limits>

ExportRows ExportGridFiller::fill(const ExportProfile& profile, QDate today, QDate chosen,
                                  const QString& archivePath, ArchiveFile::Patience patience,
                                  const std::atomic_bool& stopped)
{
    const auto isStopped = [&] {
        return stopped.load(std::memory_order_relaxed);
    };
    ExportRows rows;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath, patience);
        const qint64 count = archive.count();
        if (count == 0)
            return rows;
        if (!profile.keyColumn) {
            rows.reserve(count);
            archive.scanCards(
                0, std::numeric_limits<qint64>::max(),
                [&](qint64 n, const RecordView& record) {
                    rows.append(quint32(n), quint32(n), record, false);
                },
                isStopped);
            return rows;
        }
        const Selector selected(profile.selection, today, chosen);
        rows.reserve(count); // as many as the archive holds, at the most
        quint32 n = 0;
        if (!archive.scanCards(
                0, std::numeric_limits<qint64>::max(),
                [&](qint64 card, const RecordView& record) {
                    if (selected(record))
                        rows.append(++n, quint32(card), record, true);
                },
                isStopped))
            return rows;
    } catch (const ArchiveAccessError& error) {
        if (error.reason() == ArchiveAccessError::Reason::Held && rows.isEmpty())
            throw;
        return rows;
    } catch (const std::exception&) {
        // Also a grid too large for the memory, from a damaged archive of enormous length.
        return rows;
    }
    QCollator collator(QLocale::system());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    rows.sortByKey(collator);
    return rows;
}
