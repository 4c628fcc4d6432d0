#include "services/calendar/CalendarImport.h"

#include "core/card/CardRules.h"
#include "core/card/CardStore.h"
#include "services/calendar/ArchiveIdentity.h"
#include "services/calendar/CardUid.h"
#include "services/calendar/ImportPreview.h"

#include <QFile>

#include <vector>

namespace {

// A card this archive wrote into a calendar itself, under its own identifier. The form without
// an identifier is left out: every archive wrote it, so it does not tell whose card it is.
bool isOwnCard(const OccurrenceKey& key, const QString& archiveId)
{
    if (archiveId.isEmpty() || !key.recurrenceId.isEmpty())
        return false;
    const std::optional<qint64> number = CardUid::cardNumber(key.uid, archiveId);
    return number && key.uid == CardUid::of(archiveId, *number);
}

// The linked occurrences whose cards the archive no longer holds, with the cards named. An
// archive held by another program is not waited for: its links are taken as they are.
QHash<OccurrenceKey, qint64> goneCards(const QString& archivePath, const CardLinks& links,
                                       const QSet<OccurrenceKey>& linked)
{
    QHash<OccurrenceKey, qint64> gone;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath, ArchiveFile::Patience::TryOnce);
        const qint64 count = archive.count();
        for (const OccurrenceKey& key : linked) {
            const qint64 card = links.find(key)->card;
            if (card > count || archive.read(card) == TScheda())
                gone.insert(key, card);
        }
        archive.close();
    } catch (const ArchiveAccessError&) {
        return {};
    }
    return gone;
}

} // namespace

namespace CalendarImport {

QList<CalendarOccurrence> Plan::fresh() const
{
    QList<CalendarOccurrence> list;
    for (const CalendarOccurrence& o : occurrences)
        if (!inArchive.contains(o.key))
            list.append(o);
    return list;
}

QString Plan::preview() const
{
    return ImportPreview::text(occurrences, inArchive, lastDay, leftOut, goingOn);
}

Plan plan(const QString& path, QDate firstDay, const QString& archivePath, const QString& linksPath,
          const QString& settingsPath)
{
    Plan plan;
    plan.lastDay = CalendarOccurrences::lastDay(firstDay);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return plan;
    const CalendarOccurrences::Reading reading =
        CalendarOccurrences::read(file.readAll(), firstDay);
    if (!reading.read)
        return plan;
    plan.read = true;
    plan.leftOut = reading.leftOut;
    plan.goingOn = reading.goingOn;
    const CardLinks links = CardLinks::load(linksPath);
    const QString archiveId = ArchiveIdentity::id(settingsPath);
    QSet<OccurrenceKey> seen;
    QSet<OccurrenceKey> linked;
    for (const CalendarOccurrence& o : reading.occurrences) {
        // An appointment written twice in one file is one appointment.
        if (seen.contains(o.key))
            continue;
        seen.insert(o.key);
        plan.occurrences.append(o);
        if (links.find(o.key))
            linked.insert(o.key);
        else if (isOwnCard(o.key, archiveId))
            plan.inArchive.insert(o.key);
    }
    plan.goneCards = goneCards(archivePath, links, linked);
    for (const OccurrenceKey& key : std::as_const(linked))
        if (!plan.goneCards.contains(key))
            plan.inArchive.insert(key);
    return plan;
}

Written write(const Plan& plan, const QString& archivePath, ArchiveFile::Patience patience,
              const QString& linksPath)
{
    // Another copy may have taken the same file in since the plan was made.
    CardLinks links = CardLinks::load(linksPath);
    const QList<CalendarOccurrence> fresh = plan.fresh();
    QList<const CalendarOccurrence*> taken;
    std::vector<TScheda> cards;
    Written written;
    for (const CalendarOccurrence& o : fresh) {
        const std::optional<CardLinks::Link> link = links.find(o.key);
        if (link && plan.goneCards.value(o.key) != link->card)
            continue;
        taken.append(&o);
        cards.push_back(CardRules::normalised(o.card));
        if (!o.cut.isEmpty())
            ++written.cut;
    }
    if (cards.empty())
        return written;
    written.first = CardStore(archivePath, patience).addAll(cards);
    written.firstCard = cards.front();
    written.cards = int(cards.size());
    for (qsizetype i = 0; i < taken.size(); ++i)
        links.link(taken[i]->key, {written.first + i, CardLinks::digestOf(cards[std::size_t(i)])});
    written.linksKept = links.save(linksPath);
    return written;
}

} // namespace CalendarImport
