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
        archive.scan([&](qint64 number, const RecordView& record) {
            if (TextFormats::parseDate(record.bytes(TScheda::Data)) &&
                TextFormats::parseWholeNumber(record.bytes(TScheda::Avviso)))
                return;
            if (++damaged.count <= Named)
                damaged.first.append(number);
        });
        archive.close();
        damaged.fragment = QFileInfo(archivePath).size() % TScheda::RecordSize != 0;
    } catch (const std::exception&) {
        return {};
    }
    return damaged;
}
