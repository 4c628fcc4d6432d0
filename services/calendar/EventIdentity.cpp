#include "services/calendar/EventIdentity.h"

#include "services/calendar/IcalHandle.h"

#include <QCryptographicHash>

QString EventIdentity::uidOf(icalcomponent* event)
{
    const char* uid = icalcomponent_get_uid(event);
    if (uid && *uid)
        return QString::fromUtf8(uid);
    Ical::Component content(icalcomponent_new_clone(event));
    while (icalproperty* stamp =
               icalcomponent_get_first_property(content.get(), ICAL_DTSTAMP_PROPERTY)) {
        icalcomponent_remove_property(content.get(), stamp);
        icalproperty_free(stamp);
    }
    const QByteArray digest =
        QCryptographicHash::hash(Ical::text(content.get()), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("no-uid-sha256-") + QString::fromLatin1(digest);
}
