#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A WebDAV multi-status answer (to PROPFIND or to a calendar REPORT), read to its end. Only an
// answer whose XML reads through to the close of its multistatus element is complete: one cut
// short, or with any XML error, tells nothing about what is missing from it.
struct DavListing
{
    // One response of the answer.
    struct Entry
    {
        QString path; // its path, decoded
        QString name; // the last segment of its path ("" for the collection itself)
        QByteArray etag;
        bool calendar = false;   // a calendar collection
        QByteArray calendarData; // the object itself, where the request asked for it
        int status = 0;          // the response's own status, 0 where it gives none
    };

    bool complete = false;
    // The token of a sync-collection answer: the state of the collection it reports up to.
    QString syncToken;
    QList<Entry> entries; // the collection and its members; responses about other paths left out

    // `collectionPath` is the decoded path of the collection asked about.
    static DavListing parse(const QByteArray& multistatus, const QString& collectionPath);

    // The collection's own entry, if the answer holds one.
    const Entry* collection() const;
};
