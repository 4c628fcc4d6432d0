#pragma once

#include "services/caldav/CalendarPublisher.h"
#include "services/caldav/CalendarSettings.h"
#include "services/caldav/PasswordStore.h"

#include <QObject>
#include <QTimer>

#include <optional>

// The program's publishing to its calendar in the network. With "Pubblica automaticamente"
// on, it publishes at start-up and after each change of the archive, in the background; a run
// that could not finish is tried again at the next change, the next start or a few minutes
// after it ended; both ways, a few minutes after every run, for the calendar's changes.
// "Sincronizza ora" runs on request, tick or no tick. One run at a time: what
// asks for a run meanwhile is done by one more run after it.
//
// Both ways, the conflicts of the last run are at hand for the windows (read from the state at
// start-up, off the GUI thread), and a choice the user makes for one is carried out by the next
// run, started at once.
//
// The password comes from the desktop's keyring; where there is none, whoever listens to
// passwordNeeded() asks the user once and hands it over with setSessionPassword(), and it is
// kept in memory for this run only.
class CalendarPublishing final : public QObject
{
    Q_OBJECT

public:
    static constexpr int RetryMs = 5 * 60 * 1000;
    // Changes close together (a burst of saves) are published by one run.
    static constexpr int GatherMs = 300;

    explicit CalendarPublishing(
        PasswordStore& passwords,
        const CalendarPublisher::Files& files = CalendarPublisher::defaultFiles(),
        const QString& settingsPath = CalendarSettings::defaultPath(), QObject* parent = nullptr);

    // For tests: a shorter wait before a run is tried again, and shorter requests.
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }
    void setLimits(const CalDavClient::Limits& limits) { m_publisher.setLimits(limits); }

    CalendarSettings settings() const { return m_settings; }
    // Writes the settings file and hands the password to the keyring; keyringAnswered() tells
    // where the password went. The caller has told the user if the password would cross the
    // network unencrypted.
    void setSettings(const CalendarSettings& settings, const QString& password);
    void setSessionPassword(const QString& password);
    // The password at hand for this run (typed in, or read from the keyring), if any.
    std::optional<QString> sessionPassword() const { return m_password; }
    PasswordStore& passwords() { return m_passwords; }

    // With the tick on: the state of the last run and what the start screen says.
    bool upToDate() const { return m_upToDate; }
    // Both ways: the appointments changed here and in the calendar, not yet settled.
    QList<PublishState::Conflict> conflicts() const { return m_conflicts; }
    // The user's choice for one of them, carried out by a run started at once.
    void choose(const OccurrenceKey& key, SyncPlan::Choice choice);
    bool running() const { return m_publisher.running(); }
    // A run is asked for and not yet begun: one follows the present one, or the keyring is
    // being asked for the password.
    bool runWaiting() const
    {
        return m_again || m_once || m_gather.isActive() || m_readingPassword;
    }

    void startUp();
    void archiveChanged();
    void publishNow();
    // One run with these settings and password, which are kept nowhere; its report comes
    // through onceFinished() too. The caller has told the user of an unencrypted address.
    void publishOnce(const CalendarSettings& settings, const QString& password);

signals:
    void upToDateChanged(bool upToDate);
    void conflictsChanged();
    // A run begins, whoever asked for it.
    void started();
    void progress(int done, int total);
    void finished(const PublishReport& report);
    void onceFinished(const PublishReport& report);
    void passwordNeeded();
    void keyringAnswered(PasswordStore::Outcome outcome);
    // Before the first run to an address that would carry the password unencrypted to another
    // machine, unless the user was told already.
    void passwordInClear();

private:
    struct Once
    {
        CalendarSettings settings;
        QString password;
    };

    void runWhenAutomatic();
    void run();
    void passwordRead(const PasswordStore::Answer& answer);
    void runWith(const CalendarSettings& settings, const QString& password, bool once);
    void runFinished(const PublishReport& report);
    void setUpToDate(bool upToDate);
    void told(const CalendarSettings& settings);

    PasswordStore& m_passwords;
    CalendarPublisher::Files m_files;
    QString m_settingsPath;
    CalendarSettings m_settings;
    std::optional<QString> m_password;
    bool m_askedForPassword = false;
    bool m_readingPassword = false;
    bool m_upToDate = true;
    bool m_again = false;       // a change came during a run
    std::optional<Once> m_once; // "Sincronizza ora" came during a run
    bool m_runningOnce = false;
    QUrl m_toldInClear; // the unencrypted address the user was told of
    QList<PublishState::Conflict> m_conflicts;
    SyncPlan::Choices m_choices;  // for the next run
    bool m_conflictsRead = false; // a run has told them
    CalendarPublisher m_publisher;
    QTimer m_gather;
    QTimer m_retry;
};
