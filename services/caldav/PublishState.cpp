#include "services/caldav/PublishState.h"

#include "core/base/ProgramFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
const QString CollectionKey = QStringLiteral("calendario");
const QString PendingKey = QStringLiteral("daCompletare");
const QString ObjectsKey = QStringLiteral("oggetti");
const QString UidKey = QStringLiteral("uid");
const QString EtagKey = QStringLiteral("etag");
const QString DigestKey = QStringLiteral("impronta");
} // namespace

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
    state.objects.reserve(objects.size());
    for (const QJsonValue& value : objects) {
        const QJsonObject o = value.toObject();
        state.objects.insert(
            o.value(UidKey).toString(),
            {o.value(EtagKey).toString().toUtf8(), o.value(DigestKey).toString().toLatin1()});
    }
    return state;
}

QByteArray PublishState::bytes() const
{
    QJsonArray list;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it)
        list.append(QJsonObject{{UidKey, it.key()},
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
