#include "services/caldav/CalendarPublishing.h"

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
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CalendarPublishing::runWhenAutomatic);
    connect(&m_publisher, &CalendarPublisher::progress, this, &CalendarPublishing::progress);
    connect(&m_publisher, &CalendarPublisher::finished, this, &CalendarPublishing::runFinished);
}

void CalendarPublishing::setSettings(const CalendarSettings& settings, const QString& password)
{
    if (!(settings == m_settings))
        m_askedForPassword = false;
    m_settings = settings;
    m_settings.save(m_settingsPath);
    m_password = password;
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

void CalendarPublishing::run()
{
    if (!m_settings.configured())
        return;
    if (m_publisher.running() || m_readingPassword) {
        m_again = true;
        return;
    }
    if (m_password) {
        runWith(*m_password);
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
        runWith(answer.password);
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

void CalendarPublishing::runWith(const QString& password)
{
    m_again = false;
    m_publisher.start(m_settings, password, m_files);
}

void CalendarPublishing::runFinished(const PublishReport& report)
{
    if (report.problem == CalDavProblem::Credentials)
        m_password.reset(); // read again, or asked again, next time
    if (m_settings.autoPublish) {
        setUpToDate(report.complete());
        if (report.complete())
            m_retry.stop();
        else if (!m_retry.isActive())
            m_retry.start();
    }
    emit finished(report);
    if (m_again)
        m_gather.start();
    m_again = false;
}

void CalendarPublishing::setUpToDate(bool upToDate)
{
    if (upToDate == m_upToDate)
        return;
    m_upToDate = upToDate;
    emit upToDateChanged(upToDate);
}
