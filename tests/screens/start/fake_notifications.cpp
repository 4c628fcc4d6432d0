// A notification service for the tests, on the session bus it finds: it owns the freedesktop
// name, answers Notify with a fresh number and writes each notice to its output as one line of
// JSON. Its own method Click(id) emits ActionInvoked(id, "default"), as a click on the notice
// would. It writes "ready" once it owns the name. With --markup it says it reads markup in the
// body, as many desktops' services do.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class FakeNotifications final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    bool markup = false;

public slots:
    QStringList GetCapabilities()
    {
        QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
        if (markup)
            capabilities.append(QStringLiteral("body-markup"));
        return capabilities;
    }

    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout)
    {
        Q_UNUSED(appIcon);
        Q_UNUSED(hints);
        const uint id = replacesId != 0 ? replacesId : ++m_last;
        const QJsonObject notice{{QStringLiteral("id"), qint64(id)},
                                 {QStringLiteral("app"), appName},
                                 {QStringLiteral("replaces"), qint64(replacesId)},
                                 {QStringLiteral("summary"), summary},
                                 {QStringLiteral("body"), body},
                                 {QStringLiteral("actions"), QJsonArray::fromStringList(actions)},
                                 {QStringLiteral("timeout"), expireTimeout}};
        std::printf("%s\n", QJsonDocument(notice).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return id;
    }

    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }

    void Click(uint id) { emit ActionInvoked(id, QStringLiteral("default")); }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    uint m_last = 0;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeNotifications service;
    service.markup = app.arguments().contains(QStringLiteral("--markup"));
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_notifications.moc"
