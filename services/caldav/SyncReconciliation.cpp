// SyncPlan::reconcile: what a run both ways takes in from the objects fetched, and what it sends
// back.
#include "core/archive/ArchiveFile.h"
#include "core/card/CardStore.h"
#include "services/caldav/PublishPlan.h"
#include "services/caldav/SyncObjects.h"
#include "services/caldav/SyncPlan.h"
#include "services/calendar/CardUid.h"
#include "services/calendar/SeriesChanges.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <optional>

using SyncObjects::digestOf;
using SyncObjects::filesOfUid;
using SyncObjects::Ics;
using SyncObjects::linkedNow;
using SyncObjects::ownCardOf;
using SyncObjects::recordsOf;

namespace {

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

using SyncPlan::Choice;
using SyncPlan::Fetched;

// One run taking the calendar in, a step for each rule: the appointments deleted there, the
// archive's own events changed there, the events of other programs, what goes back to them. The
// cards' changes are gathered as the steps go and written at the end, with their links, in one
// write or none.
class Reconciliation final
{
public:
    Reconciliation(const QString& archivePath, const QString& linksPath, PublishState state,
                   CardLinks links, const SyncPlan::Choices& choices, QDate today,
                   const QDateTime& stamp)
        : m_archivePath(archivePath)
        , m_linksPath(linksPath)
        , m_state(std::move(state))
        , m_links(std::move(links))
        , m_choices(choices)
        , m_today(today)
        , m_stamp(stamp)
    {
    }

    SyncPlan::Outcome run(const QList<Fetched>& fetched, const QStringList& gone);

private:
    // A change of a card, and what it means for its link once written.
    struct Effect
    {
        OccurrenceKey key;
        bool unlink = false;
        bool cut = false;
        bool lost = false;
        qint64 own = 0;  // the archive's own card, taken from its event changed there
        QByteArray etag; // of that event
    };
    // What goes back to one of someone else's objects: its text with the changes made on it.
    struct Back
    {
        QByteArray text;
        QByteArray etag;
        QString uid;
        bool remove = false;
        bool changed = false;
        SyncPlan::Send send;
    };

    bool readCards(const QList<Fetched>& fetched, const QStringList& gone);
    void settleDeletionsChosen();
    void ownEventsGoneThere(const QStringList& gone);
    void forgetObjectsGoneThere(const QStringList& gone);
    void ownEventChangedThere(const Fetched& object, qint64 card,
                              const CalendarOccurrences::Reading& reading);
    void takeOtherObject(const Fetched& object, const CalendarOccurrences::Reading& reading);
    void takeOtherAppointment(const Fetched& object, const QString& uid,
                              const CalendarOccurrence& occurrence);
    void sendBack(const Fetched& object, const QString& uid, const OccurrenceKey& key,
                  qint64 number, const TScheda& card);
    void appointmentsNoLongerThere();
    void deletedThere(const OccurrenceKey& key, const QString& file);
    void conflict(const OccurrenceKey& key, const QString& file, qint64 card, bool deletedThere,
                  const TScheda& there = TScheda());
    void removeCard(const OccurrenceKey& key, qint64 number, const TScheda& asRead);
    void change(CardStore::Change cardChange, Effect effect);
    bool changedHereSinceSent(qint64 card) const;
    void gatherSends();
    bool write();
    std::vector<ArchiveFile::Companion>
    linksAlongside(const QList<CardLinks::Change>& beforeWrite,
                   const std::vector<CardStore::Applied>& applied);
    void keepWhatWasWritten();

    const QString m_archivePath;
    const QString m_linksPath;
    PublishState m_state;
    CardLinks m_links;
    const SyncPlan::Choices& m_choices;
    const QDate m_today;
    const QDateTime m_stamp;
    SyncPlan::Outcome m_outcome;

    QHash<qint64, TScheda> m_now;       // the cards concerned, as they are now
    QHash<qint64, QByteArray> m_ownNow; // the archive's own ones whose events changed there
    QMultiHash<QString, OccurrenceKey> m_keysOfUid; // the appointments linked, by UID
    QHash<OccurrenceKey, PublishState::Conflict> m_conflicts;
    std::vector<CardStore::Change> m_changes;
    std::vector<Effect> m_effects; // one for each change
    QSet<qint64> m_ownWritten;
    // The appointments still in the calendar, by UID, for the UIDs of the objects fetched or
    // gone; and an object of each.
    QHash<QString, QSet<OccurrenceKey>> m_thereOfUid;
    // UIDs of which an object holds events the reading left out, or a series taken only in part:
    // what is missing from them is not known to be gone.
    QSet<QString> m_partlyRead;
    QHash<QString, QString> m_objectOfUid;
    QSet<QString> m_fetchedFiles;
    QSet<OccurrenceKey> m_seen;     // one card for an appointment, however many objects carry it
    std::map<QString, Back> m_back; // by object
};

SyncPlan::Outcome Reconciliation::run(const QList<Fetched>& fetched, const QStringList& gone)
{
    // Never take a missing archive for an empty one.
    if (!QFile::exists(m_archivePath) || !readCards(fetched, gone)) {
        SyncPlan::Outcome failed;
        failed.archiveWritten = false;
        return failed;
    }
    settleDeletionsChosen();
    ownEventsGoneThere(gone);
    forgetObjectsGoneThere(gone);
    for (const Fetched& object : fetched) {
        const CalendarOccurrences::Reading reading =
            CalendarOccurrences::read(object.text, m_today);
        if (!reading.read)
            continue; // not taken: tried again next run
        m_outcome.refused += reading.refused;
        for (const QString& name : reading.bounded) {
            if (!m_outcome.bounded.contains(name))
                m_outcome.bounded.append(name);
        }
        if (const qint64 card = ownCardOf(object.file, m_state))
            ownEventChangedThere(object, card, reading);
        else
            takeOtherObject(object, reading);
    }
    appointmentsNoLongerThere();
    gatherSends();
    if (!write())
        return std::move(m_outcome);
    keepWhatWasWritten();
    return std::move(m_outcome);
}

// The linked cards, and the archive's own cards whose events were fetched or are gone or in
// conflict; false when the archive does not read.
bool Reconciliation::readCards(const QList<Fetched>& fetched, const QStringList& gone)
{
    try {
        m_now = linkedNow(m_archivePath, m_links);
        QSet<qint64> own;
        for (const Fetched& object : fetched) {
            if (const qint64 card = ownCardOf(object.file, m_state))
                own.insert(card);
        }
        for (const QString& file : gone) {
            if (const qint64 card = ownCardOf(file, m_state))
                own.insert(card);
        }
        for (const PublishState::Conflict& c : std::as_const(m_state.conflicts)) {
            if (const qint64 card = ownCardOf(c.file, m_state))
                own.insert(card);
        }
        m_ownNow = recordsOf(m_archivePath, own);
        for (auto it = m_ownNow.constBegin(); it != m_ownNow.constEnd(); ++it)
            m_now.insert(it.key(), TScheda::decode(it.value()));
    } catch (const ArchiveAccessError&) {
        return false;
    }
    for (auto it = m_links.all().constBegin(); it != m_links.all().constEnd(); ++it)
        m_keysOfUid.insert(it.key().uid, it.key());
    for (const PublishState::Conflict& conflict : std::as_const(m_state.conflicts))
        m_conflicts.insert(conflict.key, conflict);
    return true;
}

// An appointment deleted there whose card changed here, settled by the user: "Tieni la scheda"
// keeps the card, "Tieni il calendario" deletes it. Its object is gone from the state already.
void Reconciliation::settleDeletionsChosen()
{
    for (const PublishState::Conflict& c : std::as_const(m_state.conflicts)) {
        const auto choice = m_choices.constFind(c.key);
        if (!c.gone || choice == m_choices.constEnd())
            continue;
        m_conflicts.remove(c.key);
        if (CardUid::cardNumber(c.key.uid, m_state.archive)) {
            // The archive's own card: kept, it is published again; else it goes.
            if (*choice == Choice::KeepCalendar)
                removeCard(c.key, c.card, m_now.value(c.card));
            continue;
        }
        const std::optional<CardLinks::Link> link = m_links.find(c.key);
        if (!link)
            continue;
        if (*choice == Choice::KeepCalendar)
            removeCard(c.key, link->card, m_now.value(link->card));
        else
            m_links.unlink(c.key); // the card stays, as one of the archive's own
    }
}

// The archive's own card whose event is gone there: deleted while the card is unchanged here
// since it was sent, a conflict otherwise.
void Reconciliation::ownEventsGoneThere(const QStringList& gone)
{
    for (const QString& file : gone) {
        const qint64 card = ownCardOf(file, m_state);
        if (!card)
            continue;
        const OccurrenceKey key{file.chopped(Ics.size()), QString()};
        if (!m_conflicts.contains(key)) {
            if (changedHereSinceSent(card))
                conflict(key, file, card, true);
            else
                removeCard(key, card, m_now.value(card));
        }
        m_state.objects.remove(card); // published again, if the card is kept
    }
}

// Someone else's objects deleted there are forgotten; which of their appointments are gone is
// known once every other object of their UIDs is read (appointmentsNoLongerThere).
void Reconciliation::forgetObjectsGoneThere(const QStringList& gone)
{
    for (const QString& file : gone) {
        if (ownCardOf(file, m_state) || !m_state.foreign.contains(file))
            continue;
        const QString uid = m_state.foreign.value(file).uid;
        (void)m_thereOfUid[uid]; // nothing of it there, unless another object holds it
        m_objectOfUid.insert(uid, file);
        m_state.foreign.remove(file);
    }
}

// The archive's own card whose event changed there: taken from the event while the card is
// unchanged here since it was sent; alike on both sides, or kept by the user, the event there
// is the card's; changed on both sides, a conflict.
void Reconciliation::ownEventChangedThere(const Fetched& object, qint64 card,
                                          const CalendarOccurrences::Reading& reading)
{
    const OccurrenceKey key{object.file.chopped(Ics.size()), QString()};
    // Asked for only to know whether it is still there: it is, as it was sent.
    const QByteArray sent = m_state.objects.value(card).etag;
    if (!m_conflicts.contains(key) && (sent.isEmpty() || sent == object.etag))
        return;
    const CalendarOccurrence* there = nullptr;
    for (const CalendarOccurrence& occurrence : reading.occurrences) {
        if (occurrence.key == key)
            there = &occurrence;
    }
    if (!there)
        return;
    const TScheda& here = m_now.value(card);
    const auto choice = m_choices.constFind(key);
    const bool inConflict = m_conflicts.contains(key);
    if (inConflict && choice == m_choices.constEnd())
        return;
    m_conflicts.remove(key);
    if (digestOf(here) == digestOf(there->card) || (inConflict && *choice == Choice::KeepCard)) {
        // Alike on both sides, or the card wins: its event is the one there now.
        m_state.objects[card].etag = object.etag;
        return;
    }
    if ((inConflict && *choice == Choice::KeepCalendar) || !changedHereSinceSent(card)) {
        change({CardStore::Change::Kind::Replace, card, there->card, here},
               {key, false, !there->cut.isEmpty(), !there->lost.isEmpty(), card, object.etag});
        return;
    }
    conflict(key, object.file, card, false, there->card);
}

// An object of another program: known in the state by its tag and UID, and each of its
// appointments taken in once, whichever object carries it.
void Reconciliation::takeOtherObject(const Fetched& object,
                                     const CalendarOccurrences::Reading& reading)
{
    const QString uid = reading.occurrences.isEmpty() ? m_state.foreign.value(object.file).uid
                                                      : reading.occurrences.first().key.uid;
    // The archive's own events are never taken in as cards of someone else's.
    if (CardUid::cardNumber(uid, m_state.archive))
        return;
    m_state.foreign.insert(object.file, {object.etag, uid, reading.series});
    m_fetchedFiles.insert(object.file);
    if (reading.leftOut > 0 || !reading.bounded.isEmpty())
        m_partlyRead.insert(uid);
    QSet<OccurrenceKey>& there = m_thereOfUid[uid];
    if (!m_objectOfUid.contains(uid))
        m_objectOfUid.insert(uid, object.file);
    for (const CalendarOccurrence& occurrence : reading.occurrences) {
        if (m_seen.contains(occurrence.key))
            continue;
        m_seen.insert(occurrence.key);
        there.insert(occurrence.key);
        takeOtherAppointment(object, uid, occurrence);
    }
}

// One appointment of another program's: new there, a card; changed there while its card is
// unchanged here, the card changes; changed here only, it goes back; changed on both sides, a
// conflict, unless both made the same change.
void Reconciliation::takeOtherAppointment(const Fetched& object, const QString& uid,
                                          const CalendarOccurrence& occurrence)
{
    const OccurrenceKey& key = occurrence.key;
    const bool cut = !occurrence.cut.isEmpty();
    const bool lost = !occurrence.lost.isEmpty();
    const std::optional<CardLinks::Link> link = m_links.find(key);
    if (!link) {
        change({CardStore::Change::Kind::Add, 0, occurrence.card, {}},
               {key, false, cut, lost, 0, {}});
        return;
    }
    const TScheda& card = m_now.value(link->card);
    const QByteArray eventDigest = digestOf(occurrence.card);
    const bool changedThere = eventDigest != link->recordDigest;
    const bool changedHere = RecordView::isFree(card) || digestOf(card) != link->recordDigest;
    std::optional<Choice> settled;
    if (m_conflicts.contains(key)) {
        const auto choice = m_choices.constFind(key);
        if (choice == m_choices.constEnd())
            return; // left alone until the user chooses
        settled = *choice;
        m_conflicts.remove(key);
    }
    if (settled == Choice::KeepCalendar || (!settled && changedThere && !changedHere)) {
        // Written only while the card is still as read; a card deleted here comes back in its
        // own place.
        std::optional<TScheda> asRead;
        if (!RecordView::isFree(card))
            asRead = card;
        change({CardStore::Change::Kind::Replace, link->card, occurrence.card, asRead},
               {key, false, cut, lost, 0, {}});
        return;
    }
    if (!settled && !changedHere)
        return;
    if (!settled && changedThere) {
        if (digestOf(card) == eventDigest)
            m_links.link(key, {link->card, eventDigest}); // the same change on both sides
        else
            conflict(key, object.file, link->card, false, occurrence.card);
        return;
    }
    sendBack(object, uid, key, link->card, card);
}

// A card changed or deleted here only, or kept by the user, goes back to its object: an event
// changed only where the card changed, or deleted; an occurrence of a series as its change or
// its exception date, the series itself untouched.
void Reconciliation::sendBack(const Fetched& object, const QString& uid, const OccurrenceKey& key,
                              qint64 number, const TScheda& card)
{
    Back& b = m_back[object.file];
    if (b.text.isEmpty()) {
        b.text = object.text;
        b.etag = object.etag;
        b.uid = uid;
    }
    std::optional<QByteArray> changed;
    const bool series = !key.recurrenceId.isEmpty();
    if (RecordView::isFree(card)) {
        if (!series) {
            b.remove = true;
            b.send.unlink.append(key);
            return;
        }
        changed = SeriesChanges::withDeletion(b.text, key);
    } else {
        changed = series ? SeriesChanges::withChange(b.text, key, card, m_stamp)
                         : SeriesChanges::withEventChange(b.text, uid, card, m_stamp);
    }
    if (!changed)
        return;
    b.text = *changed;
    b.changed = true;
    if (RecordView::isFree(card))
        b.send.unlink.append(key);
    else
        b.send.relink.append({key, {number, digestOf(card)}});
}

// The appointments no longer in the calendar: those of a UID that none of its objects holds
// now, once every object that carries it was read, and read whole. A past occurrence of a
// series whose object is still there only left the window: its card stays.
void Reconciliation::appointmentsNoLongerThere()
{
    const QMultiHash<QString, QString> objectsOfUid = filesOfUid(m_state);
    for (auto it = m_thereOfUid.constBegin(); it != m_thereOfUid.constEnd(); ++it) {
        const QStringList carriers = objectsOfUid.values(it.key());
        const bool allRead = std::all_of(carriers.begin(), carriers.end(), [&](const QString& f) {
            return m_fetchedFiles.contains(f);
        });
        if (!allRead)
            continue; // asked for together next time
        if (m_partlyRead.contains(it.key()))
            continue; // an event there that does not read may still hold them
        for (const OccurrenceKey& key : m_keysOfUid.values(it.key())) {
            if (!it->contains(key) && (carriers.isEmpty() || !inThePast(key, m_today)))
                deletedThere(key, m_objectOfUid.value(it.key()));
        }
    }
}

// An appointment deleted there: its card goes, unless it changed here.
void Reconciliation::deletedThere(const OccurrenceKey& key, const QString& file)
{
    const std::optional<CardLinks::Link> link = m_links.find(key);
    if (!link)
        return;
    const TScheda& card = m_now.value(link->card);
    const auto choice = m_choices.constFind(key);
    const bool settled = choice != m_choices.constEnd() && m_conflicts.contains(key);
    if (settled) {
        m_conflicts.remove(key);
        if (*choice == Choice::KeepCalendar)
            removeCard(key, link->card, card);
        else
            m_links.unlink(key); // the card stays, as one of the archive's own
        return;
    }
    if (m_conflicts.contains(key))
        return;
    const bool changedHere = !RecordView::isFree(card) && digestOf(card) != link->recordDigest;
    if (changedHere)
        conflict(key, file, link->card, true);
    else
        removeCard(key, link->card, card);
}

// An appointment changed on both sides since the last run, or deleted there and changed here:
// left alone on both until the user chooses.
void Reconciliation::conflict(const OccurrenceKey& key, const QString& file, qint64 card,
                              bool deletedThere, const TScheda& there)
{
    const TScheda here = m_now.value(card);
    m_conflicts.insert(key, {key, file, card, labelOf(RecordView::isFree(here) ? there : here),
                             deletedThere, RecordView::isFree(here),
                             PublishState::Version::of(here), PublishState::Version::of(there)});
}

// A card deleted from the calendar; one deleted here too needs only its link gone.
void Reconciliation::removeCard(const OccurrenceKey& key, qint64 number, const TScheda& asRead)
{
    if (RecordView::isFree(asRead)) {
        m_links.unlink(key); // deleted here too
        return;
    }
    change({CardStore::Change::Kind::Remove, number, {}, asRead}, {key, true, false, false, 0, {}});
}

void Reconciliation::change(CardStore::Change cardChange, Effect effect)
{
    m_changes.push_back(std::move(cardChange));
    m_effects.push_back(std::move(effect));
}

bool Reconciliation::changedHereSinceSent(qint64 card) const
{
    return PublishPlan::digest(card, m_ownNow.value(card)) != m_state.objects.value(card).digest;
}

// The objects that go back, in the order of their names.
void Reconciliation::gatherSends()
{
    for (auto& [file, b] : m_back) {
        if (!b.changed && !b.remove)
            continue;
        SyncPlan::Send send = std::move(b.send);
        send.file = file;
        send.etag = b.etag;
        send.uid = b.uid;
        if (!b.remove)
            send.object = b.text;
        m_outcome.sends.append(std::move(send));
    }
}

// The cards and their links in one write, or none: the links as they are on disk under the
// archive's lock, with this run's changes made on them. False when nothing could be written.
bool Reconciliation::write()
{
    const QList<CardLinks::Change> beforeWrite = m_links.changes();
    if (m_changes.empty() && beforeWrite.isEmpty())
        return true;
    try {
        CardStore(m_archivePath)
            .apply(m_changes, [&](const std::vector<CardStore::Applied>& applied) {
                return linksAlongside(beforeWrite, applied);
            });
    } catch (const CardLinks::Unreadable& unreadable) {
        m_outcome.archiveWritten = false;
        m_outcome.unreadableLinks = unreadable.path();
        return false;
    } catch (const ArchiveAccessError& error) {
        m_outcome.archiveWritten = false;
        m_outcome.noRoom = error.reason() == ArchiveAccessError::Reason::NoRoom;
        return false;
    } catch (const CardStore::Refused&) {
        // The reading leaves out every card the store would refuse: nothing written all the same.
        m_outcome.archiveWritten = false;
        return false;
    }
    return true;
}

// Under the archive's lock, once the cards are applied: the links on disk with this run's
// changes and those of the cards written, to go through the journal with them.
std::vector<ArchiveFile::Companion>
Reconciliation::linksAlongside(const QList<CardLinks::Change>& beforeWrite,
                               const std::vector<CardStore::Applied>& applied)
{
    CardLinks onDisk = CardLinks::readForWrite(m_linksPath);
    onDisk.apply(beforeWrite);
    for (std::size_t i = 0; i < applied.size() && i < m_effects.size(); ++i) {
        if (applied[i].outcome != CardStore::Outcome::Done)
            continue; // saved here meanwhile: seen again next run
        const Effect& effect = m_effects[i];
        ++m_outcome.taken;
        if (effect.own) {
            // Sent as it now is: the event there is the card's.
            m_state.objects[effect.own].etag = effect.etag;
            m_ownWritten.insert(effect.own);
            m_outcome.cut += effect.cut;
            m_outcome.lost += effect.lost;
            continue;
        }
        if (effect.unlink) {
            onDisk.unlink(effect.key);
            continue;
        }
        m_outcome.cut += effect.cut;
        m_outcome.lost += effect.lost;
        onDisk.link(effect.key, {applied[i].number, digestOf(m_changes[i].card)});
    }
    m_links = std::move(onDisk);
    return m_links.companions(m_linksPath);
}

// The state and links the run leaves: the digests of the archive's own cards as written, the
// window the series were taken in for, the conflicts left in the cards' order.
void Reconciliation::keepWhatWasWritten()
{
    try {
        const QHash<qint64, QByteArray> written = recordsOf(m_archivePath, m_ownWritten);
        for (auto it = written.constBegin(); it != written.constEnd(); ++it)
            m_state.objects[it.key()].digest = PublishPlan::digest(it.key(), it.value());
    } catch (const ArchiveAccessError&) {
        // Sent again next run, as a card changed here.
    }
    m_state.window = CalendarOccurrences::lastDay(m_today);
    m_state.conflicts = m_conflicts.values();
    std::sort(m_state.conflicts.begin(), m_state.conflicts.end(),
              [](const PublishState::Conflict& a, const PublishState::Conflict& b) {
                  return a.card < b.card;
              });
    m_outcome.state = std::move(m_state);
    m_outcome.links = std::move(m_links);
}

} // namespace

SyncPlan::Outcome SyncPlan::reconcile(const QString& archivePath, const QString& linksPath,
                                      PublishState state, CardLinks links, QList<Fetched> fetched,
                                      const QStringList& gone, const Choices& choices, QDate today,
                                      const QDateTime& stamp)
{
    // In the order of their names, whatever order the answers came in: of two objects with the
    // same appointment, the same one is taken in every run.
    std::sort(fetched.begin(), fetched.end(),
              [](const Fetched& a, const Fetched& b) { return a.file < b.file; });
    return Reconciliation(archivePath, linksPath, std::move(state), std::move(links), choices,
                          today, stamp)
        .run(fetched, gone);
}
