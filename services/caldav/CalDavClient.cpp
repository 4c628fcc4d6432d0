#include "services/caldav/CalDavClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

constexpr int TransferTimeoutMs = 30000;

const QString DavNs = QStringLiteral("DAV:");
const QString CalDavNs = QStringLiteral("urn:ietf:params:xml:ns:caldav");

const QByteArray ListingBody = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getetag/></d:prop></d:propfind>\n");

QString lastSegment(const QString& href, const QString& collectionPath)
{
    QString path = QUrl(href).path(QUrl::FullyDecoded);
    if (path.endsWith(u'/'))
        path.chop(1);
    QString own = collectionPath;
    if (own.endsWith(u'/'))
        own.chop(1);
    if (path == own)
        return {};
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

QString problemText(CalDavProblem problem, int httpStatus)
{
    switch (problem) {
    case CalDavProblem::None:
        return {};
    case CalDavProblem::Unreachable:
        return QStringLiteral(u"Il server del calendario non risponde: controllare l'indirizzo e "
                              u"il collegamento alla rete. Le schede saranno pubblicate appena "
                              u"possibile.");
    case CalDavProblem::Tls:
        return QStringLiteral(u"Il certificato del server non è valido o non è attendibile: il "
                              u"collegamento non è sicuro e non è stato inviato nulla.");
    case CalDavProblem::Credentials:
        return QStringLiteral(u"Il server ha rifiutato il nome utente o la password.");
    case CalDavProblem::NotCalendar:
        return QStringLiteral(u"L'indirizzo non è quello di un calendario: indicare l'indirizzo "
                              u"completo del calendario (CalDAV).");
    case CalDavProblem::Server:
        return QStringLiteral(u"Il server del calendario ha risposto con un errore (%1).")
            .arg(httpStatus);
    }
    return {};
}

CalDavClient::CalDavClient(const QUrl& collection, const QString& user, const QString& password,
                           QObject* parent)
    : QObject(parent)
    , m_collection(collection)
    , m_authorization(QByteArrayLiteral("Basic ") + (user + u':' + password).toUtf8().toBase64())
{
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QUrl CalDavClient::objectUrl(const QString& uid) const
{
    QUrl url = m_collection;
    url.setPath(m_collection.path() + uid + QStringLiteral(".ics"));
    return url;
}

QNetworkRequest CalDavClient::request(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", m_authorization);
    request.setTransferTimeout(TransferTimeoutMs);
    return request;
}

void CalDavClient::setCondition(QNetworkRequest& request, const Condition& condition)
{
    if (condition.kind == Condition::IfMatch)
        request.setRawHeader("If-Match", condition.etag);
    else if (condition.kind == Condition::IfNoneMatch)
        request.setRawHeader("If-None-Match", "*");
}

QNetworkReply* CalDavClient::listing(int depth)
{
    QNetworkRequest r = request(m_collection);
    r.setRawHeader("Depth", QByteArray::number(depth));
    r.setHeader(QNetworkRequest::ContentTypeHeader,
                QByteArrayLiteral("application/xml; charset=utf-8"));
    return m_network.sendCustomRequest(r, "PROPFIND", ListingBody);
}

QNetworkReply* CalDavClient::put(const QString& uid, const QByteArray& object,
                                 const Condition& condition)
{
    QNetworkRequest r = request(objectUrl(uid));
    r.setHeader(QNetworkRequest::ContentTypeHeader,
                QByteArrayLiteral("text/calendar; charset=utf-8"));
    setCondition(r, condition);
    return m_network.put(r, object);
}

QNetworkReply* CalDavClient::remove(const QString& uid, const Condition& condition)
{
    QNetworkRequest r = request(objectUrl(uid));
    setCondition(r, condition);
    return m_network.deleteResource(r);
}

int CalDavClient::status(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QByteArray CalDavClient::etagOf(QNetworkReply* reply)
{
    return reply->rawHeader("ETag");
}

CalDavProblem CalDavClient::problemOf(QNetworkReply* reply)
{
    const int code = status(reply);
    if (code >= 200 && code < 300)
        return CalDavProblem::None;
    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        return CalDavProblem::Tls;
    case QNetworkReply::AuthenticationRequiredError:
        return CalDavProblem::Credentials;
    default:
        break;
    }
    if (code == 401)
        return CalDavProblem::Credentials;
    if (code == 0)
        return CalDavProblem::Unreachable;
    return CalDavProblem::Server;
}

CalDavProblem CalDavClient::listingResult(QNetworkReply* reply, QList<Entry>& entries) const
{
    entries.clear();
    const CalDavProblem problem = problemOf(reply);
    const int code = status(reply);
    if (problem == CalDavProblem::Server && (code == 404 || code == 405))
        return CalDavProblem::NotCalendar;
    if (problem != CalDavProblem::None)
        return problem;
    entries = entriesOf(reply->readAll());
    const bool calendar = std::any_of(entries.cbegin(), entries.cend(), [](const Entry& e) {
        return e.name.isEmpty() && e.calendar;
    });
    return calendar ? CalDavProblem::None : CalDavProblem::NotCalendar;
}

QList<CalDavClient::Entry> CalDavClient::entriesOf(const QByteArray& multistatus) const
{
    QList<Entry> found;
    QXmlStreamReader xml(multistatus);
    Entry entry;
    bool inResponse = false;
    bool inResourceType = false;
    const QString collectionPath = m_collection.path(QUrl::FullyDecoded);
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (ns == DavNs && name == u"response") {
                entry = Entry();
                inResponse = true;
            } else if (inResponse && ns == DavNs && name == u"href") {
                entry.name = lastSegment(xml.readElementText(), collectionPath);
            } else if (inResponse && ns == DavNs && name == u"getetag") {
                entry.etag = xml.readElementText().trimmed().toUtf8();
            } else if (inResponse && ns == DavNs && name == u"resourcetype") {
                inResourceType = true;
            } else if (inResourceType && ns == CalDavNs && name == u"calendar") {
                entry.calendar = true;
            }
        } else if (xml.isEndElement()) {
            if (ns == DavNs && name == u"resourcetype") {
                inResourceType = false;
            } else if (ns == DavNs && name == u"response") {
                found.append(entry);
                inResponse = false;
            }
        }
    }
    return found;
}
