#include "tests/services/caldav/XandikosServer.h"

#include <QDeadlineTimer>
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

} // namespace

XandikosServer::XandikosServer()
{
    m_port = freePort();
    m_process.setProgram(QStringLiteral("xandikos"));
    m_process.setArguments({QStringLiteral("--defaults"), QStringLiteral("-d"), m_dir.path(),
                            QStringLiteral("-l"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                            QString::number(m_port)});
    // It tells of every request it answers: nothing a test reads.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // A test that dies leaves no server behind on the shared machine.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

XandikosServer::~XandikosServer()
{
    stop();
}

bool XandikosServer::start()
{
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return false;
        if (answers(m_port))
            return true;
        QTest::qWait(50);
    }
    return false;
}

void XandikosServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QUrl XandikosServer::calendar() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/user/calendars/calendar/").arg(m_port));
}
