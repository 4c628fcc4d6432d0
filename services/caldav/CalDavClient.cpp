#include "services/caldav/CalDavClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

const QByteArray ListingBody = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getetag/></d:prop></d:propfind>\n");

bool plainName(QStringView name)
{
    if (name.isEmpty() || name.size() > 200 || name.front() == u'.')
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool fine = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                          (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-' ||
                          u == u'@' || u == u'+';
        if (!fine)
            return false;
    }
    return true;
}

// What OpenSSL says when the other end answered the greeting of a secure connection in plain
// text: a web server without https on that port.
bool plainHttpAnswered(const QString& handshakeError)
{
    for (const char* sign : {"wrong version number", "packet length too long", "unknown protocol",
                             "http request", "record layer failure"}) {
        if (handshakeError.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// What happened to one request besides what the reply itself says.
struct Call
{
    QByteArray body;
    bool timedOut = false;
    bool tooLarge = false;
    bool certificate = false; // the certificate was refused
};

} // namespace

CalDavClient::CalDavClient(const QUrl& collection, const QString& user, const QString& password,
                           const Limits& limits, QObject* parent)
    : QObject(parent)
    , m_collection(collection)
    , m_authorization(QByteArrayLiteral("Basic ") + (user + u':' + password).toUtf8().toBase64())
    , m_limits(limits)
{
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QUrl CalDavClient::objectUrl(const QString& name) const
{
    return fileUrl(name + QStringLiteral(".ics"));
}

QUrl CalDavClient::fileUrl(const QString& file) const
{
    if (!plainName(file))
        return {};
    QUrl url = m_collection;
    url.setPath(m_collection.path(QUrl::FullyEncoded) + file, QUrl::StrictMode);
    return url;
}

bool CalDavClient::inside(const QUrl& url) const
{
    if (!url.isValid() || url.scheme() != m_collection.scheme() ||
        url.host().compare(m_collection.host(), Qt::CaseInsensitive) != 0 ||
        url.port(-1) != m_collection.port(-1) || !url.userInfo().isEmpty())
        return false;
    const QString own = m_collection.path(QUrl::FullyEncoded);
    const QString path = url.path(QUrl::FullyEncoded);
    if (path == own)
        return true;
    return path.startsWith(own) && plainName(QStringView(path).sliced(own.size()));
}

QNetworkRequest CalDavClient::request(const QUrl& url, const Condition& condition) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", m_authorization);
    request.setTransferTimeout(m_limits.transferMs);
    if (condition.kind == Condition::IfMatch)
        request.setRawHeader("If-Match", condition.etag);
    else if (condition.kind == Condition::IfNoneMatch)
        request.setRawHeader("If-None-Match", "*");
    return request;
}

void CalDavClient::listing(int depth, Done done)
{
    QNetworkRequest r = request(m_collection, Condition());
    r.setRawHeader("Depth", QByteArray::number(depth));
    r.setHeader(QNetworkRequest::ContentTypeHeader,
                QByteArrayLiteral("application/xml; charset=utf-8"));
    send(Kind::Listing, "PROPFIND", r, ListingBody, std::move(done));
}

void CalDavClient::put(const QString& name, const QByteArray& object, const Condition& condition,
                       Done done)
{
    putFile(name + QStringLiteral(".ics"), object, condition, std::move(done));
}

void CalDavClient::remove(const QString& name, const Condition& condition, Done done)
{
    removeFile(name + QStringLiteral(".ics"), condition, std::move(done));
}

void CalDavClient::putFile(const QString& file, const QByteArray& object,
                           const Condition& condition, Done done)
{
    QNetworkRequest r = request(fileUrl(file), condition);
    r.setHeader(QNetworkRequest::ContentTypeHeader,
                QByteArrayLiteral("text/calendar; charset=utf-8"));
    send(Kind::Object, "PUT", r, object, std::move(done));
}

void CalDavClient::removeFile(const QString& file, const Condition& condition, Done done)
{
    send(Kind::Object, "DELETE", request(fileUrl(file), condition), {}, std::move(done));
}

void CalDavClient::report(int depth, const QByteArray& body, Done done)
{
    QNetworkRequest r = request(m_collection, Condition());
    r.setRawHeader("Depth", QByteArray::number(depth));
    r.setHeader(QNetworkRequest::ContentTypeHeader,
                QByteArrayLiteral("application/xml; charset=utf-8"));
    send(Kind::Listing, "REPORT", r, body, std::move(done));
}

void CalDavClient::changesSince(const QString& token, Done done)
{
    const QByteArray body =
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>") +
        token.toHtmlEscaped().toUtf8() +
        QByteArrayLiteral("</d:sync-token><d:sync-level>1</d:sync-level>"
                          "<d:prop><d:getetag/></d:prop></d:sync-collection>\n");
    report(0, body, std::move(done));
}

void CalDavClient::objects(const QStringList& names, Done done)
{
    QByteArray body = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
        "<d:prop><d:getetag/><c:calendar-data/></d:prop>");
    for (const QString& name : names) {
        const QUrl url = fileUrl(name);
        if (url.isValid())
            body += "<d:href>" + url.path(QUrl::FullyEncoded).toUtf8() + "</d:href>";
    }
    body += "</c:calendar-multiget>\n";
    report(1, body, std::move(done));
}

void CalDavClient::send(Kind kind, const QByteArray& verb, QNetworkRequest request,
                        const QByteArray& body, Done done)
{
    if (!inside(request.url())) {
        // Never sent; the caller hears of it as of any answer, later.
        QTimer::singleShot(0, this, [done = std::move(done)] {
            done(Answer{CalDavProblem::Refused, 0, {}, {}, {}});
        });
        return;
    }
    QNetworkReply* reply = body.isEmpty() && verb == "DELETE"
                               ? m_network.deleteResource(request)
                               : m_network.sendCustomRequest(request, verb, body);
    auto call = std::make_shared<Call>();
    const qint64 cap = kind == Kind::Listing ? m_limits.listingBytes : 0;

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, call] {
        call->timedOut = true;
        reply->abort();
    });
    timer->start(m_limits.totalMs);
    connect(reply, &QNetworkReply::sslErrors, reply, [call] { call->certificate = true; });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, call, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (cap > 0 && length.isValid() && length.toLongLong() > cap) {
            call->tooLarge = true;
            reply->abort();
        }
    });
    // The body is taken as it comes, so nothing past the cap is ever held; an object's answer
    // is not kept at all.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, call, cap] {
        if (call->tooLarge || !reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        if (cap == 0)
            return;
        if (call->body.size() + chunk.size() > cap) {
            call->tooLarge = true;
            call->body.clear();
            reply->abort();
            return;
        }
        call->body += chunk;
    });
    connect(reply, &QNetworkReply::finished, this, [reply, call, kind, done = std::move(done)] {
        reply->deleteLater();
        if (!call->tooLarge && kind == Kind::Listing && reply->isOpen())
            call->body += reply->readAll();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.etag = reply->rawHeader("ETag");
        const QNetworkReply::NetworkError error = reply->error();
        const int status = answer.status;
        if (call->tooLarge) {
            answer.problem = CalDavProblem::TooLarge;
        } else if (call->timedOut) {
            answer.problem = CalDavProblem::Unreachable;
        } else if (status >= 300 && status < 400) {
            const QUrl target =
                reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            answer.problem = target.isEmpty() ? CalDavProblem::Server : CalDavProblem::Redirected;
            answer.target = reply->url().resolved(target);
        } else if (status == 401 || error == QNetworkReply::AuthenticationRequiredError) {
            answer.problem = CalDavProblem::Credentials;
        } else if (status >= 200 && status < 300) {
            // An answer that broke off is no answer: a listing cut short tells nothing of what
            // it left out.
            if (error != QNetworkReply::NoError)
                answer.problem =
                    kind == Kind::Listing ? CalDavProblem::BadListing : CalDavProblem::Unreachable;
            else if (kind == Kind::Listing && status != 207)
                answer.problem = CalDavProblem::NotCalendar;
        } else if (status == 0) {
            if (error == QNetworkReply::SslHandshakeFailedError)
                answer.problem = !call->certificate && plainHttpAnswered(reply->errorString())
                                     ? CalDavProblem::NoHttps
                                     : CalDavProblem::Tls;
            else
                answer.problem = CalDavProblem::Unreachable;
        } else if (kind == Kind::Listing && (status == 404 || status == 405)) {
            answer.problem = CalDavProblem::NotCalendar;
        } else {
            answer.problem = CalDavProblem::Server;
        }
        if (answer.problem == CalDavProblem::None)
            answer.body = std::move(call->body);
        done(answer);
    });
}
