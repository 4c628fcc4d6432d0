#pragma once

#include "services/caldav/CalDavProblem.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QNetworkRequest;

// How long a request may take and how large a listing may be.
struct CalDavLimits
{
    int transferMs = 30000;                   // the longest wait for the next byte
    int totalMs = 120000;                     // the longest a request may last in all
    qint64 listingBytes = 64LL * 1024 * 1024; // the largest listing read
};

// The requests of the calendar protocol (CalDAV over WebDAV) on one collection. Requests go
// only to the collection and its own members, with the credentials on each; a redirect is never
// followed, since it could carry them and the cards to another address, and a bad certificate is
// never accepted. Every request ends within a bounded time, and a listing is read only up to a
// bounded size.
class CalDavClient final : public QObject
{
    Q_OBJECT

public:
    using Limits = CalDavLimits;

    struct Condition
    {
        enum Kind { None, IfMatch, IfNoneMatch } kind = None;
        QByteArray etag; // for IfMatch
    };

    // What one request came to.
    struct Answer
    {
        CalDavProblem problem = CalDavProblem::None;
        int status = 0;
        QByteArray etag;
        QByteArray body; // a listing's multi-status answer
        QUrl target;     // where a redirect points
    };
    using Done = std::function<void(const Answer&)>;

    CalDavClient(const QUrl& collection, const QString& user, const QString& password,
                 const Limits& limits = Limits(), QObject* parent = nullptr);

    QUrl collection() const { return m_collection; }
    // The address of the member `name`.ics; empty unless the name is one plain word of letters,
    // digits and . _ - @ +, not starting with a dot.
    QUrl objectUrl(const QString& name) const;
    // Whether a request may go to `url`: the collection itself or one of its members, on the
    // collection's scheme, host and port.
    bool inside(const QUrl& url) const;

    // The collection and, with depth 1, its members, each with its tag and kind: a None answer
    // is a complete multi-status answer (207) in `body`, to be read with DavListing.
    void listing(int depth, Done done);
    // The changes of the collection's members since `token` (WebDAV sync-collection), each with
    // its tag, or a 404 status for a member gone; all of them for an empty token. The answer
    // carries the token to ask from next time.
    void changesSince(const QString& token, Done done);
    // The members named (the last segments of their paths), each with its tag and its object
    // (calendar-multiget); names that are no plain member's are left out.
    void objects(const QStringList& names, Done done);
    // The object `name`.ics, put or deleted.
    void put(const QString& name, const QByteArray& object, const Condition& condition, Done done);
    void remove(const QString& name, const Condition& condition, Done done);
    // The same for a member whose path ends in `file`, as the server's listing names it.
    void putFile(const QString& file, const QByteArray& object, const Condition& condition,
                 Done done);
    void removeFile(const QString& file, const Condition& condition, Done done);

private:
    enum class Kind { Listing, Object };
    void send(Kind kind, const QByteArray& verb, QNetworkRequest request, const QByteArray& body,
              Done done);
    QNetworkRequest request(const QUrl& url, const Condition& condition) const;
    QUrl fileUrl(const QString& file) const;
    void report(int depth, const QByteArray& body, Done done);

    QNetworkAccessManager m_network;
    QUrl m_collection;
    QByteArray m_authorization;
    Limits m_limits;
};
