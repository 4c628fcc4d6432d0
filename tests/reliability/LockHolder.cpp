#include "tests/reliability/LockHolder.h"

#include <QFile>
#include <QFileInfo>

LockHolder::LockHolder(const QString& archivePath, const QString& kind)
    : m_stop(QFileInfo(archivePath).absolutePath() + QStringLiteral("/stop-holding"))
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(ARCHIVE_TOOL),
                    {QStringLiteral("hold"), archivePath, kind, m_stop});
    if (!m_process.waitForReadyRead(10000) || m_process.readLine() != "held\n")
        qFatal("the lock holder did not take the lock");
}

LockHolder::~LockHolder()
{
    letGo();
}

void LockHolder::letGo()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    QFile(m_stop).open(QIODevice::WriteOnly);
    m_process.waitForFinished(10000);
    QFile::remove(m_stop);
}
