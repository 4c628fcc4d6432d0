#include "services/calendar/EventBuilder.h"

#include "core/base/ProgramVersion.h"
#include "core/card/CardRules.h"
#include "core/text/ControlCharacters.h"
#include "core/text/Trim.h"
#include "services/calendar/EventDescription.h"
#include "services/calendar/EventTime.h"
#include "services/calendar/OwnProperties.h"

#include <QList>
#include <QTimeZone>

#include <cstring>

namespace {

using TypedTexts = CalendarEvents::TypedTexts;

// The card's text of a field, or what was typed in its place; trimmed, with every line break
// as one line feed and any other control character but the tab as a blank: the calendar's text
// may hold no other.
QString fieldText(const TScheda& card, const TypedTexts& extra, TScheda::Field f)
{
    const auto typed = extra.constFind(f);
    QString text = Trim::text(typed != extra.constEnd() ? *typed : card[f]);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        if (c == u'\r')
            c = u'\n';
        else if (ControlCharacters::isControl(c.unicode()) && c != u'\n' && c != u'\t')
            c = u' ';
    }
    return text;
}

// A field as the archive keeps it.
QString kept(const QString& text, TScheda::Field f)
{
    return CardRules::fitted(f, text);
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

void addText(icalcomponent* component, icalproperty* (*make)(const char*), const QString& text)
{
    if (!text.isEmpty())
        icalcomponent_add_property(component, make(utf8(text).constData()));
}

void addOwn(icalcomponent* event, TScheda::Field f, const QString& text)
{
    if (text.isEmpty())
        return; // libical reads an empty one as an error and drops it
    icalproperty* property = icalproperty_new_x(OwnProperties::valueOf(text).constData());
    icalproperty_set_x_name(property, OwnProperties::nameOf(f));
    icalcomponent_add_property(event, property);
}

icaldurationtype defaultLength(bool wholeDay)
{
    icaldurationtype length = icaldurationtype_null_duration();
    if (wholeDay)
        length.days = 1;
    else
        length.hours = 1;
    return length;
}

// Days before the start, as -P<days>D; at the start itself for none.
icaltriggertype triggerOf(int days)
{
    icaltriggertype trigger;
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    if (days > 0) {
        trigger.duration.is_neg = 1;
        trigger.duration.days = unsigned(days);
    }
    return trigger;
}

bool isOwn(icalproperty* property)
{
    const char* name = icalproperty_get_x_name(property);
    return name && std::strncmp(name, "X-ORBELIA-", 10) == 0;
}

// What the card said on the event before: the properties it sets and the alarms.
void removeCard(icalcomponent* event)
{
    static constexpr icalproperty_kind Kinds[] = {ICAL_DTSTART_PROPERTY,     ICAL_DTEND_PROPERTY,
                                                  ICAL_DURATION_PROPERTY,    ICAL_SUMMARY_PROPERTY,
                                                  ICAL_CATEGORIES_PROPERTY,  ICAL_LOCATION_PROPERTY,
                                                  ICAL_DESCRIPTION_PROPERTY, ICAL_X_PROPERTY};
    QList<icalproperty*> gone;
    for (const icalproperty_kind kind : Kinds) {
        for (icalproperty* p = icalcomponent_get_first_property(event, kind); p;
             p = icalcomponent_get_next_property(event, kind)) {
            if (kind != ICAL_X_PROPERTY || isOwn(p))
                gone << p;
        }
    }
    for (icalproperty* p : gone) {
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
    }
    QList<icalcomponent*> alarms;
    for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT))
        alarms << a;
    for (icalcomponent* a : alarms) {
        icalcomponent_remove_component(event, a);
        icalcomponent_free(a);
    }
}

// The texts the standard properties would not give back as the card has them: the date and
// time fields of a start this machine's clock shows otherwise, a notice in another form, a
// type whose commas and blanks are not ", ".
void addOwnWhereNeeded(icalcomponent* event, const TScheda& shown,
                       const EventRules::LocalStart& start, const MachineZone& zone)
{
    TScheda back;
    EventRules::setStart(back, zone.clockShows(start));
    back[TScheda::Tipologia] =
        EventRules::typeOf(EventRules::categoriesOf(shown[TScheda::Tipologia]));
    // A fulfilled card has no alarm to carry its notice.
    back[TScheda::Avviso] = CardRules::isFulfilled(shown)
                                ? QString()
                                : QString::number(EventRules::noticeDays(shown[TScheda::Avviso]));
    for (const TScheda::Field f : {TScheda::Data, TScheda::OreApp, TScheda::MinutiApp, TScheda::Ora,
                                   TScheda::Avviso, TScheda::Tipologia}) {
        const QString text = kept(shown[f], f);
        if (text != kept(back[f], f))
            addOwn(event, f, text);
    }
}

// The card as the event shows it: each field trimmed, or what was typed in its place.
TScheda shownOf(const TScheda& card, const TypedTexts& extra)
{
    TScheda shown;
    for (int f = 0; f < TScheda::FieldCount; ++f)
        shown.fields[f] = fieldText(card, extra, TScheda::Field(f));
    return shown;
}

// Whether the appointment's last moment, on its own clock and in UTC, is within the year 9999:
// past it, calendars refuse the event (a server answers 400).
bool withinTheYears(const EventRules::LocalStart& start, icaldurationtype length,
                    const MachineZone& zone)
{
    const qint64 last = qint64(icaldurationtype_as_int(length)) - 1;
    // Days from the end of the years: no zone is a day from UTC.
    if (start.date.daysTo(QDate(9999, 12, 31)) > last / 86400 + 1)
        return true;
    const QDateTime wall(start.date, start.time.value_or(QTime(0, 0)), QTimeZone::utc());
    if (wall.addSecs(last).date().year() > 9999)
        return false;
    if (!start.time)
        return true;
    const qint64 instant = EventTime::instantOf(zone.timeOf(start)) + last;
    return QDateTime::fromSecsSinceEpoch(instant, QTimeZone::utc()).date().year() <= 9999;
}

} // namespace

bool EventBuilder::beyondTheCalendar(const TScheda& card, const MachineZone& zone,
                                     const TypedTexts& extra)
{
    const auto start = EventRules::startOf(shownOf(card, extra));
    return start && !withinTheYears(*start, defaultLength(!start->time), zone);
}

Ical::Component EventBuilder::calendar()
{
    Ical::Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    const QString product =
        QStringLiteral("-//Orbelia//Orbelia ") + programVersion() + QStringLiteral("//IT");
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(utf8(product).constData()));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    return calendar;
}

QByteArray EventBuilder::opening(const MachineZone& zone)
{
    Ical::Component frame = calendar();
    if (Ical::Component definition = zone.definition())
        icalcomponent_add_component(frame.get(), definition.release());
    QByteArray text = Ical::text(frame.get());
    Q_ASSERT(text.endsWith(closing()));
    text.chop(closing().size());
    return text;
}

QByteArray EventBuilder::closing()
{
    return QByteArrayLiteral("END:VCALENDAR\r\n");
}

Ical::Component EventBuilder::event(const QString& uid, const TScheda& card, const QDateTime& stamp,
                                    const TypedTexts& extra, const MachineZone& zone)
{
    Ical::Component event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent_add_property(event.get(), icalproperty_new_uid(utf8(uid).constData()));
    setStamp(event.get(), stamp);
    if (!setCard(event.get(), card, extra, zone))
        return nullptr;
    return event;
}

std::optional<QByteArray> EventBuilder::eventText(const QString& uid, const TScheda& card,
                                                  const QDateTime& stamp, const TypedTexts& extra,
                                                  const MachineZone& zone)
{
    const Ical::Component made = event(uid, card, stamp, extra, zone);
    if (!made)
        return std::nullopt;
    return Ical::text(made.get());
}

bool EventBuilder::setCard(icalcomponent* e, const TScheda& card, const TypedTexts& extra,
                           const MachineZone& zone, std::optional<icaldurationtype> length)
{
    const TScheda shown = shownOf(card, extra);
    const auto start = EventRules::startOf(shown);
    if (!start)
        return false;
    const bool wholeDay = !start->time;
    const icaldurationtype lasts = length.value_or(defaultLength(wholeDay));
    if (!withinTheYears(*start, lasts, zone))
        return false;
    removeCard(e);

    icalcomponent_add_property(e, zone.startProperty(*start));
    icalcomponent_add_property(e, icalproperty_new_duration(lasts));
    const QString& reason = shown[TScheda::Causale];
    addText(e, icalproperty_new_summary, reason);
    // One property for all the categories: libical writes their commas as the list's own.
    const QStringList categories = EventRules::categoriesOf(shown[TScheda::Tipologia]);
    addText(e, icalproperty_new_categories, categories.join(u','));
    addText(e, icalproperty_new_location, shown[TScheda::Luogo]);
    addText(e, icalproperty_new_description,
            EventDescription::of([&](TScheda::Field f) { return shown[f]; }));

    for (int f = 0; f < TScheda::FieldCount; ++f) {
        if (OwnProperties::alwaysWritten(TScheda::Field(f)))
            addOwn(e, TScheda::Field(f), kept(shown.fields[f], TScheda::Field(f)));
    }
    addOwnWhereNeeded(e, shown, *start, zone);

    if (!CardRules::isFulfilled(shown)) {
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        // A display alarm needs a text: the reason, or what the event is when there is none.
        const QString says = EventRules::reasonOf(reason);
        icalcomponent_add_property(alarm, icalproperty_new_description(utf8(says).constData()));
        icalcomponent_add_property(alarm, icalproperty_new_trigger(triggerOf(
                                              EventRules::noticeDays(shown[TScheda::Avviso]))));
        icalcomponent_add_component(e, alarm);
    }
    return true;
}

void EventBuilder::setStamp(icalcomponent* event, const QDateTime& stamp)
{
    while (icalproperty* old = icalcomponent_get_first_property(event, ICAL_DTSTAMP_PROPERTY)) {
        icalcomponent_remove_property(event, old);
        icalproperty_free(old);
    }
    icalcomponent_add_property(
        event, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                   time_t(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone())));
}
