#pragma once

#include "core/archive/ArchiveFile.h"
#include "core/archive/TScheda.h"
#include "services/calendar/CalendarOccurrences.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

// Which card came from which appointment of a calendar: by the event's UID and occurrence, the
// card's number and a digest of the card's record as it was written from the event, so that a
// later run tells whether the card was changed here since. Kept in a small file beside the
// archive, for the cards taken in from a calendar file and from a calendar in the network alike;
// a card made here is known by its own UID and needs no link.
//
// The links change only with the cards they name: the file (and a copy of it beside it, for
// when the file is damaged) is written through the archive's journal in the same write as the
// cards (ArchiveFile::Companion), from the links read again under the archive's lock, so a kill
// never leaves cards the links do not know and two copies never lose each other's links. A file
// that does not read whole (with its checksum) is never taken for no links.
class CardLinks final
{
public:
    struct Link
    {
        qint64 card = 0;
        QByteArray recordDigest; // of the record as written from the event
        bool operator==(const Link&) const = default;
    };
    // One change of the links: the key linked as `link` says, or unlinked.
    struct Change
    {
        OccurrenceKey key;
        std::optional<Link> link;
    };

    static QString fileName() { return QStringLiteral("Calendario_collegamenti.json"); }
    static QString defaultPath();
    // The copy kept beside the file at `path`.
    static QString copyOf(const QString& path);
    // The largest file read: room for well over a million links.
    static constexpr qint64 LargestFile = 256LL * 1024 * 1024;

    // The links kept at path or, where that file is missing or damaged, in its copy; none when
    // neither file is there (nothing was ever linked). std::nullopt when something is there and
    // nothing of it reads whole.
    static std::optional<CardLinks> load(const QString& path = defaultPath());
    // The same, once the archive at `archivePath` has been opened: a write of cards and links
    // that a killed copy left half done is finished first.
    static std::optional<CardLinks> loadAfter(const QString& archivePath, const QString& path);
    // What a reader of the links tells the user when they do not read, naming the file.
    static QString unreadableText(const QString& path);

    // The file's contents; std::nullopt for anything but a whole file of links.
    static std::optional<CardLinks> fromBytes(const QByteArray& bytes);
    QByteArray bytes() const;
    // The file at `path` and its copy, to be written with the cards they name.
    std::vector<ArchiveFile::Companion> companions(const QString& path) const;

    std::optional<Link> find(const OccurrenceKey& key) const;
    // The appointment a card came from, if any.
    std::optional<OccurrenceKey> keyOf(qint64 card) const;
    void link(const OccurrenceKey& key, const Link& link);
    // The same on links read under the archive's lock for the write they go with, which no
    // one makes again: the change is not kept.
    void linkInPlace(const OccurrenceKey& key, const Link& link) { set(key, link); }
    void unlink(const OccurrenceKey& key);
    const QHash<OccurrenceKey, Link>& all() const { return m_links; }

    // The changes made since the links were read, in order: made again on the links as they are
    // on disk when the cards are written.
    const QList<Change>& changes() const { return m_changes; }
    void apply(const QList<Change>& changes);

    // Under the archive's exclusive lock, while a write is being planned: the links on disk.
    // Throws Unreadable when they do not read, which stops the write before anything of it.
    class Unreadable final : public std::runtime_error
    {
    public:
        explicit Unreadable(const QString& path)
            : std::runtime_error("the calendar links do not read")
            , m_path(path)
        {
        }
        QString path() const { return m_path; }

    private:
        QString m_path;
    };
    static CardLinks readForWrite(const QString& path);

    // The changes made on the links as they are on disk, with no card changed, under the
    // archive's lock and through its journal; the links as written. Throws Unreadable, or
    // ArchiveAccessError as the card store does; nothing is written then.
    static CardLinks write(const QString& archivePath, const QString& path,
                           const QList<Change>& changes);

    // The digest of a card's record as the archive stores it.
    static QByteArray digestOf(const TScheda& card);
    static QByteArray digestOfRecord(QByteArrayView record);

private:
    void set(const OccurrenceKey& key, const Link& link);
    void remove(const OccurrenceKey& key);
    QByteArray checksum() const;

    QHash<OccurrenceKey, Link> m_links;
    QHash<qint64, OccurrenceKey> m_byCard;
    QList<Change> m_changes;
};
