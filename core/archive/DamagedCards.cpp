#include "core/archive/DamagedCards.h"

#include "core/archive/ArchiveFile.h"
#include "core/text/TextFormats.h"

#include <QFileInfo>

#include <exception>

DamagedCards DamagedCards::find(const QString& archivePath)
{
    DamagedCards damaged;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath);
        // In stretches, each under its own hold of the lock: a save in the editor meanwhile
        // waits for one stretch at most.
        constexpr qint64 Stretch = 4096;
        const qint64 count = archive.count();
        for (qint64 from = 0; from < count; from += Stretch) {
            archive.scanCards(from, from + Stretch, [&](qint64 number, const RecordView& record) {
                if (TextFormats::parseDate(record.bytes(TScheda::Data)) &&
                    TextFormats::parseWholeNumber(record.bytes(TScheda::Avviso)))
                    return;
                if (++damaged.count <= Named)
                    damaged.first.append(number);
            });
        }
        archive.close();
        damaged.fragment = QFileInfo(archivePath).size() % TScheda::RecordSize != 0;
    } catch (const std::exception&) {
        return {};
    }
    return damaged;
}
