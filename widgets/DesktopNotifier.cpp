#include "widgets/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notice itself invokes.
const QString DefaultAction = QStringLiteral("default");

} // namespace

DesktopNotifier::DesktopNotifier(QObject* parent)
    : QObject(parent)
{
}

void DesktopNotifier::notify(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!m_listening) {
        bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onNotificationClosed(uint, uint)));
        m_listening = true;
    }
    if (m_markup) {
        send(summary, body, *m_markup);
        return;
    }
    // A service that reads markup in the body would read a card's "<a href=…>" as a link: what
    // it reads is asked once, and the text is escaped for such a service.
    m_waiting = {summary, body};
    if (m_asking)
        return;
    m_asking = true;
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                m_asking = false;
                const QDBusPendingReply<QStringList> reply = *finished;
                // Where the answer does not come, escaping is the side that shows no link; the
                // question is asked again with the next notice.
                const bool markup =
                    reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
                if (!reply.isError())
                    m_markup = markup;
                if (m_waiting) {
                    const auto notice = *std::exchange(m_waiting, std::nullopt);
                    send(notice.first, notice.second, markup);
                }
            });
}

void DesktopNotifier::send(const QString& summary, const QString& body, bool markup)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    call << QStringLiteral("Orbelia") << m_shown << QString() << summary
         << (markup ? body.toHtmlEscaped() : body)
         << QStringList{DefaultAction, QStringLiteral("Apri Orbelia")} << QVariantMap()
         << qint32(-1);
    // Asynchronous: a service that is slow or absent never holds up the window.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                if (!reply.isError())
                    m_shown = reply.value();
                finished->deleteLater();
            });
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action)
{
    if (id != 0 && id == m_shown && action == DefaultAction)
        emit activated();
}

void DesktopNotifier::onNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    if (id == m_shown)
        m_shown = 0;
}
