#include "tests/services/caldav/RadicaleServer.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

RadicaleServer::RadicaleServer()
{
    const QString dir = m_dir.path();
    writeFile(dir + QStringLiteral("/users"), (user() + u':' + password() + u'\n').toUtf8());
    const QString config = QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n"
                                          "[auth]\ntype = htpasswd\nhtpasswd_filename = %2/users\n"
                                          "htpasswd_encryption = plain\ndelay = 0\n"
                                          "[storage]\nfilesystem_folder = %2/storage\n"
                                          "[logging]\nlevel = error\n")
                               .arg(m_server.port())
                               .arg(dir);
    writeFile(dir + QStringLiteral("/config"), config.toUtf8());
    QProcess& process = m_server.process();
    process.setProgram(QStringLiteral("radicale"));
    process.setArguments({QStringLiteral("--config"), dir + QStringLiteral("/config")});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

bool RadicaleServer::start()
{
    return m_server.start(15000);
}

void RadicaleServer::stop()
{
    m_server.stop();
}

QUrl RadicaleServer::calendar(const QString& name, bool make)
{
    const QUrl url(
        QStringLiteral("http://127.0.0.1:%1/%2/%3/").arg(m_server.port()).arg(user(), name));
    if (make && request("MKCALENDAR", url).status != 201)
        qFatal("MKCALENDAR failed");
    return url;
}

QString RadicaleServer::folder(const QString& calendar) const
{
    return m_dir.path() + QStringLiteral("/storage/collection-root/") + user() + u'/' + calendar;
}

QByteArray RadicaleServer::stored(const QString& object, const QString& calendar) const
{
    QFile file(folder(calendar) + u'/' + object);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList RadicaleServer::storedNames(const QString& calendar) const
{
    return QDir(folder(calendar)).entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
}

RadicaleServer::Answer RadicaleServer::request(const QByteArray& verb, const QUrl& url,
                                               const QByteArray& body,
                                               const QMap<QByteArray, QByteArray>& headers)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setRawHeader("Authorization",
                         "Basic " + (user() + u':' + password()).toUtf8().toBase64());
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setRawHeader(it.key(), it.value());
    QNetworkReply* reply = network.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->readAll(), reply->rawHeader("ETag")};
    delete reply;
    return answer;
}
