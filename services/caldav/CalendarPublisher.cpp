#include "services/caldav/CalendarPublisher.h"

#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"

#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

CalendarPublisher::Files CalendarPublisher::defaultFiles()
{
    return {ArchiveFile::defaultPath(), PublishState::defaultPath()};
}

CalendarPublisher::CalendarPublisher(QObject* parent)
    : QObject(parent)
{
    connect(&m_planning, &QFutureWatcher<Planned>::finished, this, &CalendarPublisher::planned);
}

CalendarPublisher::~CalendarPublisher()
{
    m_planning.waitForFinished();
}

bool CalendarPublisher::start(const CalendarSettings& settings, const QString& password,
                              const Files& files)
{
    if (m_running)
        return false;
    m_running = true;
    m_files = files;
    m_report = PublishReport();
    m_plan = PublishPlan();
    m_next = 0;
    m_done = 0;
    // Two copies of the program on one folder publish one after the other, never together.
    m_lock = std::make_unique<QLockFile>(files.state + QStringLiteral(".lock"));
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        m_state = PublishState();
        m_report.stop = PublishReport::Stop::Busy;
        // The caller hears of it as of any other run: after start() has returned.
        QMetaObject::invokeMethod(this, &CalendarPublisher::finishIfIdle, Qt::QueuedConnection);
        return true;
    }
    m_collection = settings.collection();
    m_state = PublishState();
    m_stateLoaded = false;
    m_client = std::make_unique<CalDavClient>(settings.collection(), settings.user, password);
    QNetworkReply* reply = m_client->listing(1);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { listed(reply); });
    return true;
}

void CalendarPublisher::listed(QNetworkReply* reply)
{
    reply->deleteLater();
    QList<CalDavClient::Entry> entries;
    const CalDavProblem problem = m_client->listingResult(reply, entries);
    if (problem != CalDavProblem::None) {
        stopWith(PublishReport::Stop::Problem, problem, CalDavClient::status(reply));
        return;
    }
    QHash<QString, QByteArray> onServer;
    for (const CalDavClient::Entry& entry : std::as_const(entries)) {
        if (!entry.name.isEmpty())
            onServer.insert(entry.name, entry.etag);
    }
    m_planning.setFuture(QtConcurrent::run([files = m_files, collection = m_collection,
                                            onServer = std::move(onServer), now = Clock::now()] {
        PublishState state = PublishState::load(collection, files.state);
        PublishPlan plan = PublishPlan::make(files.archive, state, onServer, now);
        return Planned{std::move(state), std::move(plan)};
    }));
}

void CalendarPublisher::planned()
{
    Planned planned = m_planning.result();
    m_state = std::move(planned.state);
    m_stateLoaded = true;
    m_plan = std::move(planned.plan);
    if (!m_plan.archiveRead) {
        stopWith(PublishReport::Stop::NoArchive);
        return;
    }
    for (const QString& uid : std::as_const(m_plan.forgotten))
        m_state.objects.remove(uid);
    emit progress(0, int(m_plan.steps.size()));
    sendMore();
}

void CalendarPublisher::sendMore()
{
    while (m_report.stop == PublishReport::Stop::None && m_inFlight < InFlight &&
           m_next < m_plan.steps.size())
        send(m_next++, false);
    finishIfIdle();
}

void CalendarPublisher::send(qsizetype index, bool unconditional)
{
    const PublishPlan::Step& step = m_plan.steps[index];
    CalDavClient::Condition condition;
    if (!unconditional) {
        if (step.kind == PublishPlan::Kind::Create)
            condition = {CalDavClient::Condition::IfNoneMatch, {}};
        else if (!step.etag.isEmpty())
            condition = {CalDavClient::Condition::IfMatch, step.etag};
    }
    QNetworkReply* reply = step.kind == PublishPlan::Kind::Remove
                               ? m_client->remove(step.uid, condition)
                               : m_client->put(step.uid, step.object, condition);
    ++m_inFlight;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, index, unconditional] { stepDone(reply, index, unconditional); });
}

void CalendarPublisher::stepDone(QNetworkReply* reply, qsizetype index, bool retried)
{
    reply->deleteLater();
    --m_inFlight;
    PublishPlan::Step& step = m_plan.steps[index];
    const int status = CalDavClient::status(reply);
    const CalDavProblem problem = CalDavClient::problemOf(reply);
    const bool remove = step.kind == PublishPlan::Kind::Remove;
    if (status == 412 && !retried && m_report.stop == PublishReport::Stop::None) {
        // The object changed on the server (or appeared there) since the list was read: the
        // card still wins.
        if (!remove)
            step.kind = PublishPlan::Kind::Overwrite;
        send(index, true);
        return;
    }
    if (problem == CalDavProblem::None || (remove && status == 404)) {
        switch (step.kind) {
        case PublishPlan::Kind::Create:
            ++m_report.created;
            break;
        case PublishPlan::Kind::Update:
            ++m_report.updated;
            break;
        case PublishPlan::Kind::Overwrite:
            ++m_report.overwritten;
            break;
        case PublishPlan::Kind::Remove:
            ++m_report.removed;
            break;
        }
        if (remove)
            m_state.objects.remove(step.uid);
        else
            m_state.objects.insert(step.uid, {CalDavClient::etagOf(reply), step.digest});
        step.object.clear();
    } else if (problem == CalDavProblem::Server) {
        ++m_report.failed; // this object only; the others go on
    } else {
        stopWith(PublishReport::Stop::Problem, problem, status);
        return;
    }
    emit progress(++m_done, int(m_plan.steps.size()));
    sendMore();
}

void CalendarPublisher::stopWith(PublishReport::Stop stop, CalDavProblem problem, int status)
{
    if (m_report.stop == PublishReport::Stop::None) {
        m_report.stop = stop;
        m_report.problem = problem;
        m_report.httpStatus = status;
    }
    finishIfIdle();
}

void CalendarPublisher::finishIfIdle()
{
    if (!m_running || m_inFlight > 0 || m_planning.isRunning())
        return;
    const bool allSent =
        m_next >= m_plan.steps.size() || m_report.stop != PublishReport::Stop::None;
    if (!allSent)
        return;
    if (m_lock) {
        // A run stopped before its plan still marks the calendar as not up to date.
        if (!m_stateLoaded)
            m_state = PublishState::load(m_collection, m_files.state);
        m_state.pending = !m_report.complete();
        m_state.save(m_files.state);
        m_lock.reset();
    }
    m_running = false;
    // Let the last replies go before the client that made them.
    if (m_client)
        m_client.release()->deleteLater();
    emit finished(m_report);
}
