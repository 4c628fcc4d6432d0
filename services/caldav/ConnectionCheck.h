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

    // Answers through finished(), also when the address is unusable.
    void start(const CalendarSettings& settings, const QString& password);
    bool running() const { return m_client != nullptr; }

    static QString text(CalDavProblem problem, int httpStatus = 0);
    static QString invalidAddressText();
    // Added to the answer when the password would cross the network unencrypted.
    static QString plainTextWarning();

signals:
    void finished(CalDavProblem problem, const QString& text);

private:
    std::unique_ptr<CalDavClient> m_client;
};
