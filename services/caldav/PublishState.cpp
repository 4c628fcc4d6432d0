#include "services/caldav/PublishState.h"

#include "core/base/ProgramFolder.h"
#include "services/calendar/CalendarEvents.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <iterator>

namespace {
const QString CollectionKey = QStringLiteral("calendario");
const QString PendingKey = QStringLiteral("daCompletare");
const QString ObjectsKey = QStringLiteral("oggetti");
const QString UidKey = QStringLiteral("uid");
const QString EtagKey = QStringLiteral("etag");
const QString DigestKey = QStringLiteral("impronta");
} // namespace

qint64 PublishState::cardOf(QStringView name, QStringView suffix)
{
    // Every object on the server and every one sent is looked at so: compared by hand, unit by
    // unit.
    static constexpr char16_t Prefix[] = u"orbelia-scheda-";
    constexpr qsizetype PrefixSize = std::size(Prefix) - 1;
    const qsizetype digits = name.size() - PrefixSize - suffix.size();
    if (digits < 1 || digits > 15)
        return 0;
    const char16_t* text = name.utf16();
    for (qsizetype i = 0; i < PrefixSize; ++i) {
        if (text[i] != Prefix[i])
            return 0;
    }
    for (qsizetype i = 0; i < suffix.size(); ++i) {
        if (text[PrefixSize + digits + i] != suffix.utf16()[i])
            return 0;
    }
    if (text[PrefixSize] == u'0')
        return 0;
    qint64 number = 0;
    for (qsizetype i = PrefixSize; i < PrefixSize + digits; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
        number = number * 10 + (text[i] - u'0');
    }
    return number;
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
    const QJsonArray objects = root.value(ObjectsKey).toArray();
    for (const QJsonValue& value : objects) {
        const QJsonObject o = value.toObject();
        // A name no card has was never sent by this program: left out.
        const qint64 card = cardOf(o.value(UidKey).toString());
        if (card > 0)
            state.objects.insert(card, {o.value(EtagKey).toString().toUtf8(),
                                        o.value(DigestKey).toString().toLatin1()});
    }
    return state;
}

QByteArray PublishState::bytes() const
{
    QJsonArray list;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it)
        list.append(QJsonObject{{UidKey, CalendarEvents::uid(it.key())},
                                {EtagKey, QString::fromUtf8(it->etag)},
                                {DigestKey, QString::fromLatin1(it->digest)}});
    const QJsonObject root{
        {CollectionKey, collection.toString()}, {PendingKey, pending}, {ObjectsKey, list}};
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
