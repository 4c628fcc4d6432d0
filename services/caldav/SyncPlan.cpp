#include "services/caldav/SyncPlan.h"

#include "core/archive/ArchiveFile.h"
#include "core/card/CardRules.h"
#include "core/card/CardStore.h"
#include "services/caldav/PublishPlan.h"
#include "services/calendar/CardUid.h"
#include "services/calendar/SeriesChanges.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <optional>

namespace {

const QString Ics = QStringLiteral(".ics");

bool isFree(const TScheda& card)
{
    for (const QString& field : card.fields) {
        if (!field.isEmpty())
            return false;
    }
    return true;
}

// A card's digest as the links keep it: of the record the archive holds for it.
QByteArray digestOf(const TScheda& card)
{
    return CardLinks::digestOf(CardRules::normalised(card));
}

bool found(const DavListing::Entry& entry)
{
    return entry.status == 0 || (entry.status >= 200 && entry.status < 300);
}

// Whose an object is, by its name: the archive's own card's (either form of its UID), or
// someone else's.
enum class Owner { Own, OwnOld, Nobody, Other };
Owner ownerOf(const QString& name, const PublishState& state)
{
    bool oldForm = false;
    const qint64 card = PublishState::cardOf(name, state.archive, Ics, &oldForm);
    if (card <= 0)
        return Owner::Other;
    if (!oldForm)
        return Owner::Own;
    // The old form names a card of any archive: only those this one sent are its own, and the
    // others are left to the archive that sent them.
    return state.oldNames.contains(card) ? Owner::OwnOld : Owner::Nobody;
}

// The stored records of some cards, as the publishing's digest reads them; a number past the
// last card as a free one. Only those cards are read, a run of consecutive numbers at a time,
// not the whole archive.
QHash<qint64, QByteArray> recordsOf(const QString& archivePath, const QSet<qint64>& numbers)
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

// The cards of the archive that are linked, as they are now; a number past the last card as
// a free one.
QHash<qint64, TScheda> linkedNow(const QString& archivePath, const CardLinks& links)
{
    QSet<qint64> wanted;
    for (const CardLinks::Link& link : links.all())
        wanted.insert(link.card);
    QHash<qint64, TScheda> cards;
    const QHash<qint64, QByteArray> records = recordsOf(archivePath, wanted);
    for (auto it = records.constBegin(); it != records.constEnd(); ++it)
        cards.insert(it.key(),
                     RecordView(it.value()).isFree() ? TScheda() : TScheda::decode(it.value()));
    return cards;
}

// The archive's own card an object is, by its name; 0 for none (the old form included, whose
// objects are only moved).
qint64 ownCardOf(const QString& file, const PublishState& state)
{
    bool oldForm = false;
    const qint64 card = PublishState::cardOf(file, state.archive, Ics, &oldForm);
    return card > 0 && !oldForm && state.objects.contains(card) ? card : 0;
}

QString labelOf(const TScheda& card)
{
    return card[TScheda::Data] + QStringLiteral(u" – ") + card[TScheda::Causale];
}

bool inThePast(const OccurrenceKey& key, QDate today)
{
    if (key.recurrenceId.size() < 8)
        return false;
    const QDate day = QDate::fromString(key.recurrenceId.left(8), QStringLiteral("yyyyMMdd"));
    return day.isValid() && day < today;
}

} // namespace

QSet<qint64> SyncPlan::linkedCards(const CardLinks& links, const PublishState& state)
{
    QSet<QString> uids;
    for (const PublishState::Foreign& object : state.foreign)
        uids.insert(object.uid);
    QSet<qint64> cards;
    for (auto it = links.all().constBegin(); it != links.all().constEnd(); ++it) {
        if (uids.contains(it.key().uid))
            cards.insert(it->card);
    }
    // A card in conflict is left as it is, on both sides, until the user chooses.
    for (const PublishState::Conflict& conflict : state.conflicts)
        cards.insert(conflict.card);
    return cards;
}

SyncPlan::Wanted SyncPlan::wanted(const QList<DavListing::Entry>& answer, bool changesOnly,
                                  const PublishState& state, const CardLinks& links,
                                  const QString& archivePath, const Choices& choices, QDate today)
{
    Wanted wanted;
    QSet<QString> fetch;
    QSet<QString> listed;
    QHash<QString, DavListing::Entry> ownChanges;
    for (const DavListing::Entry& entry : answer) {
        if (entry.name.isEmpty())
            continue;
        const Owner owner = ownerOf(entry.name, state);
        if (owner == Owner::Own || owner == Owner::OwnOld) {
            if (changesOnly)
                ownChanges.insert(entry.name, entry);
            else
                wanted.listing.append(entry);
            // A card's event changed or deleted there, since the archive sent it.
            if (const qint64 card = ownCardOf(entry.name, state)) {
                listed.insert(entry.name);
                const QByteArray& sent = state.objects.value(card).etag;
                if (!found(entry))
                    wanted.gone.append(entry.name);
                else if (!sent.isEmpty() && sent != entry.etag)
                    fetch.insert(entry.name);
            }
            continue;
        }
        if (owner == Owner::Nobody)
            continue;
        const auto known = state.foreign.constFind(entry.name);
        if (!found(entry)) {
            if (known != state.foreign.constEnd())
                wanted.gone.append(entry.name);
            continue;
        }
        listed.insert(entry.name);
        if (known == state.foreign.constEnd() || known->etag.isEmpty() || known->etag != entry.etag)
            fetch.insert(entry.name);
    }
    if (!changesOnly) {
        for (auto it = state.foreign.constBegin(); it != state.foreign.constEnd(); ++it) {
            if (!listed.contains(it.key()))
                wanted.gone.append(it.key());
        }
        for (auto it = state.objects.constBegin(); it != state.objects.constEnd(); ++it) {
            const QString name = state.uid(it.key()) + Ics;
            if (!listed.contains(name))
                wanted.gone.append(name);
        }
    } else {
        // What the state knows of the archive's own objects, with the changes on top.
        const auto add = [&](const QString& name, const QByteArray& etag) {
            const auto change = ownChanges.constFind(name);
            if (change == ownChanges.constEnd()) {
                DavListing::Entry entry;
                entry.name = name;
                entry.etag = etag;
                wanted.listing.append(entry);
            } else if (found(*change)) {
                wanted.listing.append(*change);
            }
            ownChanges.remove(name);
        };
        for (auto it = state.objects.constBegin(); it != state.objects.constEnd(); ++it)
            add(state.uid(it.key()) + Ics, it->etag);
        for (auto it = state.oldNames.constBegin(); it != state.oldNames.constEnd(); ++it)
            add(CardUid::oldForm(it.key()) + Ics, *it);
        for (const DavListing::Entry& entry : std::as_const(ownChanges)) {
            if (found(entry))
                wanted.listing.append(entry);
        }
        // An object made after the token and gone since may be left out of the changes: it is
        // gone all the same.
        for (auto it = state.objects.constBegin(); it != state.objects.constEnd(); ++it) {
            const QString name = state.uid(it.key()) + Ics;
            if (it->fresh && !listed.contains(name))
                wanted.gone.append(name);
        }
    }

    const QSet<QString> gone(wanted.gone.begin(), wanted.gone.end());
    if (state.window != CalendarOccurrences::lastDay(today)) {
        for (auto it = state.foreign.constBegin(); it != state.foreign.constEnd(); ++it) {
            if (!gone.contains(it.key()))
                fetch.insert(it.key());
        }
    }

    // The objects of the cards changed here, and of the conflicts the user has settled.
    QHash<QString, QString> fileOfUid;
    for (auto it = state.foreign.constBegin(); it != state.foreign.constEnd(); ++it)
        fileOfUid.insert(it->uid, it.key());
    QSet<OccurrenceKey> inConflict;
    for (const PublishState::Conflict& conflict : state.conflicts) {
        inConflict.insert(conflict.key);
        if (choices.contains(conflict.key) && !conflict.gone && !conflict.file.isEmpty())
            fetch.insert(conflict.file);
    }
    try {
        const QHash<qint64, TScheda> now = linkedNow(archivePath, links);
        for (auto it = links.all().constBegin(); it != links.all().constEnd(); ++it) {
            if (inConflict.contains(it.key()))
                continue;
            const TScheda& card = now.value(it->card);
            const bool changedHere = isFree(card) || digestOf(card) != it->recordDigest;
            const QString file = fileOfUid.value(it.key().uid);
            if (changedHere && !file.isEmpty() && !gone.contains(file))
                fetch.insert(file);
        }
    } catch (const ArchiveAccessError&) {
        wanted.archiveRead = false;
    }
    wanted.fetch = QStringList(fetch.begin(), fetch.end());
    wanted.fetch.sort();
    return wanted;
}

SyncPlan::Outcome SyncPlan::reconcile(const QString& archivePath, const QString& linksPath,
                                      PublishState state, CardLinks links,
                                      const QList<Fetched>& fetched, const QStringList& gone,
                                      const Choices& choices, QDate today, const QDateTime& stamp)
{
    Outcome outcome;
    // Never take a missing archive for an empty one.
    if (!QFile::exists(archivePath)) {
        outcome.archiveWritten = false;
        return outcome;
    }
    QHash<qint64, TScheda> now;
    QHash<qint64, QByteArray> ownNow; // the archive's own cards whose events changed there
    try {
        now = linkedNow(archivePath, links);
        QSet<qint64> own;
        for (const Fetched& object : fetched) {
            if (const qint64 card = ownCardOf(object.file, state))
                own.insert(card);
        }
        for (const QString& file : gone) {
            if (const qint64 card = ownCardOf(file, state))
                own.insert(card);
        }
        for (const PublishState::Conflict& c : std::as_const(state.conflicts)) {
            if (const qint64 card = ownCardOf(c.file, state))
                own.insert(card);
        }
        ownNow = recordsOf(archivePath, own);
        for (auto it = ownNow.constBegin(); it != ownNow.constEnd(); ++it)
            now.insert(it.key(), TScheda::decode(it.value()));
    } catch (const ArchiveAccessError&) {
        outcome.archiveWritten = false;
        return outcome;
    }
    QMultiHash<QString, OccurrenceKey> keysOfUid;
    for (auto it = links.all().constBegin(); it != links.all().constEnd(); ++it)
        keysOfUid.insert(it.key().uid, it.key());
    QHash<OccurrenceKey, PublishState::Conflict> conflicts;
    for (const PublishState::Conflict& conflict : std::as_const(state.conflicts))
        conflicts.insert(conflict.key, conflict);

    // The changes of the cards, and what each means for its link once written.
    struct Effect
    {
        OccurrenceKey key;
        bool unlink = false;
        bool cut = false;
        qint64 own = 0;  // the archive's own card, taken from its event changed there
        QByteArray etag; // of that event
    };
    QSet<qint64> ownWritten;
    std::vector<CardStore::Change> changes;
    std::vector<Effect> effects;
    const auto removeCard = [&](const OccurrenceKey& key, qint64 number, const TScheda& asRead) {
        if (isFree(asRead)) {
            links.unlink(key); // deleted here too
            return;
        }
        changes.push_back({CardStore::Change::Kind::Remove, number, {}, asRead});
        effects.push_back({key, true, false, 0, {}});
    };
    // Both sides kept with it, so that the user sees what to choose between: the card, and the
    // event as it is there now (none when it is gone).
    const auto conflict = [&](const OccurrenceKey& key, const QString& file, qint64 card,
                              bool deletedThere, const TScheda& there = TScheda()) {
        const TScheda here = now.value(card);
        conflicts.insert(key, {key, file, card, labelOf(isFree(here) ? there : here), deletedThere,
                               isFree(here), PublishState::Version::of(here),
                               PublishState::Version::of(there)});
    };

    // An appointment deleted there: its card goes, unless it changed here.
    const auto deletedThere = [&](const OccurrenceKey& key, const QString& file) {
        const std::optional<CardLinks::Link> link = links.find(key);
        if (!link)
            return;
        const TScheda& card = now.value(link->card);
        const auto choice = choices.constFind(key);
        const bool settled = choice != choices.constEnd() && conflicts.contains(key);
        if (settled) {
            conflicts.remove(key);
            if (*choice == Choice::KeepCalendar)
                removeCard(key, link->card, card);
            else
                links.unlink(key); // the card stays, as one of the archive's own
            return;
        }
        if (conflicts.contains(key))
            return;
        const bool changedHere = !isFree(card) && digestOf(card) != link->recordDigest;
        if (changedHere)
            conflict(key, file, link->card, true);
        else
            removeCard(key, link->card, card);
    };

    // An appointment deleted there whose card changed here, settled: its object is gone from
    // the state already.
    for (const PublishState::Conflict& c : std::as_const(state.conflicts)) {
        const auto choice = choices.constFind(c.key);
        if (!c.gone || choice == choices.constEnd())
            continue;
        conflicts.remove(c.key);
        if (CardUid::cardNumber(c.key.uid, state.archive)) {
            // The archive's own card: kept, it is published again; else it goes.
            if (*choice == Choice::KeepCalendar)
                removeCard(c.key, c.card, now.value(c.card));
            continue;
        }
        const std::optional<CardLinks::Link> link = links.find(c.key);
        if (!link)
            continue;
        if (*choice == Choice::KeepCalendar)
            removeCard(c.key, link->card, now.value(link->card));
        else
            links.unlink(c.key); // the card stays, as one of the archive's own
    }

    // The archive's own card whose event is gone there, or changed: taken from the event while
    // the card is unchanged here since it was sent.
    const auto changedHereSinceSent = [&](qint64 card) {
        return PublishPlan::digest(card, ownNow.value(card)) != state.objects.value(card).digest;
    };
    for (const QString& file : gone) {
        const qint64 card = ownCardOf(file, state);
        if (!card)
            continue;
        const OccurrenceKey key{file.chopped(Ics.size()), QString()};
        if (!conflicts.contains(key)) {
            if (changedHereSinceSent(card))
                conflict(key, file, card, true);
            else
                removeCard(key, card, now.value(card));
        }
        state.objects.remove(card); // published again, if the card is kept
    }

    for (const QString& file : gone) {
        if (ownCardOf(file, state) || !state.foreign.contains(file))
            continue;
        const QString uid = state.foreign.value(file).uid;
        for (const OccurrenceKey& key : keysOfUid.values(uid))
            deletedThere(key, file);
        state.foreign.remove(file);
    }

    // The cards changed here whose objects go back, by object.
    struct Back
    {
        QByteArray text;
        QByteArray etag;
        QString uid;
        bool remove = false;
        bool changed = false;
        Send send;
    };
    std::map<QString, Back> back;

    for (const Fetched& object : fetched) {
        const CalendarOccurrences::Reading reading = CalendarOccurrences::read(object.text, today);
        if (!reading.read)
            continue; // not taken: tried again next run
        if (const qint64 card = ownCardOf(object.file, state)) {
            const OccurrenceKey key{object.file.chopped(Ics.size()), QString()};
            const CalendarOccurrence* there = nullptr;
            for (const CalendarOccurrence& occurrence : reading.occurrences) {
                if (occurrence.key == key)
                    there = &occurrence;
            }
            if (!there)
                continue;
            const TScheda& here = now.value(card);
            const auto choice = choices.constFind(key);
            const bool inConflict = conflicts.contains(key);
            if (inConflict && choice == choices.constEnd())
                continue;
            conflicts.remove(key);
            if (digestOf(here) == digestOf(there->card) ||
                (inConflict && *choice == Choice::KeepCard)) {
                // Alike on both sides, or the card wins: its event is the one there now.
                state.objects[card].etag = object.etag;
                continue;
            }
            if ((inConflict && *choice == Choice::KeepCalendar) || !changedHereSinceSent(card)) {
                changes.push_back({CardStore::Change::Kind::Replace, card, there->card, here});
                effects.push_back({key, false, !there->cut.isEmpty(), card, object.etag});
                continue;
            }
            conflict(key, object.file, card, false, there->card);
            continue;
        }
        QString uid = reading.occurrences.isEmpty() ? state.foreign.value(object.file).uid
                                                    : reading.occurrences.first().key.uid;
        // The archive's own events are never taken in as cards of someone else's.
        if (CardUid::cardNumber(uid, state.archive))
            continue;
        state.foreign.insert(object.file, {object.etag, uid});
        QSet<OccurrenceKey> there;
        for (const CalendarOccurrence& occurrence : reading.occurrences) {
            const OccurrenceKey& key = occurrence.key;
            there.insert(key);
            const bool cut = !occurrence.cut.isEmpty();
            const std::optional<CardLinks::Link> link = links.find(key);
            if (!link) {
                changes.push_back({CardStore::Change::Kind::Add, 0, occurrence.card, {}});
                effects.push_back({key, false, cut, 0, {}});
                continue;
            }
            const TScheda& card = now.value(link->card);
            const QByteArray eventDigest = digestOf(occurrence.card);
            const bool changedThere = eventDigest != link->recordDigest;
            const bool changedHere = isFree(card) || digestOf(card) != link->recordDigest;
            const auto choice = choices.constFind(key);
            std::optional<Choice> settled;
            if (conflicts.contains(key)) {
                if (choice == choices.constEnd())
                    continue; // left alone until the user chooses
                settled = *choice;
                conflicts.remove(key);
            }
            if (settled == Choice::KeepCalendar || (!settled && changedThere && !changedHere)) {
                // Written only while the card is still as read; a card deleted here comes back
                // in its own place.
                std::optional<TScheda> asRead;
                if (!isFree(card))
                    asRead = card;
                changes.push_back(
                    {CardStore::Change::Kind::Replace, link->card, occurrence.card, asRead});
                effects.push_back({key, false, cut, 0, {}});
                continue;
            }
            if (!settled && !changedHere)
                continue;
            if (!settled && changedThere) {
                if (digestOf(card) == eventDigest)
                    links.link(key, {link->card, eventDigest}); // the same change on both sides
                else
                    conflict(key, object.file, link->card, false, occurrence.card);
                continue;
            }
            // Changed here only, or the user keeps the card: it goes back to its object.
            Back& b = back[object.file];
            if (b.text.isEmpty()) {
                b.text = object.text;
                b.etag = object.etag;
                b.uid = uid;
            }
            std::optional<QByteArray> changed;
            const bool series = !key.recurrenceId.isEmpty();
            if (isFree(card)) {
                if (series) {
                    changed = SeriesChanges::withDeletion(b.text, key);
                } else {
                    b.remove = true;
                    b.send.unlink.append(key);
                    continue;
                }
            } else {
                changed = series ? SeriesChanges::withChange(b.text, key, card, stamp)
                                 : SeriesChanges::withEventChange(b.text, uid, card, stamp);
            }
            if (!changed)
                continue;
            b.text = *changed;
            b.changed = true;
            if (isFree(card))
                b.send.unlink.append(key);
            else
                b.send.relink.append({key, {link->card, digestOf(card)}});
        }
        // The appointments of this object that are no longer in it. A past occurrence of a
        // series only left the window: its card stays.
        for (const OccurrenceKey& key : keysOfUid.values(uid)) {
            if (!there.contains(key) && !inThePast(key, today))
                deletedThere(key, object.file);
        }
    }

    for (auto& [file, b] : back) {
        if (!b.changed && !b.remove)
            continue;
        Send send = std::move(b.send);
        send.file = file;
        send.etag = b.etag;
        send.uid = b.uid;
        if (!b.remove)
            send.object = b.text;
        outcome.sends.append(std::move(send));
    }

    // All the cards in one write, or none.
    if (!changes.empty()) {
        std::vector<CardStore::Applied> applied;
        try {
            applied = CardStore(archivePath).apply(changes);
        } catch (const ArchiveAccessError&) {
            outcome.archiveWritten = false;
            return outcome;
        }
        for (std::size_t i = 0; i < applied.size() && i < effects.size(); ++i) {
            if (applied[i].outcome != CardStore::Outcome::Done)
                continue; // saved here meanwhile: seen again next run
            const Effect& effect = effects[i];
            ++outcome.taken;
            if (effect.own) {
                // Sent as it now is: the event there is the card's.
                state.objects[effect.own].etag = effect.etag;
                ownWritten.insert(effect.own);
                outcome.cut += effect.cut;
                continue;
            }
            if (effect.unlink) {
                links.unlink(effect.key);
                continue;
            }
            if (effect.cut)
                ++outcome.cut;
            links.link(effect.key, {applied[i].number, digestOf(changes[i].card)});
        }
    }
    try {
        const QHash<qint64, QByteArray> written = recordsOf(archivePath, ownWritten);
        for (auto it = written.constBegin(); it != written.constEnd(); ++it)
            state.objects[it.key()].digest = PublishPlan::digest(it.key(), it.value());
    } catch (const ArchiveAccessError&) {
        // Sent again next run, as a card changed here.
    }
    links.save(linksPath);
    state.window = CalendarOccurrences::lastDay(today);
    state.conflicts = conflicts.values();
    std::sort(state.conflicts.begin(), state.conflicts.end(),
              [](const PublishState::Conflict& a, const PublishState::Conflict& b) {
                  return a.card < b.card;
              });
    outcome.state = std::move(state);
    outcome.links = std::move(links);
    return outcome;
}
