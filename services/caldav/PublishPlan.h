#pragma once

#include "services/caldav/DavListing.h"
#include "services/caldav/PublishState.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

// What one run sends, worked out from the archive, what was sent before and what the server
// holds now. Only objects named by a card's UID (state.archive's) are ever in it; other objects
// of the calendar are not looked at. An object the state knows under the old form of the UID is
// moved: the card is published under its own UID and the old object removed, so that no
// calendar shows the card twice.
//
// A card's digest is taken of its stored record, its number and the form of its event, so only
// the cards whose record changed since they were sent are made into events again. A new form
// of the event (FormVersion) sends every card once more.
struct PublishPlan
{
    static constexpr quint32 FormVersion = 1;

    enum class Kind { Create, Update, Overwrite, Remove };
    struct Step
    {
        Kind kind;
        qint64 card;
        QString uid;
        QByteArray object; // for Create, Update, Overwrite
        QByteArray digest;
        QByteArray etag;      // the version on the server the step replaces; empty for Create
        bool oldName = false; // a Remove of the object sent under the old form of the UID
        int back = -1; // both ways: the change sent back to someone else's object `uid` names
    };

    QList<Step> steps;
    // Cards whose objects were sent before and are gone from the server and from the archive:
    // only forgotten.
    QList<qint64> forgotten;
    // Objects under the old form of the UID that are no longer on the server: only forgotten.
    QList<qint64> forgottenOldNames;
    // Cards whose appointment runs past the year 9999 (EventBuilder::beyondTheCalendar): no
    // calendar holds them, so they have no object.
    QList<qint64> beyondTheCalendar;
    bool archiveRead = true; // false: the archive could not be read, and nothing is planned

    // Scans the archive at `archivePath` (an empty record is no card, a card whose date does
    // not read has no object). `onServer` is the listing of the calendar's members. The cards
    // `linked` to someone else's objects are not published as the archive's own.
    static PublishPlan make(const QString& archivePath, const PublishState& state,
                            const QList<DavListing::Entry>& onServer, const QDateTime& stamp,
                            const QSet<qint64>& linked = {});

    // The digest of card `number` stored as `record`, as the state keeps it.
    static QByteArray digest(qint64 number, QByteArrayView record);
};
