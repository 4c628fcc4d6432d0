#include "services/caldav/CalendarSettings.h"

#include <QHostAddress>
#include <QSettings>

namespace {
const QString AddressKey = QStringLiteral("Calendario/Indirizzo");
const QString UserKey = QStringLiteral("Calendario/Utente");
const QString AutoKey = QStringLiteral("Calendario/PubblicaAutomaticamente");
const QString DirectionKey = QStringLiteral("Calendario/Direzione");
const QString PublishValue = QStringLiteral("pubblica");
const QString BothValue = QStringLiteral("entrambe");
} // namespace

CalendarSettings CalendarSettings::load(const QString& path)
{
    const QSettings file(path, QSettings::IniFormat);
    CalendarSettings settings;
    settings.address = QUrl(file.value(AddressKey).toString(), QUrl::StrictMode);
    settings.user = file.value(UserKey).toString();
    settings.autoPublish = file.value(AutoKey, false).toBool();
    // Only the one word for both ways turns them on: anything else publishes, as before.
    if (file.value(DirectionKey).toString() == BothValue)
        settings.direction = Direction::Both;
    return settings;
}

bool CalendarSettings::save(const QString& path) const
{
    QSettings file(path, QSettings::IniFormat);
    file.setValue(AddressKey, address.toString());
    file.setValue(UserKey, user);
    file.setValue(AutoKey, autoPublish);
    file.setValue(DirectionKey, bothWays() ? BothValue : PublishValue);
    file.sync();
    return file.status() == QSettings::NoError;
}

QUrl CalendarSettings::collection() const
{
    QUrl url = address;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u'/');
    return url;
}

bool CalendarSettings::configured() const
{
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == u"https" || scheme == u"http") &&
           !address.host().isEmpty();
}

bool CalendarSettings::sendsPasswordInClear() const
{
    const QString host = address.host();
    return configured() && address.scheme() == u"http" && host != u"localhost" &&
           !QHostAddress(host).isLoopback();
}
