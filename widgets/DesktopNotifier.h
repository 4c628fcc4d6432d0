#pragma once

#include <QObject>
#include <QString>

// A notice on the desktop, through the freedesktop notification service on the session bus.
// Without a bus or a service nothing happens and nothing is reported. Each notice replaces the
// previous one still on show.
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
    bool m_listening = false;
    uint m_shown = 0; // the notice on show, 0 for none
};
