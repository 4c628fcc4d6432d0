#pragma once

#include "services/calendar/CalendarOccurrences.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QUrl>

// What Orbelia has published to one calendar, kept beside the settings: for each object it
// sent, the server's tag of that version and a digest of what was sent, so a run sends only
// what changed and touches only objects it published itself. `pending` says the last run did
// not finish, so the calendar is not up to date. A large state takes a while to read and to
// write: the publishing does both on a worker thread.
struct PublishState
{
    struct Sent
    {
        QByteArray etag;   // as the server gave it; empty when the server gave none
        QByteArray digest; // of the card as sent (PublishPlan::digest)
        // Made on the server after the sync token was taken: a list of the changes since that
        // token may leave it out, still there or gone meanwhile, so the next run asks for it.
        bool fresh = false;
        bool operator==(const Sent&) const = default;
    };

    QUrl collection;
    // The archive whose cards were sent (ArchiveIdentity); empty in a state written before
    // archives had identifiers, whose objects all carry the old form of the UID.
    QString archive;
    // By card number, the object of card n being named by CardUid::of(archive, n). In the cards'
    // order, as the file keeps them and as a plan reads them.
    QMap<qint64, Sent> objects;
    // Objects sent under the old form of the UID (CardUid::oldForm), by card number, with the
    // server's tag: each is removed once its card is published under the archive's own UID.
    QMap<qint64, QByteArray> oldNames;
    bool pending = false;

    // Both ways: the server's sync token of the last run that took its changes in (empty where
    // the server offers none, or before the first run)...
    QString syncToken;
    // ...the other objects of the calendar taken in, by their file name, with the server's tag
    // of the version taken in, the UID of their event(s) and whether they hold a series (whose
    // occurrences change with the window; one not known to hold none counts as one)...
    struct Foreign
    {
        QByteArray etag;
        QString uid;
        bool series = true;
        bool operator==(const Foreign&) const = default;
    };
    QMap<QString, Foreign> foreign;
    // The last day of the series' window at the last run that took them in.
    QDate window;
    // ...and the appointments changed both here and there since, left as they are on both
    // sides until the user chooses which to keep.
    // One side of a conflict as the user knows the appointment; all empty where that side
    // deleted it, and in a conflict kept by a version that did not keep the sides.
    struct Version
    {
        QString date; // dd/mm/yyyy
        QString time; // hh:mm
        QString reason;
        QString place;
        static Version of(const TScheda& card);
        bool isEmpty() const;
        bool operator==(const Version&) const = default;
    };
    struct Conflict
    {
        OccurrenceKey key;
        QString file;             // the calendar object
        qint64 card = 0;          // the card in the archive
        QString label;            // date and reason of the side that has them
        bool gone = false;        // deleted in the calendar, changed here
        bool deletedHere = false; // the card deleted here, its event changed in the calendar
        Version here;             // the card
        Version there;            // the calendar's event
        bool operator==(const Conflict&) const = default;
    };
    QList<Conflict> conflicts;
    // The cards left out as no calendar can hold them (PublishPlan::beyondTheCalendar) that a
    // run has named already.
    QList<qint64> beyondTheCalendar;

    // The card whose object is named `name` (the UID of one of the archive's cards, in either
    // form, and `suffix`); 0 for a name no card of this archive has. `oldForm`, where given,
    // tells which form the name has.
    static qint64 cardOf(QStringView name, QStringView archive, QStringView suffix = {},
                         bool* oldForm = nullptr);
    QString uid(qint64 card) const;
    // Made the state of `archive`: one of the time before identifiers keeps its objects to move
    // them; one of another archive is none of this one's, and starts afresh.
    void adopt(const QString& archive);

    static QString fileName() { return QStringLiteral("Calendario_in_rete.stato"); }
    static QString defaultPath();

    // The state kept for `collection`; an empty one when the file is missing, unreadable or
    // about another calendar (a new address starts afresh).
    static PublishState load(const QUrl& collection, const QString& path = defaultPath());
    // Replaces the file whole; false when it could not be written.
    bool save(const QString& path = defaultPath()) const;

    // The file's contents, read and written; what does not read is an empty state.
    static PublishState fromBytes(const QUrl& collection, const QByteArray& bytes);
    QByteArray bytes() const;
};
