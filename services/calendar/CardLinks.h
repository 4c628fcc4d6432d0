#pragma once

#include "core/archive/TScheda.h"
#include "services/calendar/CalendarOccurrences.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Which card came from which appointment of a calendar: by the event's UID and occurrence, the
// card's number and a digest of the card's record as it was written from the event, so that a
// later run tells whether the card was changed here since. Kept in a small file beside the
// archive, for the cards taken in from a calendar file and from a calendar in the network alike;
// a card made here is known by its own UID and needs no link.
class CardLinks final
{
public:
    struct Link
    {
        qint64 card = 0;
        QByteArray recordDigest; // of the record as written from the event
        bool operator==(const Link&) const = default;
    };

    static QString fileName() { return QStringLiteral("Calendario_collegamenti.json"); }
    static QString defaultPath();

    // The links kept at path; none when the file is missing or does not read.
    static CardLinks load(const QString& path = defaultPath());
    // Replaces the file whole; false when it could not be written.
    bool save(const QString& path = defaultPath()) const;

    std::optional<Link> find(const OccurrenceKey& key) const;
    // The appointment a card came from, if any.
    std::optional<OccurrenceKey> keyOf(qint64 card) const;
    void link(const OccurrenceKey& key, const Link& link);
    void unlink(const OccurrenceKey& key);
    const QHash<OccurrenceKey, Link>& all() const { return m_links; }

    // The digest of a card's record as the archive stores it.
    static QByteArray digestOf(const TScheda& card);

private:
    QHash<OccurrenceKey, Link> m_links;
    QHash<qint64, OccurrenceKey> m_byCard;
};
