#pragma once

#include "services/caldav/CalDavClient.h"
#include "services/caldav/CalendarSettings.h"

#include <QObject>

#include <memory>

// "Prova collegamento": one question to the server, answered in plain Italian: whether the
// server answered, whether it accepted the credentials and whether the address is a calendar.
class ConnectionCheck final : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionCheck(QObject* parent = nullptr);

    // For tests: shorter waits than the program's.
    void setLimits(const CalDavClient::Limits& limits) { m_limits = limits; }

    // Answers through finished(), also when the address is unusable.
    void start(const CalendarSettings& settings, const QString& password);
    bool running() const { return m_running; }

    static QString text(CalDavProblem problem, int httpStatus = 0, const QUrl& target = {});
    static QString invalidAddressText();
    // Said where the password would cross the network unencrypted.
    static QString plainTextWarning();

signals:
    void finished(CalDavProblem problem, const QString& text);

private:
    void answered(const CalDavClient::Answer& answer);
    void done(CalDavProblem problem, const QString& text);

    CalDavClient::Limits m_limits;
    std::unique_ptr<CalDavClient> m_client;
    bool m_plain = false;
    bool m_running = false;
};
