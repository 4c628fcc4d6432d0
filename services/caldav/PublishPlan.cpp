#include "services/caldav/PublishPlan.h"

#include "core/archive/ArchiveFile.h"
#include "services/calendar/CalendarEvents.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QTimeZone>

namespace {

// The stamp every digest is made with, so two runs digest the same card alike.
const QDateTime DigestStamp = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());

QByteArray digestOf(const QByteArray& object)
{
    return QCryptographicHash::hash(object, QCryptographicHash::Sha256).toHex();
}

} // namespace

PublishPlan PublishPlan::make(const QString& archivePath, const PublishState& state,
                              const QHash<QString, QByteArray>& onServer, const QDateTime& stamp)
{
    PublishPlan plan;
    QSet<QString> published;
    // A missing archive would be created empty: never take it for one without cards.
    if (!QFile::exists(archivePath))
        return PublishPlan{{}, {}, false};
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, archivePath);
        archive.scan([&](qint64 number, const RecordView& view) {
            // A deleted card (an empty record) and a card whose date does not read have no
            // object: whatever was published for them goes.
            const TScheda card = view.card();
            const std::optional<QByteArray> digested =
                CalendarEvents::object(number, card, DigestStamp);
            if (!digested)
                return;
            const QString uid = CalendarEvents::uid(number);
            published.insert(uid);
            const QByteArray digest = digestOf(*digested);
            const auto sent = state.objects.constFind(uid);
            const auto there = onServer.constFind(uid + QStringLiteral(".ics"));
            const bool wasSent = sent != state.objects.constEnd();
            const bool isThere = there != onServer.constEnd();
            // A tag we never learnt is taken for the one we sent.
            const bool untouched =
                wasSent && isThere && (sent->etag.isEmpty() || sent->etag == *there);
            Kind kind;
            if (!isThere)
                kind = Kind::Create;
            else if (wasSent && !untouched)
                kind = Kind::Overwrite; // changed elsewhere: the card wins, and the report says so
            else if (wasSent && sent->digest == digest)
                return; // nothing changed
            else
                kind = Kind::Update;
            plan.steps.append({kind, uid, *CalendarEvents::object(number, card, stamp), digest,
                               isThere ? *there : QByteArray()});
        });
    } catch (const ArchiveAccessError&) {
        // Never take an unreadable archive for an empty one: nothing is removed.
        return PublishPlan{{}, {}, false};
    }
    for (auto it = state.objects.constBegin(); it != state.objects.constEnd(); ++it) {
        if (published.contains(it.key()))
            continue;
        const auto there = onServer.constFind(it.key() + QStringLiteral(".ics"));
        if (there == onServer.constEnd())
            plan.forgotten.append(it.key());
        else
            plan.steps.append({Kind::Remove, it.key(), {}, {}, *there});
    }
    return plan;
}
