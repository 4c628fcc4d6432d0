#include "services/calendar/CalendarImport.h"

#include "core/card/CardRules.h"
#include "core/card/CardStore.h"
#include "core/text/TextFormats.h"
#include "services/calendar/ArchiveIdentity.h"
#include "services/calendar/CalendarStream.h"
#include "services/calendar/CardUid.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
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

// An occurrence as read, at its place in the file.
struct Placed
{
    qint64 place = 0;
    bool fromSeries = false;
    std::optional<QDate> day; // of an occurrence of a series
    CalendarImport::Plan::Fresh fresh;
};

// The file's occurrences in the order of the whole file's reading, with what the reading says
// of them; std::nullopt for a file that is no calendar or is too large.
std::optional<std::vector<Placed>>
occurrencesOf(QFile& file, QDate firstDay, CalendarStream::Reading& reading, PackedCards& cards)
{
    std::vector<Placed> read;
    reading = CalendarStream::read(
        file, firstDay,
        [&](qint64 place, CalendarOccurrence&& o) {
            std::optional<QDate> day;
            if (o.fromSeries)
                day = TextFormats::parseDate(o.card[TScheda::Data]);
            read.push_back({place,
                            o.fromSeries,
                            day,
                            {std::move(o.key), cards.add(CardRules::normalised(o.card)), 0,
                             !o.cut.isEmpty(), !o.lost.isEmpty()}});
        },
        CalendarImport::MostFileBytes);
    cards.squeeze();
    if (!reading.read)
        return std::nullopt;
    read.erase(std::remove_if(read.begin(), read.end(),
                              [&](const Placed& p) { return p.place >= reading.wholeBelow; }),
               read.end());
    const auto byPlace = [](const Placed& a, const Placed& b) {
        return a.place < b.place;
    };
    if (!std::is_sorted(read.begin(), read.end(), byPlace))
        std::stable_sort(read.begin(), read.end(), byPlace);
    return read;
}

// Stops a write that was asked to stop.
struct Cancelled
{
};

} // namespace

namespace CalendarImport {

QString Plan::preview() const
{
    return ImportPreview::text(counts, lastDay, leftOut, bounded);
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
    CalendarStream::Reading reading;
    std::optional<std::vector<Placed>> read = occurrencesOf(file, firstDay, reading, plan.cards);
    file.close();
    // A file that grew, or a device, read past the most.
    plan.tooLarge = reading.tooLarge;
    if (!read) {
        plan.cards = PackedCards();
        return plan;
    }
    plan.read = true;
    plan.leftOut = reading.leftOut;
    plan.bounded = reading.bounded;
    const std::optional<CardLinks> loaded = CardLinks::loadAfter(archivePath, linksPath);
    if (!loaded) {
        plan.unreadableLinks = linksPath;
        return plan;
    }
    const CardLinks& links = *loaded;
    const QString archiveId = ArchiveIdentity::id(settingsPath);
    // An appointment written twice in one file is one appointment: the first is kept.
    QSet<OccurrenceKey> seen;
    QSet<OccurrenceKey> linked;
    std::vector<bool> known(read->size());
    for (std::size_t i = 0; i < read->size(); ++i) {
        const OccurrenceKey& key = (*read)[i].fresh.key;
        if (seen.contains(key)) {
            (*read)[i].place = -1;
            continue;
        }
        seen.insert(key);
        if (links.find(key))
            linked.insert(key);
        else
            known[i] = isOwnCard(key, archiveId);
    }
    seen = {};
    const QHash<OccurrenceKey, qint64> gone = goneCards(archivePath, links, linked);
    const auto isKnown = [&](std::size_t i) {
        const OccurrenceKey& key = (*read)[i].fresh.key;
        return known[i] || (linked.contains(key) && !gone.contains(key));
    };
    qsizetype fresh = 0;
    for (std::size_t i = 0; i < read->size(); ++i)
        fresh += (*read)[i].place >= 0 && !isKnown(i);
    plan.toTakeIn.reserve(fresh);
    QSet<QString> series;
    for (std::size_t i = 0; i < read->size(); ++i) {
        Placed& o = (*read)[i];
        if (o.place < 0)
            continue;
        if (isKnown(i)) {
            ++plan.counts.known;
            continue;
        }
        o.fresh.goneCard = gone.value(o.fresh.key);
        plan.counts.lost += o.fresh.lost;
        if (o.fromSeries) {
            ++plan.counts.fromSeries;
            series.insert(o.fresh.key.uid);
            plan.counts.seriesDay(o.day);
        }
        plan.toTakeIn.append(std::move(o.fresh));
    }
    plan.counts.fresh = plan.toTakeIn.size();
    plan.counts.series = series.size();
    for (const QString& uid : std::as_const(series))
        plan.counts.seriesGoOn = plan.counts.seriesGoOn || reading.goingOn.contains(uid);
    return plan;
}

Written write(const Plan& plan, const QString& archivePath, ArchiveFile::Patience patience,
              const QString& linksPath, Progress* progress)
{
    const QList<Plan::Fresh>& fresh = plan.fresh();
    std::vector<qsizetype> taken;
    CardLinks links;
    Written written;
    const auto stopWhenAsked = [progress] {
        if (progress && progress->cancelled)
            throw Cancelled();
    };
    // Under the archive's lock: another copy may have taken the same file in since the plan was
    // made, and its links say so.
    const auto cards = [&]() -> CardStore::Appending {
        stopWhenAsked();
        links = CardLinks::readForWrite(linksPath);
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            const std::optional<CardLinks::Link> link = links.find(fresh[i].key);
            if (!link || fresh[i].goneCard == link->card)
                taken.push_back(i);
        }
        return {qint64(taken.size()), [&](qint64 index) {
                    stopWhenAsked();
                    if (progress)
                        progress->cards = index + 1;
                    return plan.cards.card(fresh[taken[std::size_t(index)]].card);
                }};
    };
    const auto alongside = [&](qint64 first) {
        for (std::size_t i = 0; i < taken.size(); ++i) {
            if (i % 4096 == 0)
                stopWhenAsked();
            const Plan::Fresh& f = fresh[taken[i]];
            links.linkInPlace(
                f.key, {first + qint64(i), CardLinks::digestOfRecord(plan.cards.record(f.card))});
        }
        stopWhenAsked();
        return links.companions(linksPath);
    };
    try {
        written.first = CardStore(archivePath, patience).appendPlanned(cards, alongside);
    } catch (const CardLinks::Unreadable&) {
        written.unreadableLinks = linksPath;
        return written;
    } catch (const Cancelled&) {
        written.cancelled = true;
        return written;
    }
    if (taken.empty())
        return written;
    written.firstCard = plan.cards.card(fresh[taken.front()].card);
    written.cards = int(taken.size());
    for (const qsizetype i : taken) {
        written.cut += fresh[i].cut;
        written.lost += fresh[i].lost;
    }
    return written;
}

} // namespace CalendarImport
