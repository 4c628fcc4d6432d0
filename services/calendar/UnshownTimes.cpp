#include "services/calendar/UnshownTimes.h"

#include "core/text/Counted.h"
#include "services/calendar/EventTime.h"

#include <QDateTime>
#include <QStringList>

namespace {

constexpr qint64 Day = 86400;

// The zone the start is written in, when this machine's clock shows another hour than the
// zone's at that moment.
QString otherZone(icalcomponent* event, const icaltimetype& start)
{
    if (start.is_date || !start.zone || icaltime_is_utc(start))
        return {};
    icaltimetype there = start;
    int daylight = 0;
    const int offset =
        icaltimezone_get_utc_offset(const_cast<icaltimezone*>(start.zone), &there, &daylight);
    const QDateTime here = QDateTime::fromSecsSinceEpoch(EventTime::instantOf(start));
    if (here.offsetFromUtc() == offset)
        return {};
    // As the event names it: libical's own zones carry a prefix of theirs.
    for (const icalproperty_kind kind : {ICAL_DTSTART_PROPERTY, ICAL_RECURRENCEID_PROPERTY}) {
        icalproperty* p = icalcomponent_get_first_property(event, kind);
        icalparameter* tzid =
            p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
        if (tzid && icalparameter_get_tzid(tzid))
            return QString::fromUtf8(icalparameter_get_tzid(tzid));
    }
    return QString::fromUtf8(icaltimezone_get_tzid(const_cast<icaltimezone*>(start.zone)));
}

// "2 giorni, 3 ore e 30 minuti".
QString lengthText(qint64 seconds)
{
    const std::pair<qint64, Counted::Noun> parts[] = {
        {seconds / Day,
         {QStringLiteral("giorno"), QStringLiteral("giorni"), Counted::Gender::Masculine}},
        {seconds % Day / 3600,
         {QStringLiteral("ora"), QStringLiteral("ore"), Counted::Gender::Feminine}},
        {seconds % 3600 / 60,
         {QStringLiteral("minuto"), QStringLiteral("minuti"), Counted::Gender::Masculine}}};
    QStringList said;
    for (const auto& [count, noun] : parts) {
        if (count > 0)
            said << Counted::digits(count, noun);
    }
    const QString last = said.takeLast();
    return said.isEmpty() ? last : said.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

} // namespace

QString UnshownTimes::of(icalcomponent* event, const icaltimetype& start)
{
    QStringList told;
    const QString zone = otherZone(event, start);
    if (!zone.isEmpty())
        told << QStringLiteral("Fuso orario dell'evento: ") + zone;
    const qint64 length = icaldurationtype_as_int(icalcomponent_get_duration(event));
    if (length > Day)
        told << QStringLiteral("Durata: ") + lengthText(length);
    return told.join(QStringLiteral(". "));
}
