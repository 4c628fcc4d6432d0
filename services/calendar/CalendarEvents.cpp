#include "services/calendar/CalendarEvents.h"

#include "core/base/ProgramVersion.h"
#include "core/export/ExportColumns.h"
#include "core/text/ControlCharacters.h"
#include "core/text/TextFormats.h"
#include "core/text/Trim.h"
#include "services/calendar/IcalHandle.h"

#include <QStringList>

#include <algorithm>

namespace {

// The card's text of a field, or what was typed in its place; trimmed, with every line break
// as one line feed and any other control character but the tab as a blank: the calendar's text
// may hold no other.
QString fieldText(const TScheda& card, const CalendarEvents::TypedTexts& extra, TScheda::Field f)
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

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// An hour 0..23 or a minute 0..59 of one or two digits.
std::optional<int> timePart(QStringView text, int limit)
{
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    const auto value = TextFormats::parseWholeNumber(text);
    if (!value || !text.front().isDigit() || *value > limit)
        return std::nullopt;
    return value;
}

// The start as local ("floating") time, or the day alone when the card has no time.
icaltimetype startOf(QDate date, const TScheda& card)
{
    const auto hour = timePart(Trim::view(card[TScheda::OreApp]), 23);
    const auto minute = timePart(Trim::view(card[TScheda::MinutiApp]), 59);
    icaltimetype start = (hour && minute) ? icaltime_null_time() : icaltime_null_date();
    start.year = date.year();
    start.month = date.month();
    start.day = date.day();
    if (hour && minute) {
        start.hour = *hour;
        start.minute = *minute;
    }
    return start;
}

icaldurationtype lengthOf(const icaltimetype& start)
{
    icaldurationtype length = icaldurationtype_null_duration();
    if (start.is_date)
        length.days = 1;
    else
        length.hours = 1;
    return length;
}

// Days before the start, as -P<days>D; at the start itself for none.
icaltriggertype triggerOf(const TScheda& card)
{
    const auto notice = TextFormats::parseWholeNumber(Trim::view(card[TScheda::Avviso]));
    icaltriggertype trigger;
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    const int days = std::max(0, notice.value_or(0));
    if (days > 0) {
        trigger.duration.is_neg = 1;
        trigger.duration.days = unsigned(days);
    }
    return trigger;
}

// Details, contact, telephone, mobile, e-mail, amount and notes, each on its own line after its
// label as the export grids title it; empty fields are left out.
QString descriptionOf(const TScheda& card, const CalendarEvents::TypedTexts& extra)
{
    using namespace ExportColumns;
    QStringList lines;
    for (const Index column : {Dettagli, Contatto, Tel, Cel, Email, Importo, Note}) {
        const Column& c = Table[column];
        const QString text = fieldText(card, extra, c.field);
        if (!text.isEmpty())
            lines << c.header.toString() + QStringLiteral(": ") + text;
    }
    return lines.join(u'\n');
}

void addText(icalcomponent* component, icalproperty* (*make)(const char*), const QString& text)
{
    if (!text.isEmpty())
        icalcomponent_add_property(component, make(utf8(text).constData()));
}

Ical::Component newCalendar()
{
    Ical::Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    const QString product =
        QStringLiteral("-//Orbelia//Orbelia ") + programVersion() + QStringLiteral("//IT");
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(utf8(product).constData()));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    return calendar;
}

Ical::Component newEvent(qint64 number, const TScheda& card, const QDateTime& stamp,
                         const CalendarEvents::TypedTexts& extra)
{
    const auto date = TextFormats::parseDate(Trim::view(card[TScheda::Data]));
    if (!date)
        return nullptr;
    Ical::Component event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent* e = event.get();
    icalcomponent_add_property(e,
                               icalproperty_new_uid(utf8(CalendarEvents::uid(number)).constData()));
    icalcomponent_add_property(
        e, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
               time_t(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone())));
    const icaltimetype start = startOf(*date, card);
    icalcomponent_add_property(e, icalproperty_new_dtstart(start));
    icalcomponent_add_property(e, icalproperty_new_duration(lengthOf(start)));
    const QString reason = fieldText(card, extra, TScheda::Causale);
    icalcomponent_add_property(e, icalproperty_new_summary(utf8(reason).constData()));
    // A comma separates categories in the calendar's text, so a type "Casa, ufficio" is two.
    const QString type = fieldText(card, extra, TScheda::Tipologia);
    for (const QString& part : type.split(u','))
        addText(e, icalproperty_new_categories, Trim::text(part));
    addText(e, icalproperty_new_location, fieldText(card, extra, TScheda::Luogo));
    addText(e, icalproperty_new_description, descriptionOf(card, extra));

    if (fieldText(card, extra, TScheda::Ottemperata) != TScheda::fulfilled()) {
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        // A display alarm needs a text: the reason, or what the event is when there is none.
        const QString says = reason.isEmpty() ? QStringLiteral("Appuntamento") : reason;
        icalcomponent_add_property(alarm, icalproperty_new_description(utf8(says).constData()));
        icalcomponent_add_property(alarm, icalproperty_new_trigger(triggerOf(card)));
        icalcomponent_add_component(e, alarm);
    }
    return event;
}

// The text of an empty calendar, cut before its last line.
QByteArray emptyCalendar()
{
    Ical::Component calendar = newCalendar();
    return Ical::text(calendar.get());
}

QByteArray closingLine()
{
    return QByteArrayLiteral("END:VCALENDAR\r\n");
}

} // namespace

QString CalendarEvents::uid(qint64 number)
{
    return QStringLiteral("orbelia-scheda-") + QString::number(number);
}

std::optional<QByteArray> CalendarEvents::object(qint64 number, const TScheda& card,
                                                 const QDateTime& stamp, const TypedTexts& extra)
{
    Ical::Component event = newEvent(number, card, stamp, extra);
    if (!event)
        return std::nullopt;
    Ical::Component calendar = newCalendar();
    icalcomponent_add_component(calendar.get(), event.release());
    return Ical::text(calendar.get());
}

std::optional<QByteArray> CalendarEvents::event(qint64 number, const TScheda& card,
                                                const QDateTime& stamp, const TypedTexts& extra)
{
    Ical::Component event = newEvent(number, card, stamp, extra);
    if (!event)
        return std::nullopt;
    return Ical::text(event.get());
}

QByteArray CalendarEvents::calendarOpening()
{
    QByteArray text = emptyCalendar();
    Q_ASSERT(text.endsWith(closingLine()));
    text.chop(closingLine().size());
    return text;
}

QByteArray CalendarEvents::calendarClosing()
{
    const QByteArray text = emptyCalendar();
    return text.right(closingLine().size());
}
