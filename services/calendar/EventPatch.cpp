#include "services/calendar/EventPatch.h"

#include "core/card/CardRules.h"
#include "services/calendar/EventAlarms.h"
#include "services/calendar/EventBuilder.h"
#include "services/calendar/EventDescription.h"
#include "services/calendar/EventReader.h"
#include "services/calendar/EventRules.h"
#include "services/calendar/EventTime.h"
#include "services/calendar/IcalHandle.h"
#include "services/calendar/MachineZone.h"
#include "services/calendar/OwnProperties.h"
#include "services/calendar/UnshownTimes.h"

#include <QList>
#include <QMap>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using Field = TScheda::Field;

constexpr qint64 Day = 86400;

constexpr std::array<Field, 4> StartFields = {TScheda::Data, TScheda::OreApp, TScheda::MinutiApp,
                                              TScheda::Ora};
// The fields the description shows.
constexpr std::array<Field, 7> DescribedFields = {
    TScheda::Dettagli, TScheda::Contatto, TScheda::Tel, TScheda::Cel,
    TScheda::Email,    TScheda::Importo,  TScheda::Note};

icalproperty* first(icalcomponent* event, icalproperty_kind kind)
{
    return icalcomponent_get_first_property(event, kind);
}

void remove(icalcomponent* event, icalproperty* property)
{
    icalcomponent_remove_property(event, property);
    icalproperty_free(property);
}

void removeAll(icalcomponent* event, icalproperty_kind kind)
{
    while (icalproperty* p = first(event, kind))
        remove(event, p);
}

// The start as the card is read from it: an occurrence changed without a start of its own
// starts where the series had it.
icaltimetype startOf(icalcomponent* event)
{
    const icaltimetype start = icalcomponent_get_dtstart(event);
    icalproperty* id = first(event, ICAL_RECURRENCEID_PROPERTY);
    if (icaltime_is_null_time(start) && id)
        return icalproperty_get_datetime_with_component(id, event);
    return start;
}

// The card the event gives, as the archive holds it.
TScheda cardOf(icalcomponent* event)
{
    QList<Field> cut;
    return CardRules::normalised(EventReader::card(event, startOf(event), &cut));
}

QDate dateOf(const icaltimetype& time)
{
    return QDate(time.year, time.month, time.day);
}

// A date or time property given a new value, its parameters as they were: a time of a zone
// keeps the TZID that names it.
void setTime(icalproperty* property, icaltimetype time)
{
    if (!time.is_date && !icaltime_is_utc(time) &&
        icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER))
        time.zone = nullptr;
    icalproperty_set_value(property,
                           time.is_date ? icalvalue_new_date(time) : icalvalue_new_datetime(time));
}

// An alarm set at a moment rather than before the start moves with the event.
void moveAlarms(icalcomponent* event, qint64 shift)
{
    for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!trigger)
            continue;
        icaltriggertype when = icalproperty_get_trigger(trigger);
        if (icaltime_is_null_time(when.time))
            continue;
        when.time = EventTime::inFormOf(EventTime::instantOf(when.time) + shift, when.time);
        icalproperty_set_trigger(trigger, when);
    }
}

void removeOwn(icalcomponent* event, Field f)
{
    QList<icalproperty*> gone;
    for (icalproperty* p = first(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (name && qstricmp(name, OwnProperties::nameOf(f)) == 0)
            gone << p;
    }
    for (icalproperty* p : gone)
        remove(event, p);
}

void setOwn(icalcomponent* event, Field f, const QString& text)
{
    removeOwn(event, f);
    if (text.isEmpty())
        return; // libical reads an empty one as an error and drops it
    icalproperty* property = icalproperty_new_x(OwnProperties::valueOf(text).constData());
    icalproperty_set_x_name(property, OwnProperties::nameOf(f));
    icalcomponent_add_property(event, property);
}

// A text property with a new value, its parameters (a language, ...) as they were; gone for
// an empty text.
void setText(icalcomponent* event, icalproperty_kind kind, const QString& text)
{
    icalproperty* property = first(event, kind);
    if (text.isEmpty()) {
        if (property)
            remove(event, property);
        return;
    }
    icalvalue* value = icalvalue_new_text(text.toUtf8().constData());
    if (property) {
        icalproperty_set_value(property, value);
        return;
    }
    property = icalproperty_new(kind);
    icalproperty_set_value(property, value);
    icalcomponent_add_property(event, property);
}

void setCategories(icalcomponent* event, const QString& type)
{
    removeAll(event, ICAL_CATEGORIES_PROPERTY);
    // One property for all the categories: libical writes their commas as the list's own.
    const QString categories = EventRules::categoriesOf(type).join(u',');
    if (!categories.isEmpty())
        icalcomponent_add_property(event,
                                   icalproperty_new_categories(categories.toUtf8().constData()));
}

// How long the event lasts once a day becomes a time or a time a day: as the card's own event,
// but for one of several days, which keeps its length, in whole days for a day.
std::optional<icaldurationtype> lengthOnceSwitched(icalcomponent* event,
                                                   const EventRules::LocalStart& start)
{
    const icaltimetype before = startOf(event);
    if (icaltime_is_null_time(before) || bool(before.is_date) == !start.time)
        return std::nullopt;
    const qint64 length = icaldurationtype_as_int(icalcomponent_get_duration(event));
    if (length <= Day)
        return std::nullopt;
    return icaldurationtype_from_int(int(start.time ? length : (length + Day - 1) / Day * Day));
}

// The start of the card. A time stays a time in the event's form and a day a day, the event as
// long as before; a day become a time, or a time a day, is the card's own event's start, with
// its length (lengthOnceSwitched).
void setStart(icalcomponent* event, const EventRules::LocalStart& start, icalcomponent* own,
              const MachineZone& zone)
{
    const icaltimetype before = startOf(event);
    if (!icaltime_is_null_time(before) && bool(before.is_date) == !start.time) {
        icaltimetype at = icaltime_null_date();
        if (start.time) {
            at = EventTime::inFormOf(EventTime::instantOf(zone.timeOf(start)), before);
        } else {
            at.year = start.date.year();
            at.month = start.date.month();
            at.day = start.date.day();
        }
        EventPatch::moveTo(event, at);
        return;
    }
    for (const icalproperty_kind kind :
         {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_DURATION_PROPERTY}) {
        removeAll(event, kind);
        if (icalproperty* made = first(own, kind))
            icalcomponent_add_property(event, icalproperty_new_clone(made));
    }
    icalcomponent* calendar = icalcomponent_get_parent(event);
    if (start.time && calendar && !zone.tzid().isEmpty() &&
        !icalcomponent_get_timezone(calendar, zone.tzid().constData())) {
        if (Ical::Component definition = zone.definition(start.date))
            icalcomponent_add_component(calendar, definition.release());
    }
}

// The alarm that rings first rings the card's notice before the start; an event without any
// takes the card's own alarm, unless the card is fulfilled.
void setNotice(icalcomponent* event, icalcomponent* own, const TScheda& card)
{
    icalcomponent* made = icalcomponent_get_first_component(own, ICAL_VALARM_COMPONENT);
    if (!made)
        return;
    if (icalcomponent* alarm = EventAlarms::earliest(event, startOf(event))) {
        while (icalproperty* trigger =
                   icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)) {
            icalcomponent_remove_property(alarm, trigger);
            icalproperty_free(trigger);
        }
        icalcomponent_add_property(alarm, icalproperty_new_clone(icalcomponent_get_first_property(
                                              made, ICAL_TRIGGER_PROPERTY)));
        return;
    }
    if (!CardRules::isFulfilled(card))
        icalcomponent_add_component(event, icalcomponent_new_clone(made));
}

} // namespace

void EventPatch::moveTo(icalcomponent* event, const icaltimetype& start)
{
    const icaltimetype before = startOf(event);
    icalproperty* from = first(event, ICAL_DTSTART_PROPERTY);
    if (!from) {
        // An occurrence without a start of its own gets one, named as its original start.
        from = icalproperty_new_dtstart(icaltime_null_time());
        icalproperty* id = first(event, ICAL_RECURRENCEID_PROPERTY);
        if (icalparameter* tzid =
                id ? icalproperty_get_first_parameter(id, ICAL_TZID_PARAMETER) : nullptr)
            icalproperty_add_parameter(from, icalparameter_new_clone(tzid));
        icalcomponent_add_property(event, from);
    }
    const qint64 shift = icaltime_is_null_time(before)
                             ? 0
                             : EventTime::instantOf(start) - EventTime::instantOf(before);
    icalproperty* end = first(event, ICAL_DTEND_PROPERTY);
    if (end && !icaltime_is_null_time(before)) {
        icaltimetype until = icalproperty_get_datetime_with_component(end, event);
        if (until.is_date && start.is_date) {
            icaltime_adjust(&until, int(dateOf(before).daysTo(dateOf(start))), 0, 0, 0);
            setTime(end, until);
        } else if (!until.is_date && !start.is_date) {
            setTime(end, EventTime::inFormOf(EventTime::instantOf(until) + shift, until));
        }
    }
    setTime(from, start);
    moveAlarms(event, shift);
}

bool EventPatch::apply(icalcomponent* event, const TScheda& card, const QDateTime& stamp)
{
    const TScheda now = CardRules::normalised(card);
    const std::optional<EventRules::LocalStart> start = EventRules::startOf(now);
    if (!start)
        return false;
    const TScheda taken = cardOf(event);
    const auto changed = [&](Field f) {
        return now[f] != taken[f];
    };

    // The card's own event, still to fulfil so that it has its alarm: where a changed start
    // of another kind and a new alarm come from.
    const MachineZone zone = MachineZone::current();
    TScheda ringing = now;
    ringing[TScheda::Ottemperata] = TScheda::notFulfilled();
    const Ical::Component own(icalcomponent_new_clone(event));
    EventBuilder::setCard(own.get(), ringing, {}, zone, lengthOnceSwitched(event, *start));

    // The changed fields whose standard properties may not give them back as the card has them.
    QList<Field> kept;
    if (std::any_of(StartFields.cbegin(), StartFields.cend(), changed)) {
        setStart(event, *start, own.get(), zone);
        kept.append(QList<Field>(StartFields.cbegin(), StartFields.cend()));
    }
    if (changed(TScheda::Avviso)) {
        setNotice(event, own.get(), now);
        kept << TScheda::Avviso;
    }
    if (changed(TScheda::Tipologia)) {
        setCategories(event, now[TScheda::Tipologia]);
        kept << TScheda::Tipologia;
    }
    if (changed(TScheda::Causale))
        setText(event, ICAL_SUMMARY_PROPERTY, now[TScheda::Causale]);
    if (changed(TScheda::Luogo))
        setText(event, ICAL_LOCATION_PROPERTY, now[TScheda::Luogo]);
    QMap<Field, QString> described;
    for (const Field f : DescribedFields) {
        if (!changed(f))
            continue;
        described.insert(f, now[f]);
        if (f != TScheda::Dettagli)
            setOwn(event, f, now[f]);
    }
    if (!described.isEmpty()) {
        const char* before = icalcomponent_get_description(event);
        setText(event, ICAL_DESCRIPTION_PROPERTY,
                EventDescription::withFields(QString::fromUtf8(before ? before : ""), described));
    }
    if (changed(TScheda::Ottemperata))
        setOwn(event, TScheda::Ottemperata, now[TScheda::Ottemperata]);

    for (const Field f : std::as_const(kept))
        removeOwn(event, f);
    if (!kept.isEmpty()) {
        const TScheda back = cardOf(event);
        for (const Field f : std::as_const(kept)) {
            if (back[f] != now[f])
                setOwn(event, f, now[f]);
        }
    }
    // Notes emptied here stay empty: an own property that reads as no text keeps the words on
    // the event's times out of them.
    if (changed(TScheda::Note) && now[TScheda::Note].isEmpty() &&
        !UnshownTimes::of(event, startOf(event)).isEmpty()) {
        icalproperty* none = icalproperty_new_x(OwnProperties::noText().constData());
        icalproperty_set_x_name(none, OwnProperties::nameOf(TScheda::Note));
        icalcomponent_add_property(event, none);
    }
    EventBuilder::setStamp(event, stamp);
    return true;
}
