#include "services/calendar/CardLinks.h"

#include "core/base/ProgramFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
const QString LinksKey = QStringLiteral("collegamenti");
const QString UidKey = QStringLiteral("uid");
const QString OccurrenceKeyName = QStringLiteral("occorrenza");
const QString CardKey = QStringLiteral("scheda");
const QString DigestKey = QStringLiteral("impronta");
} // namespace

QString CardLinks::defaultPath()
{
    return ProgramFolder::file(fileName());
}

CardLinks CardLinks::load(const QString& path)
{
    CardLinks links;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return links;
    const QJsonArray list =
        QJsonDocument::fromJson(file.readAll()).object().value(LinksKey).toArray();
    for (const QJsonValue& value : list) {
        const QJsonObject o = value.toObject();
        const qint64 card = o.value(CardKey).toInteger();
        const QString uid = o.value(UidKey).toString();
        if (card < 1 || uid.isEmpty())
            continue;
        links.link({uid, o.value(OccurrenceKeyName).toString()},
                   {card, o.value(DigestKey).toString().toLatin1()});
    }
    return links;
}

bool CardLinks::save(const QString& path) const
{
    QJsonArray list;
    for (auto it = m_links.constBegin(); it != m_links.constEnd(); ++it)
        list.append(QJsonObject{{UidKey, it.key().uid},
                                {OccurrenceKeyName, it.key().recurrenceId},
                                {CardKey, it->card},
                                {DigestKey, QString::fromLatin1(it->recordDigest)}});
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{LinksKey, list}}).toJson(QJsonDocument::Compact));
    return file.commit();
}

std::optional<CardLinks::Link> CardLinks::find(const OccurrenceKey& key) const
{
    const auto found = m_links.constFind(key);
    if (found == m_links.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<OccurrenceKey> CardLinks::keyOf(qint64 card) const
{
    const auto found = m_byCard.constFind(card);
    if (found == m_byCard.constEnd())
        return std::nullopt;
    return *found;
}

void CardLinks::link(const OccurrenceKey& key, const Link& link)
{
    unlink(key);
    if (const auto other = keyOf(link.card))
        m_links.remove(*other); // one appointment to a card
    m_links.insert(key, link);
    m_byCard.insert(link.card, key);
}

void CardLinks::unlink(const OccurrenceKey& key)
{
    const auto found = m_links.constFind(key);
    if (found == m_links.constEnd())
        return;
    m_byCard.remove(found->card);
    m_links.erase(found);
}

QByteArray CardLinks::digestOf(const TScheda& card)
{
    return QCryptographicHash::hash(card.encode(), QCryptographicHash::Sha256).toHex();
}
