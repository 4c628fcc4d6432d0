#include "core/lists/LiveRefresh.h"

#include "core/base/Clock.h"

#include <QFileInfo>

LiveRefresh::LiveRefresh(const QString& archivePath, Timing timing, QObject* parent)
    : QObject(parent)
    , m_archivePath(QFileInfo(archivePath).absoluteFilePath())
    , m_timing(timing)
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &LiveRefresh::burstOver);
    // Hours ahead a coarse timer may be late by minutes.
    m_midnight.setSingleShot(true);
    m_midnight.setTimerType(Qt::PreciseTimer);
    connect(&m_midnight, &QTimer::timeout, this, &LiveRefresh::checkDate);
    // A timer does not count the time the machine slept, so the date is also looked at now and
    // then.
    m_dateCheck.setInterval(m_timing.dateCheckMs);
    connect(&m_dateCheck, &QTimer::timeout, this, &LiveRefresh::checkDate);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LiveRefresh::archiveTouched);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LiveRefresh::archiveTouched);
}

void LiveRefresh::resume()
{
    m_active = true;
    m_shownDate = Clock::today();
    m_shownState = archiveState();
    watchPaths();
    armMidnight();
    m_dateCheck.start();
}

void LiveRefresh::pause()
{
    m_active = false;
    m_quiet.stop();
    m_midnight.stop();
    m_dateCheck.stop();
}

LiveRefresh::FileState LiveRefresh::archiveState() const
{
    const QFileInfo info(m_archivePath);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

// The folder too: a file replaced by another of the same name, or created, shows there.
void LiveRefresh::watchPaths()
{
    const QString folder = QFileInfo(m_archivePath).absolutePath();
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_archivePath) && QFileInfo::exists(m_archivePath))
        m_watcher.addPath(m_archivePath);
}

void LiveRefresh::archiveTouched()
{
    if (!m_active)
        return;
    watchPaths();
    if (!m_quiet.isActive()) {
        m_burst.start();
        m_quiet.start(m_timing.quietMs);
    } else if (m_burst.elapsed() + m_timing.quietMs < m_timing.longestWaitMs) {
        m_quiet.start(m_timing.quietMs);
    }
}

void LiveRefresh::burstOver()
{
    // Other files of the folder come and go too (exports, the journal of a save).
    const FileState now = archiveState();
    if (!m_active || now == m_shownState)
        return;
    m_shownState = now;
    emit refreshDue();
}

void LiveRefresh::checkDate()
{
    if (!m_active)
        return;
    const QDate today = Clock::today();
    if (today != m_shownDate) {
        m_shownDate = today;
        m_shownState = archiveState();
        m_quiet.stop();
        emit refreshDue();
    }
    armMidnight();
}

void LiveRefresh::armMidnight()
{
    const QDateTime now = Clock::now();
    const QDateTime midnight = QDateTime(now.date().addDays(1), QTime(0, 0));
    m_midnight.start(int(qBound<qint64>(1, now.msecsTo(midnight), 24LL * 3600 * 1000)));
}
