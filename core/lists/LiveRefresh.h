#pragma once

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells the start screen when what it shows has grown old while it stays on show: the date has
// changed (midnight, or the machine woke into another day) or the archive has changed on disk
// (a save in the editor, another copy of the program). Writes in a burst give one signal, once
// they have been quiet a moment, or at the latest a little while after the first. Paused, it
// says nothing: the screen reads everything afresh when it is shown again.
class LiveRefresh final : public QObject
{
    Q_OBJECT

public:
    struct Timing
    {
        int quietMs = 400;        // after the last write of a burst
        int longestWaitMs = 2000; // after its first write, however long the burst
        int dateCheckMs = 60000;  // the date compared, for a machine woken from sleep
    };

    LiveRefresh(const QString& archivePath, Timing timing, QObject* parent = nullptr);
    explicit LiveRefresh(const QString& archivePath, QObject* parent = nullptr)
        : LiveRefresh(archivePath, Timing(), parent)
    {
    }

    // From now on the screen shows the archive and the date as they are.
    void resume();
    void pause();

signals:
    void refreshDue();

private:
    struct FileState
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const FileState&) const = default;
    };
    FileState archiveState() const;

    void watchPaths();
    void archiveTouched();
    void checkDate();
    void armMidnight();
    void burstOver();

    QString m_archivePath;
    Timing m_timing;
    bool m_active = false;
    QDate m_shownDate;
    FileState m_shownState;

    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    QElapsedTimer m_burst;
    QTimer m_midnight;
    QTimer m_dateCheck;
};
