#include "services/caldav/PublishPlan.h"

#include "core/archive/ArchiveFile.h"
#include "services/calendar/CalendarEvents.h"
#include "services/calendar/CardUid.h"
#include "services/calendar/EventBuilder.h"

#include <QFile>

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr qsizetype DigestChars = 32;

// The 32 hex digits of a record's digest, without allocating: a scan of many cards digests
// every one of them.
void digestInto(qint64 number, QByteArrayView record, char* hex)
{
    const XXH64_hash_t seed = (XXH64_hash_t(PublishPlan::FormVersion) << 48) ^ XXH64_hash_t(number);
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_withSeed(record.data(), record.size(), seed));
    static constexpr char Digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        hex[2 * i] = Digits[canonical.digest[i] >> 4];
        hex[2 * i + 1] = Digits[canonical.digest[i] & 15];
    }
}

PublishPlan unread()
{
    PublishPlan plan;
    plan.archiveRead = false;
    return plan;
}

} // namespace

QByteArray PublishPlan::digest(qint64 number, QByteArrayView record)
{
    QByteArray hex(DigestChars, Qt::Uninitialized);
    digestInto(number, record, hex.data());
    return hex;
}

PublishPlan PublishPlan::make(const QString& archivePath, const PublishState& state,
                              const QList<DavListing::Entry>& onServer, const QDateTime& stamp,
                              const QSet<qint64>& linked)
{
    // A missing archive would be created empty: never take it for one without cards.
    if (!QFile::exists(archivePath))
        return unread();
    PublishPlan plan;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath);
        const qint64 count = archive.count();
        const QString ics = QStringLiteral(".ics");

        // What the server and the state say of each card, by number, in flat tables: the scan
        // then reads them in the archive's order and never follows a pointer. What they say of
        // any other name, by name.
        struct Known
        {
            std::array<char, DigestChars> digest;
            quint64 sentTag = 0;  // a digest of the tag sent, 0 when it is not known
            quint64 thereTag = 0; // and of the tag on the server
            bool sent = false;
            bool there = false;
        };
        const auto tagOf = [](const QByteArray& etag) -> quint64 {
            return etag.isEmpty() ? 0 : (XXH3_64bits(etag.constData(), etag.size()) | 1);
        };
        std::vector<Known> known(count + 1);
        std::vector<const QByteArray*> there(count + 1, nullptr);
        QHash<QString, const QByteArray*> thereByName;
        for (const DavListing::Entry& entry : onServer) {
            // A response that says its object is not there (a REPORT may) lists nothing.
            if (entry.name.isEmpty() ||
                (entry.status != 0 && (entry.status < 200 || entry.status >= 300)))
                continue;
            bool oldForm = false;
            const qint64 n = PublishState::cardOf(entry.name, state.archive, ics, &oldForm);
            if (n >= 1 && n <= count && !oldForm) {
                there[n] = &entry.etag;
                known[n].there = true;
                known[n].thereTag = tagOf(entry.etag);
            } else {
                thereByName.insert(entry.name, &entry.etag);
            }
        }
        QList<qint64> sentElsewhere; // sent for a card the archive no longer holds
        for (auto it = state.objects.constBegin(); it != state.objects.constEnd(); ++it) {
            const qint64 n = it.key();
            if (n < 1 || n > count) {
                sentElsewhere.append(n);
                continue;
            }
            Known& k = known[n];
            k.sent = true;
            k.sentTag = tagOf(it->etag);
            if (it->digest.size() == DigestChars)
                std::memcpy(k.digest.data(), it->digest.constData(), DigestChars);
            else
                k.digest.fill(0); // of another form: never equal
        }

        std::vector<bool> published(count + 1, false);
        const MachineZone zone = MachineZone::forManyEvents();
        archive.scan([&](qint64 number, const RecordView& view) {
            const Known& k = known[number];
            if (!linked.isEmpty() && linked.contains(number)) {
                published[number] = k.sent; // never removed for it either
                return;
            }
            // A tag we never learnt is taken for the one we sent.
            const bool untouched = k.sent && k.there && (k.sentTag == 0 || k.sentTag == k.thereTag);
            char hex[DigestChars];
            digestInto(number, view.whole(), hex);
            if (untouched && std::memcmp(k.digest.data(), hex, DigestChars) == 0) {
                published[number] = true; // nothing changed
                return;
            }
            // A deleted card (an empty record) and a card whose date does not read have no
            // object: whatever was published for them goes.
            const QString uid = state.uid(number);
            const TScheda card = view.card();
            std::optional<QByteArray> object = CalendarEvents::object(uid, card, stamp, zone);
            if (!object) {
                if (EventBuilder::beyondTheCalendar(card, zone))
                    plan.beyondTheCalendar.append(number);
                return;
            }
            published[number] = true;
            Kind kind;
            if (!k.there)
                kind = Kind::Create;
            else if (k.sent && !untouched)
                kind = Kind::Overwrite; // changed elsewhere: the card wins, and the report says so
            else
                kind = Kind::Update;
            plan.steps.append({kind, number, uid, std::move(*object), QByteArray(hex, DigestChars),
                               k.there ? *there[number] : QByteArray()});
        });

        const auto goes = [&](qint64 card, const QByteArray* isThere) {
            if (isThere)
                plan.steps.append({Kind::Remove, card, state.uid(card), {}, {}, *isThere});
            else
                plan.forgotten.append(card);
        };
        for (qint64 n = 1; n <= count; ++n) {
            if (known[n].sent && !published[n])
                goes(n, there[n]);
        }
        for (const qint64 card : std::as_const(sentElsewhere))
            goes(card, thereByName.value(state.uid(card) + ics));
        // Once moved, an object under the old form of the UID goes, whatever became of its card.
        for (auto it = state.oldNames.constBegin(); it != state.oldNames.constEnd(); ++it) {
            const QString old = CardUid::oldForm(it.key());
            if (const QByteArray* isThere = thereByName.value(old + ics))
                plan.steps.append({Kind::Remove, it.key(), old, {}, {}, *isThere, true});
            else
                plan.forgottenOldNames.append(it.key());
        }
    } catch (const ArchiveAccessError&) {
        // Never take an unreadable archive for an empty one: nothing is removed.
        return unread();
    }
    return plan;
}
