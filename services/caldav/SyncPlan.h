#pragma once

#include "services/caldav/DavListing.h"
#include "services/caldav/PublishState.h"
#include "services/calendar/CardLinks.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

// Both ways: what a run takes in from the calendar and sends back for the cards that came from
// it. The objects of the archive's own cards are sent by the publishing (PublishPlan), and taken
// back here when they changed there; every other object of the calendar is someone else's, and
// its events are cards linked to it (CardLinks), whose changes go back to it from here. An event
// changed or deleted there changes or deletes its card while the card is unchanged here, and the
// other way round; an appointment changed on both sides is a conflict, left alone on both until
// the user chooses. Display-free and run on a worker: it reads the archive and writes it through
// the card store, all the cards of a run in one write or none.
namespace SyncPlan {

enum class Choice { KeepCard, KeepCalendar };
using Choices = QHash<OccurrenceKey, Choice>;

// What to fetch, from the server's answer: its whole listing (PROPFIND, or a sync-collection
// report without a token) or its changes since the state's token. Only a 404 in the answer, or
// an object missing from a whole listing, is gone: a list of changes that leaves out an object
// made after the token says nothing of it, and the object is fetched to know.
struct Wanted
{
    QStringList fetch; // other objects new or changed there, or whose cards changed here
    QStringList gone;  // other objects taken in before and deleted there
    // The archive's own objects on the server as the publishing's plan reads a listing: the
    // changes applied to what the state knows, when the answer holds only changes.
    QList<DavListing::Entry> listing;
    bool archiveRead = true;
};
// Once a day, when the twelve months from `today` reach further than at the last run, the
// objects taken in that hold a series are fetched again, for the occurrences that enter the
// window.
Wanted wanted(const QList<DavListing::Entry>& answer, bool changesOnly, const PublishState& state,
              const CardLinks& links, const QString& archivePath, const Choices& choices,
              QDate today);

// One object of someone else's, as fetched.
struct Fetched
{
    QString file;
    QByteArray etag;
    QByteArray text;
};

// A change sent back to someone else's object, and what it means once the server took it.
struct Send
{
    QString file;
    QByteArray object; // empty: the object is deleted
    QByteArray etag;   // the version it replaces
    QString uid;
    QList<std::pair<OccurrenceKey, CardLinks::Link>> relink;
    QList<OccurrenceKey> unlink;
};

struct Outcome
{
    bool archiveWritten = true; // false: the archive could not be read or written; nothing was
    bool noRoom = false;        // and that for a full disk
    QString unreadableLinks;    // or the links' file that did not read (CardLinks::load)
    int taken = 0;              // cards added, changed or deleted from the calendar
    int cut = 0;                // of them, cards with a text cut to its field
    int lost = 0;               // and those with characters the archive's code page lacks
    QStringList bounded;        // the series of which only the first occurrences were taken
    PublishState state;         // with the objects taken in and the conflicts
    CardLinks links;            // as written beside the archive
    QList<Send> sends;
};

// The fetched objects and those gone taken in: the cards written with their links at
// `linksPath` (read again under the archive's lock, this run's changes made on them), the
// changes to send worked out. One card for each appointment (UID and occurrence), however many
// objects carry it. `today` is the first day of a series' window, `stamp` the DTSTAMP of what is
// sent.
Outcome reconcile(const QString& archivePath, const QString& linksPath, PublishState state,
                  CardLinks links, QList<Fetched> fetched, const QStringList& gone,
                  const Choices& choices, QDate today, const QDateTime& stamp);

// The cards linked to someone else's objects on the server, which the publishing leaves to
// them, and those in conflict; a card taken in from a calendar file is published as the
// archive's own.
QSet<qint64> linkedCards(const CardLinks& links, const PublishState& state);

} // namespace SyncPlan
