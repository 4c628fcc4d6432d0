#include "core/export/ExportGridFiller.h"

#include "core/archive/ArchiveFile.h"

#include <QCollator>
#include <QLocale>

#include <exception>

ExportRows ExportGridFiller::fill(const ExportProfile& profile, QDate today, QDate chosen,
                                  const QString& archivePath, ArchiveFile::Patience patience)
{
    ExportRows rows;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath, patience);
        const qint64 count = archive.count();
        if (count == 0)
            return rows;
        if (!profile.keyColumn) {
            rows.reserve(count);
            archive.scan([&](qint64 n, const RecordView& record) {
                rows.append(quint32(n), quint32(n), record, false);
            });
            return rows;
        }
        const Selector selected(profile.selection, today, chosen);
        rows.reserve(count); // as many as the archive holds, at the most
        quint32 n = 0;
        archive.scan([&](qint64 card, const RecordView& record) {
            if (selected(record))
                rows.append(++n, quint32(card), record, true);
        });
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
