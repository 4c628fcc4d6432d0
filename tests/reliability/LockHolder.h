#pragma once

#include <QProcess>
#include <QString>

// Another program that holds an exclusive lock on an archive until it is let go: the classic
// record lock of a process ("posix") or the lock of an open file ("ofd").
class LockHolder final
{
public:
    LockHolder(const QString& archivePath, const QString& kind);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return m_process.state() == QProcess::Running; }
    void letGo();

private:
    QString m_stop;
    QProcess m_process;
};
