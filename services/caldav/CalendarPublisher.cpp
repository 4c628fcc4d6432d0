#include "services/caldav/CalendarPublisher.h"

#include "core/archive/ArchiveFile.h"
#include "core/base/Async.h"
#include "core/base/Clock.h"
#include "services/calendar/ArchiveIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

CalendarPublisher::Files CalendarPublisher::defaultFiles()
{
    return {ArchiveFile::defaultPath(), PublishState::defaultPath()};
}

QString CalendarPublisher::Files::beside(const QString& name) const
{
    return QFileInfo(state).absoluteDir().filePath(name);
}

QString CalendarPublisher::Files::settings() const
{
    return beside(CalendarSettings::fileName());
}

CalendarPublisher::CalendarPublisher(QObject* parent)
    : QObject(parent)
{
}

CalendarPublisher::~CalendarPublisher() = default;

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
    m_collection = settings.collection();
    m_state = PublishState();
    m_stateLoaded = false;
    // Two copies of the program on one folder publish one after the other, never together.
    m_lock = std::make_shared<QLockFile>(files.state + QStringLiteral(".lock"));
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        m_report.stop = PublishReport::Stop::Busy;
        // The caller hears of it as of any other run: after start() has returned.
        QTimer::singleShot(0, this, &CalendarPublisher::finishIfIdle);
        return true;
    }
    m_client = std::make_unique<CalDavClient>(m_collection, settings.user, password, m_limits);
    m_client->listing(1, [this](const CalDavClient::Answer& answer) { listed(answer); });
    return true;
}

void CalendarPublisher::listed(const CalDavClient::Answer& answer)
{
    if (answer.problem != CalDavProblem::None) {
        stopWith(PublishReport::Stop::Problem, answer.problem, answer.status, answer.target);
        return;
    }
    m_planning = true;
    Async::run(
        this,
        [files = m_files, collection = m_collection, body = answer.body, now = Clock::now()] {
            Planned planned;
            const DavListing listing = DavListing::parse(body, collection.path(QUrl::FullyDecoded));
            const DavListing::Entry* own = listing.collection();
            planned.complete = listing.complete;
            planned.calendar = own && own->calendar;
            if (!planned.complete || !planned.calendar)
                return planned;
            const QString archive = ArchiveIdentity::id(files.settings());
            if (archive.isEmpty()) {
                planned.identity = false;
                return planned;
            }
            planned.state = PublishState::load(collection, files.state);
            if (planned.state.archive != archive) {
                // A state of the time before identifiers names its objects in the old form,
                // moved by this run; one of another archive is none of this one's.
                if (!planned.state.archive.isEmpty()) {
                    planned.state.objects.clear();
                    planned.state.oldNames.clear();
                }
                planned.state.archive = archive;
            }
            planned.plan = PublishPlan::make(files.archive, planned.state, listing.entries, now);
            return planned;
        },
        [this](Planned planned) { this->planned(std::move(planned)); });
}

void CalendarPublisher::planned(Planned planned)
{
    m_planning = false;
    if (!planned.complete) {
        stopWith(PublishReport::Stop::Problem, CalDavProblem::BadListing);
        return;
    }
    if (!planned.calendar) {
        stopWith(PublishReport::Stop::Problem, CalDavProblem::NotCalendar);
        return;
    }
    if (!planned.identity) {
        stopWith(PublishReport::Stop::NoIdentity);
        return;
    }
    m_state = std::move(planned.state);
    m_stateLoaded = true;
    m_plan = std::move(planned.plan);
    if (!m_plan.archiveRead) {
        stopWith(PublishReport::Stop::NoArchive);
        return;
    }
    for (const qint64 card : std::as_const(m_plan.forgotten))
        m_state.objects.remove(card);
    for (const qint64 card : std::as_const(m_plan.forgottenOldNames))
        m_state.oldNames.remove(card);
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
    ++m_inFlight;
    auto done = [this, index, unconditional](const CalDavClient::Answer& answer) {
        stepDone(answer, index, unconditional);
    };
    if (step.kind == PublishPlan::Kind::Remove)
        m_client->remove(step.uid, condition, done);
    else
        m_client->put(step.uid, step.object, condition, done);
}

void CalendarPublisher::stepDone(const CalDavClient::Answer& answer, qsizetype index, bool retried)
{
    --m_inFlight;
    PublishPlan::Step& step = m_plan.steps[index];
    const bool remove = step.kind == PublishPlan::Kind::Remove;
    if (answer.status == 412 && !retried && m_report.stop == PublishReport::Stop::None) {
        // The object changed on the server (or appeared there) since the list was read: the
        // card still wins.
        if (!remove)
            step.kind = PublishPlan::Kind::Overwrite;
        send(index, true);
        return;
    }
    switch (answer.problem) {
    case CalDavProblem::None:
        break;
    case CalDavProblem::Server:
        if (remove && answer.status == 404)
            break; // already gone
        [[fallthrough]];
    case CalDavProblem::Redirected:
    case CalDavProblem::Refused:
        // This object only, and never followed elsewhere; the others go on.
        ++m_report.failed;
        emit progress(++m_done, int(m_plan.steps.size()));
        sendMore();
        return;
    default:
        stopWith(PublishReport::Stop::Problem, answer.problem, answer.status, answer.target);
        return;
    }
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
        ++(step.oldName ? m_report.moved : m_report.removed);
        break;
    }
    if (remove && step.oldName)
        m_state.oldNames.remove(step.card);
    else if (remove)
        m_state.objects.remove(step.card);
    else
        m_state.objects.insert(step.card, {answer.etag, step.digest});
    step.object.clear();
    emit progress(++m_done, int(m_plan.steps.size()));
    sendMore();
}

void CalendarPublisher::stopWith(PublishReport::Stop stop, CalDavProblem problem, int status,
                                 const QUrl& target)
{
    if (m_report.stop == PublishReport::Stop::None) {
        m_report.stop = stop;
        m_report.problem = problem;
        m_report.httpStatus = status;
        m_report.target = target;
    }
    finishIfIdle();
}

void CalendarPublisher::finishIfIdle()
{
    if (!m_running || m_saving || m_inFlight > 0 || m_planning)
        return;
    const bool allSent =
        m_next >= m_plan.steps.size() || m_report.stop != PublishReport::Stop::None;
    if (!allSent)
        return;
    // Let the last replies go before the client that made them.
    if (m_client)
        m_client.release()->deleteLater();
    if (!m_lock) {
        saved();
        return;
    }
    // The state is written on a worker, under the lock, which goes with the work.
    m_saving = true;
    Async::run(
        this,
        [state = std::move(m_state), loaded = m_stateLoaded, collection = m_collection,
         path = m_files.state, pending = !m_report.complete(), lock = std::move(m_lock)]() mutable {
            bool write = true;
            if (!loaded) {
                // A run stopped before its plan still marks the calendar as not up to date,
                // and keeps what was sent as it was.
                state = PublishState::load(collection, path);
                write = state.pending != pending || !QFile::exists(path);
            }
            if (write) {
                state.pending = pending;
                state.save(path);
            }
            // Free before the run is heard to end, so the next run finds the lock free.
            lock.reset();
        },
        [this] { saved(); });
    m_state = PublishState();
}

void CalendarPublisher::saved()
{
    m_saving = false;
    m_running = false;
    emit finished(m_report);
}
