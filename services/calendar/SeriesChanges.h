#pragma once

#include "core/archive/TScheda.h"
#include "services/calendar/CalendarOccurrences.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

// What a change made here to one occurrence of a series does to the series' object (a
// VCALENDAR text from the server): the series' own VEVENT stays as it is, but for the EXDATE
// of a deletion; a changed occurrence is a VEVENT of its own. Each gives std::nullopt when the
// text is no calendar, holds no series with the key's UID, or the key names no occurrence in
// the form of the series' start (see OccurrenceKey).
namespace SeriesChanges {

// The occurrence changed into the card: a VEVENT with the occurrence's RECURRENCE-ID, added as
// the series has the occurrence, or the one there was, changed only where the card changed
// (EventPatch); std::nullopt also when the card's date does not read. `stamp` is its DTSTAMP.
std::optional<QByteArray> withChange(const QByteArray& object, const OccurrenceKey& key,
                                     const TScheda& card, const QDateTime& stamp);

// The occurrence deleted: an EXDATE for it on the series' VEVENT (never twice), and the VEVENT
// of its change gone.
std::optional<QByteArray> withDeletion(const QByteArray& object, const OccurrenceKey& key);

// An event that does not repeat changed into the card: the VEVENT with the key's UID, changed
// only where the card changed (EventPatch); std::nullopt when the text is no calendar, holds no
// such event, or the card's date does not read.
std::optional<QByteArray> withEventChange(const QByteArray& object, const QString& uid,
                                          const TScheda& card, const QDateTime& stamp);

} // namespace SeriesChanges
