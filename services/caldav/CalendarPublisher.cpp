#include "services/caldav/CalendarPublisher.h"

#include "core/archive/ArchiveFile.h"
#include "core/base/Async.h"
#include "core/base/Clock.h"
#include "services/calendar/ArchiveIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <tuple>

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

QString CalendarPublisher::Files::links() const
{
    return beside(CardLinks::fileName());
}

CalendarPublisher::CalendarPublisher(QObject* parent)
    : QObject(parent)
{
}

CalendarPublisher::~CalendarPublisher() = default;

bool CalendarPublisher::start(const CalendarSettings& settings, const QString& password,
                              const Files& files, const SyncPlan::Choices& choices)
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
    m_bothWays = settings.bothWays();
    m_report.bothWays = m_bothWays;
    m_choices = choices;
    m_links = CardLinks();
    m_linkChanges.clear();
    m_newToken.clear();
    m_wanted = SyncPlan::Wanted();
    m_fetchedBodies.clear();
    m_nextFetch = 0;
    m_fetching = 0;
    m_askAgain.clear();
    m_leftOut = 0;
    m_sends.clear();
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
    if (!m_bothWays) {
        m_client->listing(1, [this](const CalDavClient::Answer& answer) { listed(answer); });
        return true;
    }
    m_planning = true;
    Async::run(
        this,
        [files = m_files, collection = m_collection] {
            Loaded loaded;
            loaded.archive = ArchiveIdentity::id(files.settings());
            if (loaded.archive.isEmpty())
                return loaded;
            loaded.state = PublishState::load(collection, files.state);
            loaded.state.adopt(loaded.archive);
            const std::optional<CardLinks> links =
                CardLinks::loadAfter(files.archive, files.links());
            if (links)
                loaded.links = *links;
            else
                loaded.linksRead = false;
            return loaded;
        },
        [this](Loaded loaded) { this->loaded(std::move(loaded)); });
    return true;
}

void CalendarPublisher::loaded(Loaded loaded)
{
    m_planning = false;
    if (loaded.archive.isEmpty()) {
        stopWith(PublishReport::Stop::NoIdentity);
        return;
    }
    if (!loaded.linksRead) {
        stopWith(PublishReport::Stop::LinksUnreadable);
        return;
    }
    m_state = std::move(loaded.state);
    m_stateLoaded = true;
    m_links = std::move(loaded.links);
    askChanges(m_state.syncToken);
}

void CalendarPublisher::askChanges(const QString& token)
{
    m_client->changesSince(
        token, [this, fromToken = !token.isEmpty()](const CalDavClient::Answer& answer) {
            changesAnswered(answer, fromToken);
        });
}

void CalendarPublisher::changesAnswered(const CalDavClient::Answer& answer, bool fromToken)
{
    const bool refused =
        answer.problem == CalDavProblem::Server || answer.problem == CalDavProblem::NotCalendar;
    if (refused && fromToken) {
        // A token the server no longer knows: all its members, once.
        askChanges(QString());
        return;
    }
    if (refused) {
        // No sync-collection here: the listing with the tags of every member.
        m_client->listing(1, [this](const CalDavClient::Answer& listing) {
            if (listing.problem != CalDavProblem::None) {
                stopWith(PublishReport::Stop::Problem, listing.problem, listing.status,
                         listing.target);
                return;
            }
            changesAnswered(listing, false);
        });
        return;
    }
    if (answer.problem != CalDavProblem::None) {
        stopWith(PublishReport::Stop::Problem, answer.problem, answer.status, answer.target);
        return;
    }
    m_planning = true;
    Async::run(
        this,
        [body = answer.body, collection = m_collection, fromToken, state = m_state, links = m_links,
         archive = m_files.archive, choices = m_choices, today = Clock::today()] {
            DavListing listing = DavListing::parse(body, collection.path(QUrl::FullyDecoded));
            SyncPlan::Wanted wanted;
            if (listing.complete)
                wanted = SyncPlan::wanted(listing.entries, fromToken, state, links, archive,
                                          choices, today);
            return std::make_tuple(std::move(wanted), listing.complete, listing.syncToken);
        },
        [this](std::tuple<SyncPlan::Wanted, bool, QString> made) {
            wantedMade(std::move(std::get<0>(made)), std::get<1>(made),
                       std::move(std::get<2>(made)));
        });
}

void CalendarPublisher::wantedMade(SyncPlan::Wanted wanted, bool complete, QString token)
{
    m_planning = false;
    if (!complete) {
        stopWith(PublishReport::Stop::Problem, CalDavProblem::BadListing);
        return;
    }
    if (!wanted.archiveRead || !QFile::exists(m_files.archive)) {
        stopWith(PublishReport::Stop::NoArchive);
        return;
    }
    m_wanted = std::move(wanted);
    m_newToken = std::move(token);
    fetchMore();
}

void CalendarPublisher::fetchMore()
{
    while (m_report.stop == PublishReport::Stop::None && m_fetching < FetchesInFlight &&
           (!m_askAgain.isEmpty() || m_nextFetch < m_wanted.fetch.size())) {
        QStringList batch;
        if (!m_askAgain.isEmpty()) {
            batch = m_askAgain.takeFirst();
        } else {
            batch = m_wanted.fetch.mid(m_nextFetch, FetchedAtOnce);
            m_nextFetch += batch.size();
        }
        ++m_fetching;
        m_client->objects(batch, [this, batch](const CalDavClient::Answer& answer) {
            fetchedBatch(answer, batch);
        });
    }
    if (m_report.stop != PublishReport::Stop::None) {
        finishIfIdle();
        return;
    }
    if (m_fetching > 0 || !m_askAgain.isEmpty() || m_nextFetch < m_wanted.fetch.size())
        return;
    // Everything is at hand: the answers read, the cards written, the changes worked out, the
    // plan made.
    m_planning = true;
    Async::run(
        this,
        [files = m_files, state = m_state, links = m_links, bodies = std::move(m_fetchedBodies),
         wanted = m_wanted, choices = m_choices, now = Clock::now(), today = Clock::today(),
         collectionPath = m_collection.path(QUrl::FullyDecoded)]() mutable {
            Synced synced;
            QList<SyncPlan::Fetched> fetched;
            for (const QByteArray& body : bodies) {
                const DavListing listing = DavListing::parse(body, collectionPath);
                if (!listing.complete)
                    return synced; // nothing written
                for (const DavListing::Entry& entry : listing.entries) {
                    if (entry.name.isEmpty())
                        continue;
                    if (entry.status == 404)
                        wanted.gone.append(entry.name);
                    else if (!entry.calendarData.isEmpty())
                        fetched.append({entry.name, entry.etag, entry.calendarData});
                }
            }
            // An object the changes left out and the server says is gone is no longer there.
            const QSet<QString> gone(wanted.gone.begin(), wanted.gone.end());
            wanted.listing.removeIf(
                [&](const DavListing::Entry& entry) { return gone.contains(entry.name); });
            synced.planned.complete = true;
            synced.planned.calendar = true;
            synced.outcome = SyncPlan::reconcile(files.archive, files.links(), std::move(state),
                                                 std::move(links), std::move(fetched), wanted.gone,
                                                 choices, today, now);
            if (!synced.outcome.archiveWritten)
                return synced;
            synced.planned.plan = PublishPlan::make(
                files.archive, synced.outcome.state, wanted.listing, now,
                SyncPlan::linkedCards(synced.outcome.links, synced.outcome.state));
            return synced;
        },
        [this](Synced synced) { this->synced(std::move(synced)); });
    m_fetchedBodies.clear();
}

void CalendarPublisher::fetchedBatch(const CalDavClient::Answer& answer, const QStringList& batch)
{
    --m_fetching;
    if (answer.problem == CalDavProblem::TooLarge) {
        // One object may be larger than the program reads: asked for in halves, down to that
        // one alone, which is left out; the others are taken in all the same.
        if (batch.size() > 1) {
            m_askAgain.append(batch.mid(0, batch.size() / 2));
            m_askAgain.append(batch.mid(batch.size() / 2));
        } else {
            ++m_leftOut;
        }
        fetchMore();
        return;
    }
    if (answer.problem != CalDavProblem::None) {
        stopWith(PublishReport::Stop::Problem, answer.problem, answer.status, answer.target);
        return;
    }
    m_fetchedBodies.append(answer.body);
    fetchMore();
}

void CalendarPublisher::synced(Synced synced)
{
    m_planning = false;
    if (!synced.planned.complete) {
        stopWith(PublishReport::Stop::Problem, CalDavProblem::BadListing);
        return;
    }
    if (!synced.outcome.unreadableLinks.isEmpty()) {
        stopWith(PublishReport::Stop::LinksUnreadable);
        return;
    }
    if (!synced.outcome.archiveWritten) {
        stopWith(synced.outcome.noRoom ? PublishReport::Stop::NoRoom
                                       : PublishReport::Stop::NoArchive);
        return;
    }
    m_state = std::move(synced.outcome.state);
    m_links = std::move(synced.outcome.links);
    // What came in is written: the next run asks from here (or for everything again, where the
    // server gave no token); with an object left out, from where this run asked, so as to ask
    // for it again.
    m_report.failed += m_leftOut;
    if (m_leftOut == 0) {
        m_state.syncToken = m_newToken;
        for (PublishState::Sent& sent : m_state.objects)
            sent.fresh = false; // the new token has them
    }
    m_report.taken = synced.outcome.taken;
    m_report.cut = synced.outcome.cut;
    m_report.lost = synced.outcome.lost;
    m_report.bounded = synced.outcome.bounded;
    m_sends = std::move(synced.outcome.sends);
    for (qsizetype i = 0; i < m_sends.size(); ++i) {
        const SyncPlan::Send& send = m_sends[i];
        PublishPlan::Step step{send.object.isEmpty() ? PublishPlan::Kind::Remove
                                                     : PublishPlan::Kind::Update,
                               0,
                               send.file,
                               send.object,
                               {},
                               send.etag};
        step.back = int(i);
        synced.planned.plan.steps.append(std::move(step));
    }
    planned(std::move(synced.planned));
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
            planned.state.adopt(archive);
            // Cards that came from someone else's objects while the run went both ways stay
            // theirs: never published a second time as the archive's own, nor all of them
            // because the links do not read.
            const std::optional<CardLinks> links =
                CardLinks::loadAfter(files.archive, files.links());
            if (!links) {
                planned.linksRead = false;
                return planned;
            }
            planned.plan = PublishPlan::make(files.archive, planned.state, listing.entries, now,
                                             SyncPlan::linkedCards(*links, planned.state));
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
    if (!planned.linksRead) {
        stopWith(PublishReport::Stop::LinksUnreadable);
        return;
    }
    if (!m_bothWays) {
        m_state = std::move(planned.state);
        m_stateLoaded = true;
        // What this run sends is in no list of changes since the token: the next run both ways
        // asks for everything.
        m_state.syncToken.clear();
    }
    m_plan = std::move(planned.plan);
    if (!m_plan.archiveRead) {
        stopWith(PublishReport::Stop::NoArchive);
        return;
    }
    // A card no calendar can hold is named once, at the first run that leaves it out.
    if (m_stateLoaded) {
        for (const qint64 card : std::as_const(m_plan.beyondTheCalendar)) {
            if (!m_state.beyondTheCalendar.contains(card))
                m_report.beyondTheCalendar.append(card);
        }
        m_state.beyondTheCalendar = m_plan.beyondTheCalendar;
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
    if (step.back >= 0) {
        // Someone else's object changes only from the version the change was made on.
        if (!step.etag.isEmpty())
            condition = {CalDavClient::Condition::IfMatch, step.etag};
        ++m_inFlight;
        auto done = [this, index](const CalDavClient::Answer& answer) {
            stepDone(answer, index, true);
        };
        if (step.kind == PublishPlan::Kind::Remove)
            m_client->removeFile(step.uid, condition, done);
        else
            m_client->putFile(step.uid, step.object, condition, done);
        return;
    }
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
    if (step.back >= 0 && answer.status == 412) {
        // Changed there meanwhile: the next run sees it and decides again.
        ++m_report.failed;
        emit progress(++m_done, int(m_plan.steps.size()));
        sendMore();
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
    if (step.back >= 0) {
        const SyncPlan::Send& send = m_sends[step.back];
        for (const auto& [key, link] : send.relink)
            m_linkChanges.append({key, link});
        for (const OccurrenceKey& key : send.unlink)
            m_linkChanges.append({key, std::nullopt});
        if (remove) {
            m_state.foreign.remove(send.file);
        } else {
            // The same object, a series or not as it was taken in.
            PublishState::Foreign& object = m_state.foreign[send.file];
            object.etag = answer.etag;
            object.uid = send.uid;
        }
        ++m_report.sentBack;
        step.object.clear();
        emit progress(++m_done, int(m_plan.steps.size()));
        sendMore();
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
        m_state.objects.insert(step.card, {answer.etag, step.digest,
                                           step.kind == PublishPlan::Kind::Create ||
                                               m_state.objects.value(step.card).fresh});
    step.object.clear();
    emit progress(++m_done, int(m_plan.steps.size()));
    sendMore();
}

void CalendarPublisher::stopWith(PublishReport::Stop stop, CalDavProblem problem, int status,
                                 const QUrl& target)
{
    if (m_report.stop == PublishReport::Stop::None) {
        m_report.stop = stop;
        if (stop == PublishReport::Stop::LinksUnreadable)
            m_report.links = m_files.links();
        m_report.problem = problem;
        m_report.httpStatus = status;
        m_report.target = target;
    }
    finishIfIdle();
}

void CalendarPublisher::finishIfIdle()
{
    if (!m_running || m_saving || m_inFlight > 0 || m_fetching > 0 || m_planning)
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
    if (m_stateLoaded && m_bothWays) {
        m_report.conflicts = m_state.conflicts;
        m_report.conflictsKnown = true;
    }
    // The state is written on a worker, under the lock, which goes with the work.
    m_saving = true;
    Async::run(
        this,
        [state = std::move(m_state), loaded = m_stateLoaded, collection = m_collection,
         path = m_files.state, pending = !m_report.complete(), lock = std::move(m_lock),
         linkChanges = std::move(m_linkChanges), files = m_files]() mutable {
            // What was sent back is linked anew, on the links as they are now; where that fails,
            // the next run finds the same change on both sides and links it then.
            if (!linkChanges.isEmpty()) {
                try {
                    CardLinks::write(files.archive, files.links(), linkChanges);
                } catch (const CardLinks::Unreadable&) {
                } catch (const ArchiveAccessError&) {
                }
            }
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
    m_links = CardLinks();
    m_linkChanges.clear();
}

void CalendarPublisher::saved()
{
    m_saving = false;
    m_running = false;
    emit finished(m_report);
}
