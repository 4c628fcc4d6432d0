#include "services/calendar/CalendarImport.h"

#include "core/card/CardRules.h"
#include "core/card/CardStore.h"
#include "services/calendar/ArchiveIdentity.h"
#include "services/calendar/CardUid.h"
#include "services/calendar/ImportPreview.h"

#include <QFile>

#include <optional>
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
            if (card > count || RecordView::isFree(archive.read(card)))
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
    return ImportPreview::text(occurrences, inArchive, lastDay, leftOut, bounded, goingOn);
}

QString unreadableLinksText(const QString& linksPath)
{
    return CardLinks::unreadableText(linksPath) +
           QStringLiteral(u": nessun appuntamento è stato importato.");
}

Plan plan(const QString& path, QDate firstDay, const QString& archivePath, const QString& linksPath,
          const QString& settingsPath)
{
    Plan plan;
    plan.lastDay = CalendarOccurrences::lastDay(firstDay);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return plan;
    plan.tooLarge = file.size() > MostFileBytes;
    if (plan.tooLarge)
        return plan;
    // One byte more than the most tells a file that grew, or a device, from one that fits.
    const QByteArray text = file.read(MostFileBytes + 1);
    plan.tooLarge = text.size() > MostFileBytes;
    if (plan.tooLarge)
        return plan;
    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(text, firstDay);
    if (!reading.read)
        return plan;
    plan.read = true;
    plan.leftOut = reading.leftOut;
    plan.bounded = reading.bounded;
    plan.goingOn = reading.goingOn;
    const std::optional<CardLinks> loaded = CardLinks::loadAfter(archivePath, linksPath);
    if (!loaded) {
        plan.unreadableLinks = linksPath;
        return plan;
    }
    const CardLinks& links = *loaded;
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
    const QList<CalendarOccurrence> fresh = plan.fresh();
    QList<const CalendarOccurrence*> taken;
    CardLinks links;
    Written written;
    // Under the archive's lock: another copy may have taken the same file in since the plan was
    // made, and its links say so.
    const auto changes = [&] {
        links = CardLinks::readForWrite(linksPath);
        std::vector<CardStore::Change> adds;
        for (const CalendarOccurrence& o : fresh) {
            const std::optional<CardLinks::Link> link = links.find(o.key);
            if (link && plan.goneCards.value(o.key) != link->card)
                continue;
            taken.append(&o);
            adds.push_back({CardStore::Change::Kind::Add, 0, o.card, std::nullopt});
        }
        return adds;
    };
    const auto alongside = [&](const std::vector<CardStore::Applied>& applied) {
        for (qsizetype i = 0; i < taken.size(); ++i)
            links.link(taken[i]->key, {applied[std::size_t(i)].number,
                                       CardLinks::digestOf(CardRules::normalised(taken[i]->card))});
        return taken.isEmpty() ? std::vector<ArchiveFile::Companion>()
                               : links.companions(linksPath);
    };
    std::vector<CardStore::Applied> applied;
    try {
        applied = CardStore(archivePath, patience).applyPlanned(changes, alongside);
    } catch (const CardLinks::Unreadable&) {
        written.unreadableLinks = linksPath;
        return written;
    }
    if (taken.isEmpty())
        return written;
    written.first = applied.front().number;
    written.firstCard = CardRules::normalised(taken.front()->card);
    written.cards = int(taken.size());
    for (const CalendarOccurrence* o : std::as_const(taken)) {
        written.cut += !o->cut.isEmpty();
        written.lost += !o->lost.isEmpty();
    }
    return written;
}

} // namespace CalendarImport
