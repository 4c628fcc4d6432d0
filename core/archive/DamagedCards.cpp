#include "core/archive/DamagedCards.h"

#include "core/archive/ArchiveFile.h"
#include "core/text/TextFormats.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

bool DamagedCards::isDamaged(const RecordView& record)
{
    return !TextFormats::parseDate(record.bytes(TScheda::Data)) ||
           !TextFormats::parseWholeNumber(record.bytes(TScheda::Avviso));
}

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
                if (!isDamaged(record))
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

void DamagedCards::Tally::note(qint64 number)
{
    m_count.fetch_add(1, std::memory_order_relaxed);
    // Once ten are known, a higher number is passed over without the lock: an archive of
    // nothing but damaged cards does not hold its stretches up in turn.
    if (number > m_highestNamed.load(std::memory_order_relaxed))
        return;
    const QMutexLocker locker(&m_lowest);
    m_first.insert(std::lower_bound(m_first.begin(), m_first.end(), number), number);
    if (m_first.size() > Named)
        m_first.removeLast();
    if (m_first.size() == Named)
        m_highestNamed.store(m_first.back(), std::memory_order_relaxed);
}

DamagedCards DamagedCards::Tally::result(bool endsInAFragment) const
{
    const QMutexLocker locker(&m_lowest);
    return {m_count.load(), m_first, endsInAFragment};
}
