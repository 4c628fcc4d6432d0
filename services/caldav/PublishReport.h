#pragma once

#include "services/caldav/CalDavProblem.h"
#include "services/caldav/PublishState.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// What a publishing run did, object by object, and what stopped it, if anything.
struct PublishReport
{
    int created = 0;
    int updated = 0;
    int removed = 0;
    int overwritten = 0; // changed on the server since Orbelia sent them, replaced by the card
    int failed = 0;
    int moved = 0; // objects of the old form of the UID removed once their card was sent anew

    // Both ways: the cards added, changed or deleted from the calendar, of them those with a
    // text cut to its field and those with characters the archive cannot hold, the changes sent
    // back to someone else's objects, and the appointments in conflict as the run left them.
    bool bothWays = false;
    int taken = 0;
    int cut = 0;
    int lost = 0;
    int sentBack = 0;
    QStringList bounded; // the series of which only the first occurrences were taken, by name
    QList<PublishState::Conflict> conflicts;
    bool conflictsKnown = false; // the run read the state: `conflicts` are all there are
    // Cards left out for the first time as no calendar can hold them (past the year 9999).
    QList<qint64> beyondTheCalendar;

    enum class Stop {
        None,
        Problem,
        NoArchive,
        NoPassword,
        Busy,
        NoIdentity,
        NoRoom,          // the disk took none of the cards: nothing was written
        LinksUnreadable, // the file of the links between cards and calendar does not read
    };
    Stop stop = Stop::None;
    CalDavProblem problem = CalDavProblem::None;
    int httpStatus = 0;
    QUrl target;   // where the server pointed, when it pointed elsewhere
    QString links; // the links' file, when it does not read

    bool complete() const { return stop == Stop::None && failed == 0; }
    int sent() const { return created + updated + removed + overwritten + moved + sentBack; }

    // Why the run stopped, in plain Italian; empty when it did not.
    QString stopText() const;
    // The closing report of "Sincronizza ora".
    QString text() const;
};

Q_DECLARE_METATYPE(PublishReport)
