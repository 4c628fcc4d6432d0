#include "tests/services/caldav/XandikosServer.h"

XandikosServer::XandikosServer()
{
    QProcess& process = m_server.process();
    process.setProgram(QStringLiteral("xandikos"));
    process.setArguments({QStringLiteral("--defaults"), QStringLiteral("-d"), m_dir.path(),
                          QStringLiteral("-l"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                          QString::number(m_server.port())});
    // It tells of every request it answers: nothing a test reads.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
}

bool XandikosServer::start()
{
    return m_server.start(20000);
}

void XandikosServer::stop()
{
    m_server.stop();
}

QUrl XandikosServer::calendar() const
{
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1/user/calendars/calendar/").arg(m_server.port()));
}
