#pragma once

#include "core/archive/TScheda.h"
#include "services/caldav/PublishState.h"
#include "services/calendar/CardLinks.h"

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>

// What both halves of a run both ways (SyncPlan::wanted, SyncPlan::reconcile) know of the
// calendar's objects and of the archive's cards that go with them.
namespace SyncObjects {

// How the name of every object of the calendar ends.
inline const QString Ics = QStringLiteral(".ics");

// A card's digest as the links keep it: of the record the archive holds for it.
QByteArray digestOf(const TScheda& card);

// The stored records of some cards, as the publishing's digest reads them; a number past the
// last card as a free one. Only those cards are read, a run of consecutive numbers at a time,
// not the whole archive.
QHash<qint64, QByteArray> recordsOf(const QString& archivePath, const QSet<qint64>& numbers);

// The cards of the archive that are linked, as they are now; a number past the last card as
// a free one.
QHash<qint64, TScheda> linkedNow(const QString& archivePath, const CardLinks& links);

// The archive's own card an object is, by its name; 0 for none (the old form included, whose
// objects are only moved).
qint64 ownCardOf(const QString& file, const PublishState& state);

// Someone else's objects the state knows, by the UID of their events: usually one each.
QMultiHash<QString, QString> filesOfUid(const PublishState& state);

} // namespace SyncObjects
