#include "services/caldav/CalendarPublishing.h"

#include "core/base/Async.h"

#include <QPointer>

CalendarPublishing::CalendarPublishing(PasswordStore& passwords,
                                       const CalendarPublisher::Files& files,
                                       const QString& settingsPath, QObject* parent)
    : QObject(parent)
    , m_passwords(passwords)
    , m_files(files)
    , m_settingsPath(settingsPath)
    , m_settings(CalendarSettings::load(settingsPath))
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(GatherMs);
    connect(&m_gather, &QTimer::timeout, this, &CalendarPublishing::run);
    // Counted from the end of the run that did not finish, never running beside a run.
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CalendarPublishing::runWhenAutomatic);
    connect(&m_publisher, &CalendarPublisher::progress, this, &CalendarPublishing::progress);
    connect(&m_publisher, &CalendarPublisher::finished, this, &CalendarPublishing::runFinished);
    if (m_settings.configured() && m_settings.bothWays()) {
        Async::run(
            this,
            [path = m_files.state, collection = m_settings.collection()] {
                return PublishState::load(collection, path).conflicts;
            },
            [this](QList<PublishState::Conflict> conflicts) {
                // A run that ended meanwhile knows better.
                if (m_conflictsRead)
                    return;
                m_conflicts = std::move(conflicts);
                emit conflictsChanged();
            });
    }
}

void CalendarPublishing::choose(const OccurrenceKey& key, SyncPlan::Choice choice)
{
    m_choices.insert(key, choice);
    m_conflicts.removeIf([&](const PublishState::Conflict& c) { return c.key == key; });
    emit conflictsChanged();
    publishNow();
}

void CalendarPublishing::setSettings(const CalendarSettings& settings, const QString& password)
{
    if (!(settings == m_settings))
        m_askedForPassword = false;
    m_settings = settings;
    m_settings.save(m_settingsPath);
    m_password = password;
    told(settings);
    m_passwords.write(settings.account(), password,
                      [self = QPointer(this)](const PasswordStore::Answer& answer) {
                          if (self)
                              emit self->keyringAnswered(answer.outcome);
                      });
    if (m_settings.autoPublish)
        runWhenAutomatic();
    else
        m_retry.stop();
}

void CalendarPublishing::setSessionPassword(const QString& password)
{
    m_password = password;
}

void CalendarPublishing::told(const CalendarSettings& settings)
{
    if (settings.sendsPasswordInClear())
        m_toldInClear = settings.address;
}

void CalendarPublishing::startUp()
{
    if (!m_settings.configured() || !m_settings.autoPublish)
        return;
    m_gather.start();
}

void CalendarPublishing::archiveChanged()
{
    runWhenAutomatic();
}

void CalendarPublishing::runWhenAutomatic()
{
    if (m_settings.configured() && m_settings.autoPublish)
        m_gather.start();
}

void CalendarPublishing::publishNow()
{
    m_gather.stop();
    run();
}

void CalendarPublishing::publishOnce(const CalendarSettings& settings, const QString& password)
{
    told(settings);
    if (m_publisher.running() || m_readingPassword) {
        m_once = Once{settings, password};
        return;
    }
    runWith(settings, password, true);
}

void CalendarPublishing::run()
{
    if (!m_settings.configured())
        return;
    if (m_publisher.running() || m_readingPassword) {
        m_again = true;
        return;
    }
    m_retry.stop();
    if (m_password) {
        runWith(m_settings, *m_password, false);
        return;
    }
    m_readingPassword = true;
    // The keyring may answer after this object is gone.
    m_passwords.read(m_settings.account(), [self = QPointer(this)](const PasswordStore::Answer& a) {
        if (self)
            self->passwordRead(a);
    });
}

void CalendarPublishing::passwordRead(const PasswordStore::Answer& answer)
{
    m_readingPassword = false;
    if (answer.outcome == PasswordStore::Outcome::Done) {
        m_password = answer.password;
        runWith(m_settings, answer.password, false);
        return;
    }
    PublishReport report;
    report.stop = PublishReport::Stop::NoPassword;
    runFinished(report);
    if (!m_askedForPassword) {
        m_askedForPassword = true;
        emit passwordNeeded();
    }
}

void CalendarPublishing::runWith(const CalendarSettings& settings, const QString& password,
                                 bool once)
{
    m_retry.stop();
    if (!once)
        m_again = false;
    m_runningOnce = once;
    if (settings.sendsPasswordInClear() && m_toldInClear != settings.address) {
        m_toldInClear = settings.address;
        emit passwordInClear();
    }
    emit started();
    m_publisher.start(settings, password, m_files, m_choices);
}

void CalendarPublishing::runFinished(const PublishReport& report)
{
    const bool once = m_runningOnce;
    m_runningOnce = false;
    if (!once && report.problem == CalDavProblem::Credentials)
        m_password.reset(); // read again, or asked again, next time
    if (report.conflictsKnown) {
        m_conflictsRead = true;
        if (report.complete())
            m_choices.clear(); // carried out
        m_conflicts = report.conflicts;
        for (auto it = m_choices.constBegin(); it != m_choices.constEnd(); ++it)
            m_conflicts.removeIf(
                [&](const PublishState::Conflict& c) { return c.key == it.key(); });
        emit conflictsChanged();
    }
    if (!once && m_settings.autoPublish) {
        setUpToDate(report.complete());
        // Both ways, the calendar's own changes are asked for every few minutes too.
        if (!report.complete() || m_settings.bothWays())
            m_retry.start();
    }
    emit finished(report);
    if (once)
        emit onceFinished(report);
    if (m_once) {
        const Once next = *m_once;
        m_once.reset();
        runWith(next.settings, next.password, true);
    } else if (m_again) {
        m_again = false;
        m_gather.start();
    }
}

void CalendarPublishing::setUpToDate(bool upToDate)
{
    if (upToDate == m_upToDate)
        return;
    m_upToDate = upToDate;
    emit upToDateChanged(upToDate);
}
