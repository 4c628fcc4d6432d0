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
    PublishState state;
    state.collection = collection;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return state;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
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

bool PublishState::save(const QString& path) const
{
    QJsonArray list;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it)
        list.append(QJsonObject{{UidKey, it.key()},
                                {EtagKey, QString::fromUtf8(it->etag)},
                                {DigestKey, QString::fromLatin1(it->digest)}});
    const QJsonObject root{
        {CollectionKey, collection.toString()}, {PendingKey, pending}, {ObjectsKey, list}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return file.commit();
}
