#include "services/caldav/PublishPlan.h"

#include "core/archive/ArchiveFile.h"
#include "services/calendar/CalendarEvents.h"

#include <QFile>

#include <cstring>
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

// The card number of "orbelia-scheda-N" followed by `suffix`; 0 for any other name.
qint64 cardNumber(QStringView name, QStringView suffix)
{
    static const QString Prefix = CalendarEvents::uid(0).chopped(1);
    if (!name.startsWith(Prefix) || !name.endsWith(suffix))
        return 0;
    const QStringView digits =
        name.sliced(Prefix.size(), name.size() - Prefix.size() - suffix.size());
    if (digits.isEmpty() || digits.size() > 15 || digits.front() == u'0')
        return 0;
    qint64 number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

} // namespace

QByteArray PublishPlan::digest(qint64 number, QByteArrayView record)
{
    QByteArray hex(DigestChars, Qt::Uninitialized);
    digestInto(number, record, hex.data());
    return hex;
}

PublishPlan PublishPlan::make(const QString& archivePath, const PublishState& state,
                              const QList<DavListing::Entry>& onServer, const QDateTime& stamp)
{
    // A missing archive would be created empty: never take it for one without cards.
    if (!QFile::exists(archivePath))
        return PublishPlan{{}, {}, false};
    PublishPlan plan;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath);
        const qint64 count = archive.count();
        const QString ics = QStringLiteral(".ics");

        // What the server and the state say of each card, by number; what they say of any
        // other name, by name.
        std::vector<const QByteArray*> there(count + 1, nullptr);
        QHash<QString, const QByteArray*> thereByName;
        for (const DavListing::Entry& entry : onServer) {
            if (entry.name.isEmpty())
                continue;
            const qint64 n = cardNumber(entry.name, ics);
            if (n >= 1 && n <= count)
                there[n] = &entry.etag;
            else
                thereByName.insert(entry.name, &entry.etag);
        }
        std::vector<const PublishState::Sent*> sent(count + 1, nullptr);
        QStringList sentElsewhere; // sent for a card the archive no longer holds
        for (auto it = state.objects.constBegin(); it != state.objects.constEnd(); ++it) {
            const qint64 n = cardNumber(it.key(), {});
            if (n >= 1 && n <= count)
                sent[n] = &it.value();
            else
                sentElsewhere.append(it.key());
        }

        std::vector<bool> published(count + 1, false);
        archive.scan([&](qint64 number, const RecordView& view) {
            const PublishState::Sent* wasSent = sent[number];
            const QByteArray* isThere = there[number];
            // A tag we never learnt is taken for the one we sent.
            const bool untouched =
                wasSent && isThere && (wasSent->etag.isEmpty() || wasSent->etag == *isThere);
            char hex[DigestChars];
            digestInto(number, view.whole(), hex);
            if (untouched && wasSent->digest.size() == DigestChars &&
                std::memcmp(wasSent->digest.constData(), hex, DigestChars) == 0) {
                published[number] = true; // nothing changed
                return;
            }
            // A deleted card (an empty record) and a card whose date does not read have no
            // object: whatever was published for them goes.
            std::optional<QByteArray> object = CalendarEvents::object(number, view.card(), stamp);
            if (!object)
                return;
            published[number] = true;
            Kind kind;
            if (!isThere)
                kind = Kind::Create;
            else if (wasSent && !untouched)
                kind = Kind::Overwrite; // changed elsewhere: the card wins, and the report says so
            else
                kind = Kind::Update;
            plan.steps.append({kind, CalendarEvents::uid(number), std::move(*object),
                               QByteArray(hex, DigestChars), isThere ? *isThere : QByteArray()});
        });

        const auto goes = [&](const QString& uid, const QByteArray* isThere) {
            if (isThere)
                plan.steps.append({Kind::Remove, uid, {}, {}, *isThere});
            else
                plan.forgotten.append(uid);
        };
        for (qint64 n = 1; n <= count; ++n) {
            if (sent[n] && !published[n])
                goes(CalendarEvents::uid(n), there[n]);
        }
        for (const QString& uid : std::as_const(sentElsewhere)) {
            // A name no card of this program has was never sent by it: the state is forgotten.
            if (cardNumber(uid, {}) > 0)
                goes(uid, thereByName.value(uid + ics));
            else
                plan.forgotten.append(uid);
        }
    } catch (const ArchiveAccessError&) {
        // Never take an unreadable archive for an empty one: nothing is removed.
        return PublishPlan{{}, {}, false};
    }
    return plan;
}
