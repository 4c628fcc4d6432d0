#include "services/caldav/SyncObjects.h"

#include "core/archive/ArchiveFile.h"
#include "core/card/CardRules.h"

#include <QList>

#include <algorithm>

QByteArray SyncObjects::digestOf(const TScheda& card)
{
    return CardLinks::digestOf(CardRules::normalised(card));
}

QHash<qint64, QByteArray> SyncObjects::recordsOf(const QString& archivePath,
                                                 const QSet<qint64>& numbers)
{
    QHash<qint64, QByteArray> records;
    if (numbers.isEmpty())
        return records;
    QList<qint64> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    ArchiveFile archive(ArchiveFile::Access::Read, archivePath);
    for (qsizetype first = 0; first < sorted.size();) {
        qsizetype last = first;
        while (last + 1 < sorted.size() && sorted[last + 1] == sorted[last] + 1)
            ++last;
        archive.scanCards(sorted[first] - 1, sorted[last],
                          [&](qint64 number, const RecordView& view) {
                              records.insert(number, view.whole().toByteArray());
                          });
        first = last + 1;
    }
    for (const qint64 number : numbers) {
        if (!records.contains(number))
            records.insert(number, QByteArray(TScheda::RecordSize, '\0'));
    }
    return records;
}

QHash<qint64, TScheda> SyncObjects::linkedNow(const QString& archivePath, const CardLinks& links)
{
    QSet<qint64> wanted;
    for (const CardLinks::Link& link : links.all())
        wanted.insert(link.card);
    QHash<qint64, TScheda> cards;
    const QHash<qint64, QByteArray> records = recordsOf(archivePath, wanted);
    for (auto it = records.constBegin(); it != records.constEnd(); ++it)
        cards.insert(it.key(), TScheda::decode(it.value())); // a free slot as the empty card
    return cards;
}

qint64 SyncObjects::ownCardOf(const QString& file, const PublishState& state)
{
    bool oldForm = false;
    const qint64 card = PublishState::cardOf(file, state.archive, Ics, &oldForm);
    return card > 0 && !oldForm && state.objects.contains(card) ? card : 0;
}

QMultiHash<QString, QString> SyncObjects::filesOfUid(const PublishState& state)
{
    QMultiHash<QString, QString> files;
    for (auto it = state.foreign.constBegin(); it != state.foreign.constEnd(); ++it)
        files.insert(it->uid, it.key());
    return files;
}
