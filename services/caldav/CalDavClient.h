#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkReply;

// What stops a conversation with the calendar server, each with one plain Italian text.
enum class CalDavProblem {
    None,
    Unreachable, // no answer: address, network or server down
    Tls,         // the certificate is not valid or not trusted: nothing is sent
    Credentials, // user name or password refused
    NotCalendar, // the address is not a calendar collection
    Server,      // any other refusal
};
QString problemText(CalDavProblem problem, int httpStatus = 0);

// The requests of the calendar protocol (CalDAV over WebDAV) on one collection, with the
// credentials on every request. A bad certificate is never accepted: the reply then fails.
class CalDavClient final : public QObject
{
    Q_OBJECT

public:
    struct Condition
    {
        enum Kind { None, IfMatch, IfNoneMatch } kind = None;
        QByteArray etag; // for IfMatch
    };

    // One response of a multi-status answer.
    struct Entry
    {
        QString name; // the last segment of its path, decoded ("" for the collection itself)
        QByteArray etag;
        bool calendar = false; // a calendar collection
    };

    CalDavClient(const QUrl& collection, const QString& user, const QString& password,
                 QObject* parent = nullptr);

    QUrl collection() const { return m_collection; }
    QUrl objectUrl(const QString& uid) const;

    // The collection and, with depth 1, its members, each with its tag and kind.
    QNetworkReply* listing(int depth);
    QNetworkReply* put(const QString& uid, const QByteArray& object, const Condition& condition);
    QNetworkReply* remove(const QString& uid, const Condition& condition);

    // What a finished reply says; None when it succeeded (2xx).
    static CalDavProblem problemOf(QNetworkReply* reply);
    static int status(QNetworkReply* reply);
    static QByteArray etagOf(QNetworkReply* reply);
    // What a finished listing says: None only when the server answered and the address is a
    // calendar collection; `entries` then holds its entries, the collection's own with an
    // empty name.
    CalDavProblem listingResult(QNetworkReply* reply, QList<Entry>& entries) const;

private:
    QList<Entry> entriesOf(const QByteArray& multistatus) const;
    QNetworkRequest request(const QUrl& url) const;
    static void setCondition(QNetworkRequest& request, const Condition& condition);

    QNetworkAccessManager m_network;
    QUrl m_collection;
    QByteArray m_authorization;
};
