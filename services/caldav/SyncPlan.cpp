#include "services/caldav/SyncPlan.h"

#include "services/caldav/SyncObjects.h"
#include "services/calendar/CardUid.h"

#include <algorithm>

using SyncObjects::digestOf;
using SyncObjects::filesOfUid;
using SyncObjects::Ics;
using SyncObjects::linkedNow;
using SyncObjects::ownCardOf;

namespace {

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

namespace {

// What a run asks the server for, worked out from its answer a rule at a time.
class Wanting final
{
public:
    Wanting(const PublishState& state, bool changesOnly)
        : m_state(state)
        , m_changesOnly(changesOnly)
    {
    }

    SyncPlan::Wanted made(const QList<DavListing::Entry>& answer, const CardLinks& links,
                          const QString& archivePath, const SyncPlan::Choices& choices,
                          QDate today);

private:
    void readAnswer(const QList<DavListing::Entry>& answer);
    void ownEntry(const DavListing::Entry& entry);
    void otherEntry(const DavListing::Entry& entry);
    void goneFromTheListing();
    void ownListingWithTheChanges();
    void otherObjectsOfTheirUids();
    void seriesOfTheWindow(QDate today);
    void objectsChangedHere(const CardLinks& links, const QString& archivePath,
                            const SyncPlan::Choices& choices);

    const PublishState& m_state;
    const bool m_changesOnly;
    SyncPlan::Wanted m_wanted;
    QSet<QString> m_fetch;
    QSet<QString> m_gone;
    QSet<QString> m_listed;
    QHash<QString, DavListing::Entry> m_ownChanges;
};

SyncPlan::Wanted Wanting::made(const QList<DavListing::Entry>& answer, const CardLinks& links,
                               const QString& archivePath, const SyncPlan::Choices& choices,
                               QDate today)
{
    readAnswer(answer);
    if (m_changesOnly)
        ownListingWithTheChanges();
    else
        goneFromTheListing();
    m_gone = QSet<QString>(m_wanted.gone.begin(), m_wanted.gone.end());
    seriesOfTheWindow(today);
    otherObjectsOfTheirUids();
    objectsChangedHere(links, archivePath, choices);
    m_wanted.fetch = QStringList(m_fetch.begin(), m_fetch.end());
    m_wanted.fetch.sort();
    return std::move(m_wanted);
}

void Wanting::readAnswer(const QList<DavListing::Entry>& answer)
{
    for (const DavListing::Entry& entry : answer) {
        if (entry.name.isEmpty())
            continue;
        const Owner owner = ownerOf(entry.name, m_state);
        if (owner == Owner::Own || owner == Owner::OwnOld)
            ownEntry(entry);
        else if (owner == Owner::Other)
            otherEntry(entry);
    }
}

// An object of the archive's own: for the publishing's listing, and, for a card's event
// changed or deleted there since the archive sent it, fetched or gone.
void Wanting::ownEntry(const DavListing::Entry& entry)
{
    if (m_changesOnly)
        m_ownChanges.insert(entry.name, entry);
    else
        m_wanted.listing.append(entry);
    if (const qint64 card = ownCardOf(entry.name, m_state)) {
        m_listed.insert(entry.name);
        const QByteArray& sent = m_state.objects.value(card).etag;
        if (!found(entry))
            m_wanted.gone.append(entry.name);
        else if (!sent.isEmpty() && sent != entry.etag)
            m_fetch.insert(entry.name);
    }
}

// Someone else's object: gone when taken in before and not found now, fetched when new or
// changed since.
void Wanting::otherEntry(const DavListing::Entry& entry)
{
    const auto known = m_state.foreign.constFind(entry.name);
    if (!found(entry)) {
        if (known != m_state.foreign.constEnd())
            m_wanted.gone.append(entry.name);
        return;
    }
    m_listed.insert(entry.name);
    if (known == m_state.foreign.constEnd() || known->etag.isEmpty() || known->etag != entry.etag)
        m_fetch.insert(entry.name);
}

// A whole listing: every object the state knows that it leaves out is gone.
void Wanting::goneFromTheListing()
{
    for (auto it = m_state.foreign.constBegin(); it != m_state.foreign.constEnd(); ++it) {
        if (!m_listed.contains(it.key()))
            m_wanted.gone.append(it.key());
    }
    for (auto it = m_state.objects.constBegin(); it != m_state.objects.constEnd(); ++it) {
        const QString name = m_state.uid(it.key()) + Ics;
        if (!m_listed.contains(name))
            m_wanted.gone.append(name);
    }
}

// Only changes: what the state knows of the archive's own objects, with the changes on top.
void Wanting::ownListingWithTheChanges()
{
    const auto add = [&](const QString& name, const QByteArray& etag) {
        const auto change = m_ownChanges.constFind(name);
        if (change == m_ownChanges.constEnd()) {
            DavListing::Entry entry;
            entry.name = name;
            entry.etag = etag;
            m_wanted.listing.append(entry);
        } else if (found(*change)) {
            m_wanted.listing.append(*change);
        }
        m_ownChanges.remove(name);
    };
    for (auto it = m_state.objects.constBegin(); it != m_state.objects.constEnd(); ++it)
        add(m_state.uid(it.key()) + Ics, it->etag);
    for (auto it = m_state.oldNames.constBegin(); it != m_state.oldNames.constEnd(); ++it)
        add(CardUid::oldForm(it.key()) + Ics, *it);
    for (const DavListing::Entry& entry : std::as_const(m_ownChanges)) {
        if (found(entry))
            m_wanted.listing.append(entry);
    }
    // An object left out of the changes is not gone: only a 404 says so. One made after the
    // token may be left out whether it is still there or gone since, so it is asked for, and
    // the answer tells.
    for (auto it = m_state.objects.constBegin(); it != m_state.objects.constEnd(); ++it) {
        const QString name = m_state.uid(it.key()) + Ics;
        if (it->fresh && !m_listed.contains(name))
            m_fetch.insert(name);
    }
}

// The objects that carry the UID of one fetched or gone are fetched with it: which of its
// appointments are still there is known only from all of them.
void Wanting::otherObjectsOfTheirUids()
{
    const QMultiHash<QString, QString> objectsOfUid = filesOfUid(m_state);
    if (objectsOfUid.size() == objectsOfUid.uniqueKeys().size())
        return;
    QSet<QString> touched = m_fetch;
    touched.unite(m_gone);
    for (const QString& file : std::as_const(touched)) {
        const auto known = m_state.foreign.constFind(file);
        if (known == m_state.foreign.constEnd())
            continue;
        for (const QString& sibling : objectsOfUid.values(known->uid)) {
            if (!m_gone.contains(sibling))
                m_fetch.insert(sibling);
        }
    }
}

// Once a day, when the twelve months from `today` reach further than at the last run, the
// objects taken in that hold a series are fetched again, for the occurrences that enter the
// window; the other objects give the same cards in any window.
void Wanting::seriesOfTheWindow(QDate today)
{
    if (m_state.window == CalendarOccurrences::lastDay(today))
        return;
    for (auto it = m_state.foreign.constBegin(); it != m_state.foreign.constEnd(); ++it) {
        if (it->series && !m_gone.contains(it.key()))
            m_fetch.insert(it.key());
    }
}

// The objects of the cards changed here, and of the conflicts the user has settled.
void Wanting::objectsChangedHere(const CardLinks& links, const QString& archivePath,
                                 const SyncPlan::Choices& choices)
{
    QHash<QString, QString> fileOfUid;
    for (auto it = m_state.foreign.constBegin(); it != m_state.foreign.constEnd(); ++it)
        fileOfUid.insert(it->uid, it.key());
    QSet<OccurrenceKey> inConflict;
    for (const PublishState::Conflict& conflict : m_state.conflicts) {
        inConflict.insert(conflict.key);
        if (choices.contains(conflict.key) && !conflict.gone && !conflict.file.isEmpty())
            m_fetch.insert(conflict.file);
    }
    try {
        const QHash<qint64, TScheda> now = linkedNow(archivePath, links);
        for (auto it = links.all().constBegin(); it != links.all().constEnd(); ++it) {
            if (inConflict.contains(it.key()))
                continue;
            const TScheda& card = now.value(it->card);
            const bool changedHere = RecordView::isFree(card) || digestOf(card) != it->recordDigest;
            const QString file = fileOfUid.value(it.key().uid);
            if (changedHere && !file.isEmpty() && !m_gone.contains(file))
                m_fetch.insert(file);
        }
    } catch (const ArchiveAccessError&) {
        m_wanted.archiveRead = false;
    }
}

} // namespace

SyncPlan::Wanted SyncPlan::wanted(const QList<DavListing::Entry>& answer, bool changesOnly,
                                  const PublishState& state, const CardLinks& links,
                                  const QString& archivePath, const Choices& choices, QDate today)
{
    return Wanting(state, changesOnly).made(answer, links, archivePath, choices, today);
}
