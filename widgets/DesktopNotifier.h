#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

// A notice on the desktop, through the freedesktop notification service on the session bus.
// Without a bus or a service nothing happens and nothing is reported. Each notice replaces the
// previous one still on show. The body is plain text: escaped where the service reads markup.
class DesktopNotifier final : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifier(QObject* parent = nullptr);

    void notify(const QString& summary, const QString& body);

signals:
    // The user clicked one of the notices sent.
    void activated();

private slots:
    // Slots by name: the bus delivers its signals only so.
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    // `markup`: the service reads markup in the body, so the text is escaped.
    void send(const QString& summary, const QString& body, bool markup);

    bool m_listening = false;
    std::optional<bool> m_markup; // the service reads markup in the body; unknown until asked
    bool m_asking = false;
    std::optional<std::pair<QString, QString>> m_waiting; // the last notice before the answer
    uint m_shown = 0;                                     // the notice on show, 0 for none
};
