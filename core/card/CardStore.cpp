#include "core/card/CardStore.h"

#include "core/archive/CardsInUse.h"
#include "core/card/CardRules.h"

#include <algorithm>

namespace {

// The card as the store writes it, by the card's rules; refused when it lacks a required field.
// Every card written goes through here, whatever call writes it.
TScheda toWrite(const TScheda& card, std::size_t index)
{
    TScheda stored = CardRules::normalised(card);
    if (const std::optional<CardRules::Required> missing = CardRules::firstMissing(stored))
        throw CardStore::Refused(*missing, index);
    return stored;
}

CardStore::Outcome check(const ArchiveFile::Locked& archive, qint64 number, const TScheda& asRead)
{
    if (number < 1 || number > archive.count())
        return CardStore::Outcome::Gone;
    const TScheda onDisk = archive.read(number);
    if (onDisk == asRead)
        return CardStore::Outcome::Done;
    return RecordView::isFree(onDisk) ? CardStore::Outcome::Gone
                                      : CardStore::Outcome::ChangedElsewhere;
}

} // namespace

CardStore::CardStore(const QString& archivePath, ArchiveFile::Patience patience)
    : m_path(archivePath)
    , m_patience(patience)
{
}

namespace {

// The cards the changes write, checked against the archive as it stands, with what goes along.
ArchiveFile::Batch batchOf(const ArchiveFile::Locked& locked,
                           const std::vector<CardStore::Change>& changes,
                           std::vector<CardStore::Applied>& applied,
                           const CardStore::Alongside& alongside)
{
    using Change = CardStore::Change;
    using Outcome = CardStore::Outcome;
    applied.assign(changes.size(), CardStore::Applied());
    ArchiveFile::Batch batch;
    std::vector<ArchiveFile::Write>& writes = batch.writes;
    qint64 next = locked.count() + 1;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change& change = changes[i];
        if (change.kind == Change::Kind::Add) {
            applied[i] = {Outcome::Done, next};
            writes.push_back({next++, toWrite(change.card, i)});
            continue;
        }
        const Outcome outcome = change.asRead ? check(locked, change.number, *change.asRead)
                                : change.number >= 1 && change.number <= locked.count()
                                    ? Outcome::Done
                                    : Outcome::Gone;
        applied[i] = {outcome, change.number};
        if (outcome != Outcome::Done)
            continue;
        writes.push_back({change.number, change.kind == Change::Kind::Remove
                                             ? TScheda()
                                             : toWrite(change.card, i)});
    }
    // Replacements and deletions first, then the added cards in their order.
    std::stable_partition(writes.begin(), writes.end(),
                          [&](const ArchiveFile::Write& w) { return w.number <= locked.count(); });
    if (alongside)
        batch.companions = alongside(applied);
    return batch;
}

} // namespace

std::vector<CardStore::Applied> CardStore::apply(const std::vector<Change>& changes,
                                                 const Alongside& alongside)
{
    std::vector<Applied> applied;
    ArchiveFile archive(ArchiveFile::Access::ReadWrite, m_path, m_patience);
    archive.writeBatch([&](const ArchiveFile::Locked& locked) {
        return batchOf(locked, changes, applied, alongside);
    });
    archive.close();
    return applied;
}

qint64 CardStore::appendPlanned(const PlannedAppend& plan, const AlongsideAppended& alongside)
{
    qint64 first = 0;
    ArchiveFile archive(ArchiveFile::Access::ReadWrite, m_path, m_patience);
    archive.writeBatch([&](const ArchiveFile::Locked& locked) {
        Appending appending = plan();
        ArchiveFile::Batch batch;
        if (appending.count <= 0)
            return batch;
        first = locked.count() + 1;
        batch.appended = appending.count;
        batch.appendedCard = [cardAt = std::move(appending.cardAt)](qint64 index) {
            return toWrite(cardAt(index), std::size_t(index));
        };
        if (alongside)
            batch.companions = alongside(first);
        return batch;
    });
    archive.close();
    return first;
}

qint64 CardStore::add(const TScheda& card)
{
    return apply({{Change::Kind::Add, 0, card, std::nullopt}}).front().number;
}

qint64 CardStore::addAll(const std::vector<TScheda>& cards)
{
    if (cards.empty())
        return 0;
    std::vector<Change> changes;
    changes.reserve(cards.size());
    for (const TScheda& card : cards)
        changes.push_back({Change::Kind::Add, 0, card, std::nullopt});
    return apply(changes).front().number;
}

CardStore::Outcome CardStore::replace(qint64 number, const TScheda& card, const TScheda& asRead)
{
    return apply({{Change::Kind::Replace, number, card, asRead}}).front().outcome;
}

qint64 CardStore::replaceAnyway(qint64 number, const TScheda& card)
{
    qint64 written = 0;
    ArchiveFile archive(ArchiveFile::Access::ReadWrite, m_path, m_patience);
    archive.writeBatch([&](const ArchiveFile::Locked& locked) {
        written = number >= 1 && number <= locked.count() ? number : locked.count() + 1;
        return std::vector<ArchiveFile::Write>{{written, toWrite(card, 0)}};
    });
    archive.close();
    return written;
}

CardStore::Outcome CardStore::remove(qint64 number, const TScheda& asRead)
{
    return apply({{Change::Kind::Remove, number, TScheda(), asRead}}).front().outcome;
}

void CardStore::removeAnyway(qint64 number)
{
    apply({{Change::Kind::Remove, number, TScheda(), std::nullopt}});
}

std::optional<std::pair<qint64, TScheda>> CardStore::neighbourOf(qint64 number)
{
    ArchiveFile archive(ArchiveFile::Access::Read, m_path, m_patience);
    std::optional<qint64> other = CardsInUse::firstAfter(archive, number);
    if (!other)
        other = CardsInUse::lastBefore(archive, number);
    std::optional<std::pair<qint64, TScheda>> found;
    if (other)
        found = {{*other, archive.read(*other)}};
    archive.close();
    return found;
}
