#include "services/caldav/PublishState.h"

#include "core/base/ProgramFolder.h"
#include "core/text/Trim.h"
#include "services/calendar/ArchiveIdentity.h"
#include "services/calendar/CardUid.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <iterator>

namespace {
const QString CollectionKey = QStringLiteral("calendario");
const QString ArchiveKey = QStringLiteral("archivio");
const QString PendingKey = QStringLiteral("daCompletare");
const QString ObjectsKey = QStringLiteral("oggetti");
const QString UidKey = QStringLiteral("uid");
const QString EtagKey = QStringLiteral("etag");
const QString DigestKey = QStringLiteral("impronta");
const QString TokenKey = QStringLiteral("token");
const QString FreshKey = QStringLiteral("nuovo");
const QString ForeignKey = QStringLiteral("altri");
const QString FileKey = QStringLiteral("file");
const QString WindowKey = QStringLiteral("finestra");
const QString SeriesKey = QStringLiteral("serie");
const QString ConflictsKey = QStringLiteral("conflitti");
const QString OccurrenceKeyName = QStringLiteral("occorrenza");
const QString CardKey = QStringLiteral("scheda");
const QString LabelKey = QStringLiteral("descrizione");
const QString GoneKey = QStringLiteral("eliminato");
const QString BeyondKey = QStringLiteral("oltreIlCalendario");
const QString DeletedHereKey = QStringLiteral("eliminatoQui");
const QString HereKey = QStringLiteral("versioneScheda");
const QString ThereKey = QStringLiteral("versioneCalendario");
const QString DateKey = QStringLiteral("data");
const QString TimeKey = QStringLiteral("ora");
const QString ReasonKey = QStringLiteral("causale");
const QString PlaceKey = QStringLiteral("luogo");
PublishState::Version versionFrom(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    return {o.value(DateKey).toString(), o.value(TimeKey).toString(), o.value(ReasonKey).toString(),
            o.value(PlaceKey).toString()};
}

QJsonObject versionObject(const PublishState::Version& version)
{
    return {{DateKey, version.date},
            {TimeKey, version.time},
            {ReasonKey, version.reason},
            {PlaceKey, version.place}};
}

} // namespace

PublishState::Version PublishState::Version::of(const TScheda& card)
{
    // A card of a whole day holds no hour: its time is the separator alone.
    QString time = Trim::text(card[TScheda::Ora]);
    if (time == u":")
        time.clear();
    return {Trim::text(card[TScheda::Data]), time, Trim::text(card[TScheda::Causale]),
            Trim::text(card[TScheda::Luogo])};
}

bool PublishState::Version::isEmpty() const
{
    return date.isEmpty() && time.isEmpty() && reason.isEmpty() && place.isEmpty();
}

qint64 PublishState::cardOf(QStringView name, QStringView archive, QStringView suffix,
                            bool* oldForm)
{
    if (!name.endsWith(suffix))
        return 0;
    const QStringView uid = name.chopped(suffix.size());
    const std::optional<qint64> card = CardUid::cardNumber(uid, archive);
    if (!card)
        return 0;
    if (oldForm)
        *oldForm = uid == CardUid::oldForm(*card);
    return *card;
}

QString PublishState::uid(qint64 card) const
{
    return CardUid::of(archive, card);
}

void PublishState::adopt(const QString& id)
{
    if (archive == id)
        return;
    if (!archive.isEmpty()) {
        const QUrl kept = collection;
        *this = PublishState();
        collection = kept;
    }
    archive = id;
}

QString PublishState::defaultPath()
{
    return ProgramFolder::file(fileName());
}

PublishState PublishState::load(const QUrl& collection, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fromBytes(collection, {});
    return fromBytes(collection, file.readAll());
}

PublishState PublishState::fromBytes(const QUrl& collection, const QByteArray& bytes)
{
    PublishState state;
    state.collection = collection;
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    if (QUrl(root.value(CollectionKey).toString()) != collection)
        return state;
    state.pending = root.value(PendingKey).toBool();
    const QString archive = root.value(ArchiveKey).toString();
    if (!archive.isEmpty() && !ArchiveIdentity::isValid(archive))
        return state;
    state.archive = archive;
    const QJsonArray objects = root.value(ObjectsKey).toArray();
    for (const QJsonValue& value : objects) {
        const QJsonObject o = value.toObject();
        // A name no card of this archive has was never sent by this program: left out.
        bool oldForm = false;
        const qint64 card = cardOf(o.value(UidKey).toString(), archive, {}, &oldForm);
        if (card <= 0)
            continue;
        QByteArray etag = o.value(EtagKey).toString().toUtf8();
        if (oldForm)
            state.oldNames.insert(card, std::move(etag));
        else
            state.objects.insert(card, {std::move(etag), o.value(DigestKey).toString().toLatin1(),
                                        o.value(FreshKey).toBool()});
    }
    state.syncToken = root.value(TokenKey).toString();
    state.window = QDate::fromString(root.value(WindowKey).toString(), Qt::ISODate);
    for (const QJsonValue& value : root.value(ForeignKey).toArray()) {
        const QJsonObject o = value.toObject();
        const QString file = o.value(FileKey).toString();
        // A file of a version that did not tell series apart: each counts as one.
        if (!file.isEmpty())
            state.foreign.insert(file,
                                 {o.value(EtagKey).toString().toUtf8(), o.value(UidKey).toString(),
                                  o.value(SeriesKey).toBool(true)});
    }
    for (const QJsonValue& value : root.value(ConflictsKey).toArray()) {
        const QJsonObject o = value.toObject();
        // A state of a version that kept no sides reads with both empty.
        Conflict conflict{{o.value(UidKey).toString(), o.value(OccurrenceKeyName).toString()},
                          o.value(FileKey).toString(),
                          o.value(CardKey).toInteger(),
                          o.value(LabelKey).toString(),
                          o.value(GoneKey).toBool(),
                          o.value(DeletedHereKey).toBool(),
                          versionFrom(o.value(HereKey)),
                          versionFrom(o.value(ThereKey))};
        if (!conflict.key.uid.isEmpty() && conflict.card > 0 && !state.conflicts.contains(conflict))
            state.conflicts.append(conflict);
    }
    for (const QJsonValue& value : root.value(BeyondKey).toArray()) {
        const qint64 card = value.toInteger();
        if (card > 0 && !state.beyondTheCalendar.contains(card))
            state.beyondTheCalendar.append(card);
    }
    return state;
}

QByteArray PublishState::bytes() const
{
    QJsonArray list;
    // Without the archive's identifier no object can be named in its form.
    if (!archive.isEmpty()) {
        for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
            QJsonObject o{{UidKey, uid(it.key())},
                          {EtagKey, QString::fromUtf8(it->etag)},
                          {DigestKey, QString::fromLatin1(it->digest)}};
            if (it->fresh)
                o.insert(FreshKey, true);
            list.append(o);
        }
    }
    for (auto it = oldNames.constBegin(); it != oldNames.constEnd(); ++it)
        list.append(
            QJsonObject{{UidKey, CardUid::oldForm(it.key())}, {EtagKey, QString::fromUtf8(*it)}});
    QJsonObject root{
        {CollectionKey, collection.toString()}, {PendingKey, pending}, {ObjectsKey, list}};
    if (!archive.isEmpty())
        root.insert(ArchiveKey, archive);
    if (!syncToken.isEmpty())
        root.insert(TokenKey, syncToken);
    if (window.isValid())
        root.insert(WindowKey, window.toString(Qt::ISODate));
    if (!foreign.isEmpty()) {
        QJsonArray others;
        for (auto it = foreign.constBegin(); it != foreign.constEnd(); ++it)
            others.append(QJsonObject{{FileKey, it.key()},
                                      {EtagKey, QString::fromUtf8(it->etag)},
                                      {UidKey, it->uid},
                                      {SeriesKey, it->series}});
        root.insert(ForeignKey, others);
    }
    if (!conflicts.isEmpty()) {
        QJsonArray both;
        for (const Conflict& c : conflicts) {
            QJsonObject o{{UidKey, c.key.uid}, {OccurrenceKeyName, c.key.recurrenceId},
                          {FileKey, c.file},   {CardKey, c.card},
                          {LabelKey, c.label}, {GoneKey, c.gone}};
            if (c.deletedHere)
                o.insert(DeletedHereKey, true);
            if (!c.here.isEmpty())
                o.insert(HereKey, versionObject(c.here));
            if (!c.there.isEmpty())
                o.insert(ThereKey, versionObject(c.there));
            both.append(o);
        }
        root.insert(ConflictsKey, both);
    }
    if (!beyondTheCalendar.isEmpty()) {
        QJsonArray cards;
        for (const qint64 card : beyondTheCalendar)
            cards.append(card);
        root.insert(BeyondKey, cards);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool PublishState::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes());
    return file.commit();
}
