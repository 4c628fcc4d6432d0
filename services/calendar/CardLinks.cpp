#include "services/calendar/CardLinks.h"

#include "core/base/ProgramFolder.h"
#include "core/card/CardStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
const QString LinksKey = QStringLiteral("collegamenti");
const QString ChecksumKey = QStringLiteral("verifica");
const QString UidKey = QStringLiteral("uid");
const QString OccurrenceKeyName = QStringLiteral("occorrenza");
const QString CardKey = QStringLiteral("scheda");
const QString DigestKey = QStringLiteral("impronta");

enum class Found { Missing, Damaged, Read };

Found readFile(const QString& path, std::optional<CardLinks>* into)
{
    if (!QFileInfo::exists(path))
        return Found::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > CardLinks::LargestFile)
        return Found::Damaged;
    *into = CardLinks::fromBytes(file.read(CardLinks::LargestFile + 1));
    return *into ? Found::Read : Found::Damaged;
}

} // namespace

QString CardLinks::defaultPath()
{
    return ProgramFolder::file(fileName());
}

QString CardLinks::copyOf(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".copia.") + info.suffix());
}

std::optional<CardLinks> CardLinks::load(const QString& path)
{
    std::optional<CardLinks> links;
    const Found file = readFile(path, &links);
    if (file == Found::Read)
        return links;
    const Found copy = readFile(copyOf(path), &links);
    if (copy == Found::Read)
        return links;
    if (file == Found::Missing && copy == Found::Missing)
        return CardLinks();
    return std::nullopt;
}

std::optional<CardLinks> CardLinks::loadAfter(const QString& archivePath, const QString& path)
{
    // Opening the archive plays a journal left behind; a missing archive is not made here.
    if (QFileInfo::exists(archivePath)) {
        try {
            ArchiveFile(ArchiveFile::Access::Read, archivePath).close();
        } catch (const ArchiveAccessError&) {
            // The reader of the archive that follows meets the failure and tells it.
        }
    }
    return load(path);
}

QString CardLinks::unreadableText(const QString& path)
{
    return QStringLiteral(u"Il file dei collegamenti con il calendario (%1) è danneggiato e non "
                          u"può essere letto")
        .arg(QFileInfo(path).fileName());
}

QByteArray CardLinks::checksum() const
{
    // Of the links themselves, in the cards' order: independent of how the file spells them.
    QList<qint64> cards = m_byCard.keys();
    std::sort(cards.begin(), cards.end());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const qint64 card : std::as_const(cards)) {
        const OccurrenceKey& key = m_byCard[card];
        hash.addData(
            (key.uid + u'\x1f' + key.recurrenceId + u'\x1f' + QString::number(card) + u'\x1f')
                .toUtf8());
        hash.addData(m_links[key].recordDigest);
        hash.addData("\x1e");
    }
    return hash.result().toHex();
}

std::optional<CardLinks> CardLinks::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() > LargestFile)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !root.value(LinksKey).isArray())
        return std::nullopt;
    CardLinks links;
    for (const QJsonValue& value : root.value(LinksKey).toArray()) {
        const QJsonObject o = value.toObject();
        const QJsonValue card = o.value(CardKey);
        const QString uid = o.value(UidKey).toString();
        if (!value.isObject() || !card.isDouble() || card.toInteger() < 1 || uid.isEmpty() ||
            !o.value(OccurrenceKeyName).isString() || !o.value(DigestKey).isString())
            return std::nullopt;
        links.set({uid, o.value(OccurrenceKeyName).toString()},
                  {card.toInteger(), o.value(DigestKey).toString().toLatin1()});
    }
    // A file of earlier versions has no checksum; one that has it must match it.
    const QJsonValue checksum = root.value(ChecksumKey);
    if (!checksum.isUndefined() && checksum.toString().toLatin1() != links.checksum())
        return std::nullopt;
    return links;
}

QByteArray CardLinks::bytes() const
{
    QList<qint64> cards = m_byCard.keys();
    std::sort(cards.begin(), cards.end());
    // The document the toolkit writes for the whole list, one link at a time: the links of a
    // large calendar would take several times their text as one document in memory.
    const QByteArray head = QJsonDocument(QJsonObject{{LinksKey, QJsonArray()}})
                                .toJson(QJsonDocument::Compact)
                                .chopped(2); // {"collegamenti":[
    const QByteArray tail =
        QJsonDocument(QJsonObject{{ChecksumKey, QString::fromLatin1(checksum())}})
            .toJson(QJsonDocument::Compact)
            .sliced(1); // "verifica":"..."}
    QByteArray written;
    written.reserve(head.size() + tail.size() + 2 + qsizetype(cards.size()) * 170);
    written += head;
    for (const qint64 card : std::as_const(cards)) {
        const OccurrenceKey& key = m_byCard[card];
        if (written.size() > head.size())
            written += ',';
        written +=
            QJsonDocument(QJsonObject{{UidKey, key.uid},
                                      {OccurrenceKeyName, key.recurrenceId},
                                      {CardKey, card},
                                      {DigestKey, QString::fromLatin1(m_links[key].recordDigest)}})
                .toJson(QJsonDocument::Compact);
    }
    written += "],";
    written += tail;
    return written;
}

std::vector<ArchiveFile::Companion> CardLinks::companions(const QString& path) const
{
    const QByteArray written = bytes();
    return {{path, written}, {copyOf(path), written}};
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
    set(key, link);
    m_changes.append({key, link});
}

void CardLinks::unlink(const OccurrenceKey& key)
{
    remove(key);
    m_changes.append({key, std::nullopt});
}

void CardLinks::apply(const QList<Change>& changes)
{
    for (const Change& change : changes) {
        if (change.link)
            link(change.key, *change.link);
        else
            unlink(change.key);
    }
}

void CardLinks::set(const OccurrenceKey& key, const Link& link)
{
    remove(key);
    if (const auto other = keyOf(link.card))
        m_links.remove(*other); // one appointment to a card
    m_links.insert(key, link);
    m_byCard.insert(link.card, key);
}

void CardLinks::remove(const OccurrenceKey& key)
{
    const auto found = m_links.constFind(key);
    if (found == m_links.constEnd())
        return;
    m_byCard.remove(found->card);
    m_links.erase(found);
}

CardLinks CardLinks::readForWrite(const QString& path)
{
    std::optional<CardLinks> links = load(path);
    if (!links)
        throw Unreadable(path);
    return std::move(*links);
}

CardLinks CardLinks::write(const QString& archivePath, const QString& path,
                           const QList<Change>& changes)
{
    CardLinks written;
    CardStore(archivePath).apply({}, [&](const std::vector<CardStore::Applied>&) {
        written = readForWrite(path);
        written.apply(changes);
        return written.companions(path);
    });
    return written;
}

QByteArray CardLinks::digestOf(const TScheda& card)
{
    return digestOfRecord(card.encode());
}

QByteArray CardLinks::digestOfRecord(QByteArrayView record)
{
    return QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex();
}
