#include "tests/services/caldav/MockDavServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 207:
        return "Multi-Status";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 412:
        return "Precondition Failed";
    default:
        return "Status";
    }
}

QByteArray head(const MockDavServer::Response& response, qint64 length)
{
    QByteArray bytes =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    if (length >= 0)
        bytes += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return bytes + "\r\n";
}

// A method in capitals, then a blank.
bool looksLikeHttp(const QByteArray& bytes)
{
    for (const char c : bytes.left(12)) {
        if (c == ' ')
            return true;
        if (c < 'A' || c > 'Z')
            return false;
    }
    return bytes.size() < 12;
}

} // namespace

MockDavServer::MockDavServer(const QHostAddress& address)
    : m_address(address)
{
    if (!m_server.listen(address, 0))
        qFatal("the test's calendar server cannot listen on %s", qPrintable(address.toString()));
    connect(&m_server, &QTcpServer::newConnection, this, &MockDavServer::accept);
}

MockDavServer::~MockDavServer()
{
    m_server.close();
    for (QTcpSocket* socket : m_connections.keys())
        socket->abort();
}

QUrl MockDavServer::url(const QByteArray& path, const QString& scheme) const
{
    return QUrl(scheme + QStringLiteral("://") + origin() + QString::fromLatin1(path));
}

QString MockDavServer::origin() const
{
    return m_address.toString() + u':' + QString::number(m_server.serverPort());
}

QList<MockDavServer::Request> MockDavServer::requestsOf(const QByteArray& method) const
{
    QList<Request> found;
    for (const Request& request : requests) {
        if (request.method == method)
            found.append(request);
    }
    return found;
}

MockDavServer::Response MockDavServer::redirect(int status, const QUrl& target)
{
    return {status, {{"Location", target.toEncoded()}}, {}, Response::Delivery::Whole, 0};
}

void MockDavServer::store(const QByteArray& name, const QByteArray& text)
{
    objects.insert(name, text);
    ++m_versions[name];
}

void MockDavServer::release()
{
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, response] : held) {
        if (socket) {
            Response now = response;
            now.delivery = Response::Delivery::Whole;
            deliver(socket, now);
        }
    }
}

void MockDavServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void MockDavServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_connections[socket].buffer;
    buffer += socket->readAll();
    while (!buffer.isEmpty()) {
        if (!looksLikeHttp(buffer)) {
            // As a web server answers what it cannot read.
            socket->write(head({400, {{"Connection", "close"}}, {}, {}, 0}, 0));
            socket->disconnectFromHost();
            buffer.clear();
            return;
        }
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        requests.append(request);
        emit received(request);
        answer(socket, request);
    }
}

void MockDavServer::answer(QTcpSocket* socket, const Request& request)
{
    std::optional<Response> response;
    if (m_script)
        response = m_script(request);
    deliver(socket, response ? *response : calendarAnswer(request));
}

void MockDavServer::deliver(QTcpSocket* socket, const Response& response)
{
    using Delivery = Response::Delivery;
    switch (response.delivery) {
    case Delivery::Whole:
        socket->write(head(response, response.body.size()) + response.body);
        return;
    case Delivery::Cut:
        socket->write(head(response, response.body.size() + 4096) + response.body);
        socket->flush();
        socket->disconnectFromHost();
        return;
    case Delivery::Hold:
        m_held.append({socket, response});
        return;
    case Delivery::Trickle:
    case Delivery::Endless: {
        const bool endless = response.delivery == Delivery::Endless;
        socket->write(head(response, endless ? -1 : response.body.size()));
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        const QByteArray body = endless ? QByteArray(64 * 1024, ' ') : response.body;
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body, endless] {
            if (socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            if (endless) {
                // Only as fast as the other end reads.
                if (socket->bytesToWrite() < 1024 * 1024)
                    socket->write(body);
                return;
            }
            if (*sent >= body.size()) {
                timer->stop();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(endless ? 0 : response.trickleMs);
        return;
    }
    }
}

QByteArray MockDavServer::etagOf(const QByteArray& name) const
{
    return '"' + name + '-' + QByteArray::number(m_versions.value(name)) + '"';
}

QByteArray MockDavServer::listing(bool members) const
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                     "<d:response><d:href>" +
                     collectionPath() +
                     "</d:href><d:propstat><d:prop><d:resourcetype><d:collection/><c:calendar/>"
                     "</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                     "</d:response>";
    if (members) {
        for (auto it = objects.constBegin(); it != objects.constEnd(); ++it)
            xml += "<d:response><d:href>" + collectionPath() + it.key() +
                   "</d:href><d:propstat><d:prop><d:resourcetype/><d:getetag>" + etagOf(it.key()) +
                   "</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                   "</d:response>";
    }
    return xml + "</d:multistatus>\n";
}

MockDavServer::Response MockDavServer::changes(const QList<QByteArray>& names,
                                               const QByteArray& token) const
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<d:multistatus xmlns:d=\"DAV:\">";
    for (const QByteArray& name : names) {
        xml += "<d:response><d:href>" + collectionPath() + name + "</d:href>";
        if (objects.contains(name))
            xml += "<d:propstat><d:prop><d:getetag>" + etagOf(name) +
                   "</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>";
        else
            xml += "<d:status>HTTP/1.1 404 Not Found</d:status>";
        xml += "</d:response>";
    }
    xml += "<d:sync-token>" + token + "</d:sync-token></d:multistatus>\n";
    return {207, {{"Content-Type", "application/xml; charset=utf-8"}}, xml, {}, 0};
}

MockDavServer::Response MockDavServer::calendarAnswer(const Request& request)
{
    const QByteArray own = collectionPath();
    const bool isCollection = request.path == own || request.path == own.chopped(1);
    if (request.method == "PROPFIND" && isCollection)
        return {207,
                {{"Content-Type", "application/xml; charset=utf-8"}},
                listing(request.header("Depth") != "0"),
                {},
                0};
    if (request.method == "REPORT" && isCollection && request.body.contains("calendar-multiget")) {
        // Each object asked for, with its tag and its text.
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:multistatus "
                         "xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">";
        // As a server does, a 404 for a member asked for that is not there.
        const QByteArray opening = "<d:href>" + own;
        for (qsizetype at = request.body.indexOf(opening); at >= 0;
             at = request.body.indexOf(opening, at + 1)) {
            const qsizetype from = at + opening.size();
            const QByteArray name = request.body.mid(from, request.body.indexOf('<', from) - from);
            xml += "<d:response><d:href>" + own + name + "</d:href>";
            if (!objects.contains(name)) {
                xml += "<d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
                continue;
            }
            xml += "<d:propstat><d:prop><d:getetag>" + etagOf(name) +
                   "</d:getetag><c:calendar-data>" +
                   QString::fromUtf8(objects.value(name)).toHtmlEscaped().toUtf8() +
                   "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status>"
                   "</d:propstat></d:response>";
        }
        return {207,
                {{"Content-Type", "application/xml; charset=utf-8"}},
                xml + "</d:multistatus>\n",
                {},
                0};
    }
    if (!request.path.startsWith(own) || isCollection)
        return {404, {}, {}, {}, 0};
    const QByteArray name = request.path.mid(own.size());
    const bool exists = objects.contains(name);
    const QByteArray ifMatch = request.header("If-Match");
    if ((request.header("If-None-Match") == "*" && exists) ||
        (!ifMatch.isEmpty() && (!exists || ifMatch != etagOf(name))))
        return {412, {}, {}, {}, 0};
    if (request.method == "PUT") {
        objects.insert(name, request.body);
        ++m_versions[name];
        return {exists ? 204 : 201, {{"ETag", etagOf(name)}}, {}, {}, 0};
    }
    if (request.method == "DELETE") {
        if (!exists)
            return {404, {}, {}, {}, 0};
        objects.remove(name);
        return {204, {}, {}, {}, 0};
    }
    return {404, {}, {}, {}, 0};
}
