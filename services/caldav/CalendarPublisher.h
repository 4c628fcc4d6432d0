#pragma once

#include "services/caldav/CalDavClient.h"
#include "services/caldav/CalendarSettings.h"
#include "services/caldav/PublishPlan.h"
#include "services/caldav/PublishReport.h"
#include "services/caldav/PublishState.h"
#include "services/caldav/SyncPlan.h"

#include <QLockFile>
#include <QObject>

#include <memory>

// One publishing run: the server's list of the calendar, read and planned against the archive
// on a worker thread, then the objects sent a bounded number at a time. Nothing blocks the GUI
// thread, and the archive is only read. A listing that did not come whole plans nothing. What
// was sent is noted in the state file as the run ends, however it ends, also on a worker; a run
// that did not finish leaves the state marked pending.
//
// Both ways, the run first takes the calendar's changes in: those since the last run where the
// server keeps a sync token, else its whole listing; the objects new or changed there fetched a
// batch at a time, a bounded number of batches at once; then, on a worker, the cards written in
// one go through the card store and the changes to send back worked out (SyncPlan). A run that
// stops before all is fetched writes no card, and the next run asks again from the same token.
// An object larger than the program reads is left out alone, and asked for again next run.
class CalendarPublisher final : public QObject
{
    Q_OBJECT

public:
    static constexpr int InFlight = 8;
    static constexpr int FetchedAtOnce = 50;  // objects asked for in one request
    static constexpr int FetchesInFlight = 4; // and requests of them at once

    struct Files
    {
        QString archive;
        QString state;
        // A file of the program's folder: the one the state is in.
        QString beside(const QString& name) const;
        // The calendar settings, which keep the archive's identifier (ArchiveIdentity).
        QString settings() const;
        // The links between cards and calendar appointments (CardLinks).
        QString links() const;
    };
    // The archive and the state file in the program's folder.
    static Files defaultFiles();

    explicit CalendarPublisher(QObject* parent = nullptr);
    ~CalendarPublisher() override;

    // For tests: shorter waits and smaller listings than the program's.
    void setLimits(const CalDavClient::Limits& limits) { m_limits = limits; }

    // False, doing nothing, while a run is going on.
    // `choices` settle conflicts of an earlier run, both ways.
    bool start(const CalendarSettings& settings, const QString& password,
               const Files& files = defaultFiles(), const SyncPlan::Choices& choices = {});
    bool running() const { return m_running; }

signals:
    void progress(int done, int total);
    void finished(const PublishReport& report);

private:
    // The work of the worker thread: the listing read, the state file read and the plan made.
    struct Planned
    {
        bool complete = false; // the listing read to its end
        bool calendar = false; // and the address is a calendar
        bool identity = true;  // and the archive's identifier is at hand
        bool linksRead = true; // and the links read
        PublishState state;
        PublishPlan plan;
    };

    // Both ways: the state and the links read before the server is asked.
    struct Loaded
    {
        QString archive; // empty: no identifier could be kept
        PublishState state;
        CardLinks links;
        bool linksRead = true;
    };
    struct Synced
    {
        SyncPlan::Outcome outcome;
        Planned planned;
    };

    void listed(const CalDavClient::Answer& answer);
    void loaded(Loaded loaded);
    void askChanges(const QString& token);
    void changesAnswered(const CalDavClient::Answer& answer, bool fromToken);
    void wantedMade(SyncPlan::Wanted wanted, bool complete, QString token);
    void fetchMore();
    void fetchedBatch(const CalDavClient::Answer& answer, const QStringList& batch);
    void synced(Synced synced);
    void planned(Planned planned);
    void sendMore();
    void stepDone(const CalDavClient::Answer& answer, qsizetype index, bool retried);
    void send(qsizetype index, bool unconditional);
    void stopWith(PublishReport::Stop stop, CalDavProblem problem = CalDavProblem::None,
                  int status = 0, const QUrl& target = {});
    void finishIfIdle();
    void saved();

    CalDavClient::Limits m_limits;
    bool m_running = false;
    bool m_planning = false;
    bool m_saving = false;
    Files m_files;
    std::shared_ptr<QLockFile> m_lock;
    std::unique_ptr<CalDavClient> m_client;
    PublishState m_state;
    bool m_stateLoaded = false;
    PublishPlan m_plan;
    QUrl m_collection;
    PublishReport m_report;
    qsizetype m_next = 0;
    int m_inFlight = 0;
    int m_done = 0;

    bool m_bothWays = false;
    SyncPlan::Choices m_choices;
    CardLinks m_links;
    QList<CardLinks::Change> m_linkChanges; // of the changes sent back, once the server took them
    QString m_newToken;
    SyncPlan::Wanted m_wanted;
    QList<QByteArray> m_fetchedBodies; // the answers of the fetches, read on a worker
    qsizetype m_nextFetch = 0;
    int m_fetching = 0;
    QList<QStringList> m_askAgain; // parts of a batch whose answer was too large
    int m_leftOut = 0;             // objects too large to be read alone
    QList<SyncPlan::Send> m_sends;
};
