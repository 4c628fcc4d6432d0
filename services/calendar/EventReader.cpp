#include "services/calendar/EventReader.h"

#include "core/card/CardRules.h"
#include "core/text/AmountRule.h"
#include "core/text/ControlCharacters.h"
#include "core/text/Trim.h"
#include "services/calendar/EventAlarms.h"
#include "services/calendar/EventDescription.h"
#include "services/calendar/EventRules.h"
#include "services/calendar/EventTime.h"
#include "services/calendar/MachineZone.h"
#include "services/calendar/OwnProperties.h"
#include "services/calendar/UnshownTimes.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>

namespace {

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// A text as the card holds it, uncut: control characters as blanks, trimmed.
QString plain(const QString& text)
{
    return Trim::text(ControlCharacters::blanked(text));
}

// The program's own properties on the event, by field.
QHash<TScheda::Field, QString> ownTexts(icalcomponent* event)
{
    QHash<TScheda::Field, QString> texts;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (!name)
            continue;
        for (int f = 0; f < TScheda::FieldCount; ++f) {
            const char* own = OwnProperties::nameOf(TScheda::Field(f));
            if (own && qstricmp(name, own) == 0 && !texts.contains(TScheda::Field(f)))
                texts.insert(TScheda::Field(f),
                             plain(OwnProperties::textOf(icalproperty_get_x(p))));
        }
    }
    return texts;
}

QStringList categoriesOf(icalcomponent* event)
{
    // libical gives each of a property's comma-separated values as a property of its own.
    QStringList categories;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_CATEGORIES_PROPERTY)) {
        const QString category = plain(text(icalproperty_get_categories(p)));
        if (!category.isEmpty())
            categories << category;
    }
    return categories;
}

// Whole days before the start of the earliest alarm, rounded up; std::nullopt without alarms.
std::optional<qint64> alarmDays(icalcomponent* event, const icaltimetype& start)
{
    const qint64 length = icaldurationtype_as_int(icalcomponent_get_duration(event));
    std::optional<qint64> most;
    for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        const qint64 seconds = std::max<qint64>(0, EventAlarms::secondsBefore(a, start, length));
        const qint64 days = (seconds + 86399) / 86400;
        most = std::max(most.value_or(0), days);
    }
    return most;
}

// The start's fields: what the event's start shows on this machine's clock, or the card's own
// texts of them when they still give that start. A card's time the clock skips (02:30 on the
// night the clock goes from 02:00 to 03:00) is published as it stands and shows as the hour
// after: the event still starts when the card does.
void setStart(TScheda& card, const QHash<TScheda::Field, QString>& own,
              const EventRules::LocalStart& start)
{
    EventRules::setStart(card, start);
    TScheda written = card;
    bool any = false;
    for (const TScheda::Field f :
         {TScheda::Data, TScheda::OreApp, TScheda::MinutiApp, TScheda::Ora}) {
        if (const auto it = own.constFind(f); it != own.constEnd()) {
            written[f] = *it;
            any = true;
        }
    }
    if (!any)
        return;
    const std::optional<EventRules::LocalStart> ownStart = EventRules::startOf(written);
    if (ownStart && (*ownStart == start || MachineZone::current().clockShows(*ownStart) == start))
        card = written;
}

void setNotice(TScheda& card, const QHash<TScheda::Field, QString>& own, std::optional<qint64> days,
               QList<TScheda::Field>* cut)
{
    const auto written = own.constFind(TScheda::Avviso);
    if (!days) {
        card[TScheda::Avviso] = written != own.constEnd() ? *written : CardRules::defaultNotice();
        return;
    }
    if (written != own.constEnd() && EventRules::noticeDays(*written) == *days) {
        card[TScheda::Avviso] = *written;
        return;
    }
    if (*days > CardRules::mostNoticeDays())
        cut->append(TScheda::Avviso);
    card[TScheda::Avviso] = QString::number(std::min<qint64>(*days, CardRules::mostNoticeDays()));
}

} // namespace

TScheda EventReader::card(icalcomponent* event, const icaltimetype& start,
                          QList<TScheda::Field>* cut, QList<TScheda::Field>* lost)
{
    const QHash<TScheda::Field, QString> own = ownTexts(event);
    TScheda card;
    setStart(card, own, EventTime::localOf(start));
    setNotice(card, own, alarmDays(event, start), cut);

    const QStringList categories = categoriesOf(event);
    const auto type = own.constFind(TScheda::Tipologia);
    if (type != own.constEnd() && EventRules::categoriesOf(*type) == categories)
        card[TScheda::Tipologia] = *type;
    else
        card[TScheda::Tipologia] = EventRules::typeOf(categories);
    card[TScheda::Causale] = EventRules::reasonOf(plain(text(icalcomponent_get_summary(event))));
    card[TScheda::Luogo] = text(icalcomponent_get_location(event));

    const QMap<TScheda::Field, QString> described =
        EventDescription::fieldsOf(text(icalcomponent_get_description(event)));
    card[TScheda::Dettagli] = described.value(TScheda::Dettagli);
    for (const TScheda::Field f : {TScheda::Contatto, TScheda::Tel, TScheda::Cel, TScheda::Email,
                                   TScheda::Importo, TScheda::Note})
        card[f] = own.value(f, described.value(f));
    // The notes say what the card cannot show, unless they say something of their own.
    if (card[TScheda::Note].isEmpty() && !own.contains(TScheda::Note))
        card[TScheda::Note] = UnshownTimes::of(event, start);
    card[TScheda::Importo] = normalisedAmount(plain(card[TScheda::Importo]));
    // Fulfilled only where the program's own property says so.
    card[TScheda::Ottemperata] = own.value(TScheda::Ottemperata);
    card[TScheda::Ottemperata] = CardRules::storedTick(card);

    for (int f = 0; f < TScheda::FieldCount; ++f) {
        CardRules::Fit fit;
        card.fields[f] = CardRules::fitted(TScheda::Field(f), card.fields[f], &fit);
        if (fit.cut && !cut->contains(TScheda::Field(f)))
            cut->append(TScheda::Field(f));
        if (fit.lost && lost)
            lost->append(TScheda::Field(f));
    }
    // An event that gives nothing for a required field (an own property of blanks) gets what
    // any card from outside gets there.
    return CardRules::withDefaults(card);
}
