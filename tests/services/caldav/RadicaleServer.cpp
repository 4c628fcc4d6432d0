#include "tests/services/caldav/RadicaleServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

RadicaleServer::RadicaleServer()
{
    m_port = freePort();
    const QString dir = m_dir.path();
    writeFile(dir + QStringLiteral("/users"), (user() + u':' + password() + u'\n').toUtf8());
    const QString config = QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n"
                                          "[auth]\ntype = htpasswd\nhtpasswd_filename = %2/users\n"
                                          "htpasswd_encryption = plain\ndelay = 0\n"
                                          "[storage]\nfilesystem_folder = %2/storage\n"
                                          "[logging]\nlevel = error\n")
                               .arg(m_port)
                               .arg(dir);
    writeFile(dir + QStringLiteral("/config"), config.toUtf8());
    m_process.setProgram(QStringLiteral("radicale"));
    m_process.setArguments({QStringLiteral("--config"), dir + QStringLiteral("/config")});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies leaves no server behind on the shared machine.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

RadicaleServer::~RadicaleServer()
{
    stop();
}

bool RadicaleServer::start()
{
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return false;
        if (answers(m_port))
            return true;
        QTest::qWait(50);
    }
    return false;
}

void RadicaleServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QUrl RadicaleServer::calendar(const QString& name, bool make)
{
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/%2/%3/").arg(m_port).arg(user(), name));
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
