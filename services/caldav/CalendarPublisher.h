#pragma once

#include "services/caldav/CalDavClient.h"
#include "services/caldav/CalendarSettings.h"
#include "services/caldav/PublishPlan.h"
#include "services/caldav/PublishReport.h"
#include "services/caldav/PublishState.h"

#include <QFutureWatcher>
#include <QLockFile>
#include <QObject>

#include <memory>

class QNetworkReply;

// One publishing run: the server's list of the calendar, the plan worked out from the archive
// on a worker thread, then the objects sent a bounded number at a time. Nothing blocks the GUI
// thread, and the archive is only read. What was sent is noted in the state file as the run
// ends, however it ends; a run that did not finish leaves the state marked pending.
class CalendarPublisher final : public QObject
{
    Q_OBJECT

public:
    static constexpr int InFlight = 8;

    struct Files
    {
        QString archive;
        QString state;
    };
    // The archive and the state file in the program's folder.
    static Files defaultFiles();

    explicit CalendarPublisher(QObject* parent = nullptr);
    ~CalendarPublisher() override;

    // False, doing nothing, while a run is going on.
    bool start(const CalendarSettings& settings, const QString& password,
               const Files& files = defaultFiles());
    bool running() const { return m_running; }

signals:
    void progress(int done, int total);
    void finished(const PublishReport& report);

private:
    void listed(QNetworkReply* reply);
    void planned();
    void sendMore();
    void stepDone(QNetworkReply* reply, qsizetype index, bool retried);
    void send(qsizetype index, bool unconditional);
    void stopWith(PublishReport::Stop stop, CalDavProblem problem = CalDavProblem::None,
                  int status = 0);
    void finishIfIdle();

    // The work of the worker thread: the state file read and the plan made.
    struct Planned
    {
        PublishState state;
        PublishPlan plan;
    };

    bool m_running = false;
    Files m_files;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<CalDavClient> m_client;
    PublishState m_state;
    bool m_stateLoaded = false;
    PublishPlan m_plan;
    QFutureWatcher<Planned> m_planning;
    QUrl m_collection;
    PublishReport m_report;
    qsizetype m_next = 0;
    int m_inFlight = 0;
    int m_done = 0;
};
