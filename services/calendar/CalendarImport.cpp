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
    return ImportPreview::text(occurrences, inArchive, lastDay);
}

Plan plan(const QString& path, QDate firstDay, const QString& linksPath,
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
    const CardLinks links = CardLinks::load(linksPath);
    const QString archiveId = ArchiveIdentity::id(settingsPath);
    QSet<OccurrenceKey> seen;
    for (const CalendarOccurrence& o : reading.occurrences) {
        // An appointment written twice in one file is one appointment.
        if (seen.contains(o.key))
            continue;
        seen.insert(o.key);
        plan.occurrences.append(o);
        if (links.find(o.key) || isOwnCard(o.key, archiveId))
            plan.inArchive.insert(o.key);
    }
    return plan;
}

Written write(const QList<CalendarOccurrence>& fresh, const QString& archivePath,
              ArchiveFile::Patience patience, const QString& linksPath)
{
    // Another copy may have taken the same file in since the plan was made.
    CardLinks links = CardLinks::load(linksPath);
    QList<const CalendarOccurrence*> taken;
    std::vector<TScheda> cards;
    Written written;
    for (const CalendarOccurrence& o : fresh) {
        if (links.find(o.key))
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
