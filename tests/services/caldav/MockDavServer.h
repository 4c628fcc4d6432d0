#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpSocket;

// A calendar server of the test's own, in the test's process: one calendar collection in
// memory answering PROPFIND, PUT and DELETE as a CalDAV server does, every request kept for the
// test to read, and a script that answers any request otherwise: a redirect, a listing cut
// short, an answer one byte at a time or none at all until released. Something that does not
// speak HTTP to it (the greeting of a secure connection) is answered as a plain web server
// answers it.
class MockDavServer final : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    struct Response
    {
        enum class Delivery {
            Whole,   // as it is
            Cut,     // the head promises more than the body, then the connection closes
            Trickle, // one byte every trickleMs
            Hold,    // nothing until release()
            Endless, // the head, then body bytes without end and without a length
        };
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        Delivery delivery = Delivery::Whole;
        int trickleMs = 100;
    };
    // An answer for the request, or nullopt for the calendar's own.
    using Script = std::function<std::optional<Response>(const Request&)>;

    static QByteArray collectionPath() { return QByteArrayLiteral("/prova/agenda/"); }

    explicit MockDavServer(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")));
    ~MockDavServer() override;

    QUrl url(const QByteArray& path = collectionPath(),
             const QString& scheme = QStringLiteral("http")) const;
    QUrl calendar() const { return url(); }
    QString origin() const;

    void setScript(Script script) { m_script = std::move(script); }
    // Answers every request held so far.
    void release();

    // The calendar's objects by name, as stored.
    QMap<QByteArray, QByteArray> objects;
    // An object stored by another client, under a new tag.
    void store(const QByteArray& name, const QByteArray& text);
    QList<Request> requests;
    // Requests of one method.
    QList<Request> requestsOf(const QByteArray& method) const;

    // A redirect to `target`.
    static Response redirect(int status, const QUrl& target);
    // The multi-status answer listing the calendar and, when `members`, its objects.
    QByteArray listing(bool members = true) const;
    // The answer to a sync-collection report that lists the objects named, each with its tag or,
    // for one that is not there, a 404, and gives the token to ask from next time.
    Response changes(const QList<QByteArray>& names, const QByteArray& token) const;

signals:
    void received(const MockDavServer::Request& request);

private:
    struct Connection
    {
        QByteArray buffer;
    };

    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    Response calendarAnswer(const Request& request);
    void deliver(QTcpSocket* socket, const Response& response);
    QByteArray etagOf(const QByteArray& name) const;

    QTcpServer m_server;
    QHostAddress m_address;
    Script m_script;
    QHash<QTcpSocket*, Connection> m_connections;
    QList<std::pair<QPointer<QTcpSocket>, Response>> m_held;
    QHash<QByteArray, int> m_versions;
};
