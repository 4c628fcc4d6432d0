#include "tests/services/calendar/PhoneEvents.h"

#include "core/text/TextFormats.h"
#include "services/calendar/IcalHandle.h"

#include <QDateTime>
#include <QMap>
#include <QTimeZone>

namespace {

const QByteArray Rome = QByteArrayLiteral(
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Rome\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n");

const QByteArray Tokyo = QByteArrayLiteral(
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\n"
    "TZOFFSETTO:+0900\r\nTZNAME:JST\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n");

QByteArray calendarOf(const QByteArray& inside)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono//Agenda 9//IT\r\n" + inside +
           "END:VCALENDAR\r\n";
}

QByteArray alarm(const QByteArray& trigger, const QByteArray& text)
{
    return "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:" + text + "\r\nTRIGGER:" + trigger +
           "\r\nEND:VALARM\r\n";
}

QByteArray event(const QByteArray& uid, const QByteArray& inside)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20270101T080000Z\r\n" + inside +
           "END:VEVENT\r\n";
}

// A text property's value as iCalendar writes it, folded.
QByteArray escaped(const QString& text)
{
    QByteArray value = text.toUtf8();
    value.replace('\\', "\\\\").replace(';', "\\;").replace(',', "\\,").replace('\n', "\\n");
    // Folded as a phone does, never inside a character of several bytes.
    QByteArray folded;
    qsizetype line = 0;
    for (const char c : std::as_const(value)) {
        if (line >= 60 && (uchar(c) & 0xC0) != 0x80) {
            folded += "\r\n ";
            line = 0;
        }
        folded += c;
        ++line;
    }
    return folded;
}

QByteArray keyOf(QDate day, QTime time, const char* zone)
{
    return QDateTime(day, time, QTimeZone(zone))
        .toUTC()
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

QString nameOf(const QByteArray& line)
{
    return QString::fromUtf8(line.left(line.indexOf(':')));
}

struct Calendar
{
    QMap<QString, QByteArray> events;       // by UID and RECURRENCE-ID
    QMap<QString, QList<QByteArray>> lines; // of each event: its properties, its alarms
    QList<QByteArray> others;               // the other components
};

QByteArray unfolded(QByteArray text)
{
    return text.replace("\r\n ", "").replace("\r\n", "\n");
}

Calendar read(const QByteArray& text)
{
    Calendar calendar;
    const Ical::Component root(icalparser_parse_string(text.constData()));
    if (!root)
        return calendar;
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT) {
            calendar.others << unfolded(Ical::text(c));
            continue;
        }
        icalproperty* id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        const QString key =
            QString::fromUtf8(icalcomponent_get_uid(c)) + u'/' +
            (id ? QString::fromUtf8(icalproperty_get_value_as_string(id)) : QString());
        QList<QByteArray>& lines = calendar.lines[key];
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
            char* line = icalproperty_as_ical_string_r(p);
            lines << unfolded(line).trimmed();
            std::free(line);
        }
        for (icalcomponent* a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); a;
             a = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT))
            lines << "VALARM:" + unfolded(Ical::text(a)).replace('\n', '|');
        calendar.events.insert(key, unfolded(Ical::text(c)));
    }
    return calendar;
}

// The lines of one side not on the other, by name, but for those allowed to differ.
void compare(const QString& key, const QList<QByteArray>& before, const QList<QByteArray>& after,
             const QSet<QByteArray>& allowed, QStringList* found)
{
    QList<QByteArray> left = after;
    for (const QByteArray& line : before) {
        if (!left.removeOne(line) && !allowed.contains(nameOf(line).section(u';', 0, 0).toUtf8()))
            *found << key + QStringLiteral(": lost or changed ") + QString::fromUtf8(line);
    }
    for (const QByteArray& line : std::as_const(left)) {
        if (!allowed.contains(nameOf(line).section(u';', 0, 0).toUtf8()))
            *found << key + QStringLiteral(": added ") + QString::fromUtf8(line);
    }
}

} // namespace

QList<PhoneEvent> phoneEvents(QDate from)
{
    const auto day = [&](int n) {
        return from.addDays(n).toString(u"yyyyMMdd").toLatin1();
    };
    QList<PhoneEvent> events;
    const auto add = [&](const char* name, const QByteArray& uid, const QByteArray& object,
                         const QByteArray& occurrence = {}) {
        events.append({QString::fromUtf8(name),
                       QString::fromUtf8(uid.left(uid.indexOf('@'))) + QStringLiteral(".ics"),
                       {QString::fromUtf8(uid), QString::fromLatin1(occurrence)},
                       calendarOf(object)});
    };

    add("two alarms", "promemoria@telefono",
        Rome + event("promemoria@telefono", "DTSTART;TZID=Europe/Rome:" + day(2) +
                                                "T093000\r\n"
                                                "DTEND;TZID=Europe/Rome:" +
                                                day(2) +
                                                "T103000\r\n"
                                                "SUMMARY:Dentista\r\nCATEGORIES:Salute\r\n" +
                                                alarm("-P3D", "Dentista fra tre giorni") +
                                                alarm("-PT15M", "Dentista fra un quarto d'ora")));
    add("emoji and Japanese", "caratteri@telefono",
        Rome +
            event("caratteri@telefono",
                  "DTSTART;TZID=Europe/Rome:" + day(3) +
                      "T170000\r\nDURATION:PT2H\r\n"
                      "SUMMARY:" +
                      escaped(QStringLiteral(u"Caff\u00E8 con Zo\u00EB \U0001F389 "
                                             u"\u2014 \u6771\u4EAC \u00ABok\u00BB "
                                             u"\u20AC5")) +
                      "\r\nLOCATION:" + escaped(QStringLiteral(u"Caf\u00E9 M\u00FCller \u2615")) +
                      "\r\nDESCRIPTION:" +
                      escaped(QStringLiteral(u"Porta il regalo \U0001F381 e i biscotti")) +
                      "\r\nCATEGORIES:Amici\r\n" + alarm("-PT30M", "Caff\xC3\xA8")));
    const QString report =
        QStringLiteral("Relazione sul cantiere, con le misure; e le foto. ").repeated(14).left(700);
    add("700 characters", "lungo@telefono",
        event("lungo@telefono", "DTSTART;VALUE=DATE:" + day(4) + "\r\nDTEND;VALUE=DATE:" + day(5) +
                                    "\r\nSUMMARY:Sopralluogo\r\nDESCRIPTION:" + escaped(report) +
                                    "\r\nCATEGORIES:Lavoro\r\n" + alarm("-P1D", "Sopralluogo")));
    add("a description of its own", "descrizione@telefono",
        event("descrizione@telefono",
              "DTSTART:" + day(5) + "T150000\r\nDTEND:" + day(5) +
                  "T163000\r\nSUMMARY:Assemblea\r\nDESCRIPTION:" +
                  escaped(QStringLiteral("Ordine del giorno:\n1. bilancio\n2. lavori\n\n"
                                         "Telefono: 011 2233 (portineria)")) +
                  "\r\nCATEGORIES:Condominio\r\n" + alarm("-PT1H", "Assemblea")));
    add("no alarm, several days", "ferie@telefono",
        event("ferie@telefono", "DTSTART;VALUE=DATE:" + day(6) + "\r\nDTEND;VALUE=DATE:" + day(9) +
                                    "\r\nSUMMARY:Ferie al mare\r\nCATEGORIES:Ferie\r\n"
                                    "TRANSP:TRANSPARENT\r\n"));
    add("no categories, in UTC", "chiamata@telefono",
        event("chiamata@telefono", "DTSTART:" + day(7) + "T080000Z\r\nDTEND:" + day(7) +
                                       "T083000Z\r\nSUMMARY:Chiamata\r\n" +
                                       alarm("-PT10M", "Chiamata")));
    add("attendees", "invitati@telefono",
        Rome + event("invitati@telefono",
                     "DTSTART;TZID=Europe/Rome:" + day(8) +
                         "T110000\r\n"
                         "DTEND;TZID=Europe/Rome:" +
                         day(8) +
                         "T120000\r\n"
                         "SUMMARY:Riunione di reparto\r\n"
                         "ORGANIZER;CN=Anna Neri:mailto:anna@ufficio.example\r\n"
                         "ATTENDEE;CN=Bruno Gialli;PARTSTAT=ACCEPTED;ROLE=REQ-PARTICIPANT:"
                         "mailto:bruno@ufficio.example\r\n"
                         "ATTENDEE;CN=Carla Blu;PARTSTAT=NEEDS-ACTION;RSVP=TRUE:"
                         "mailto:carla@ufficio.example\r\n"
                         "SEQUENCE:2\r\nSTATUS:CONFIRMED\r\nCLASS:PRIVATE\r\n"
                         "URL:https://ufficio.example/riunione\r\nCATEGORIES:Lavoro,Riunioni\r\n" +
                         alarm("-PT5M", "Riunione")));
    add("properties of its own", "concerto@telefono",
        Rome + event("concerto@telefono",
                     "DTSTART;TZID=Europe/Rome:" + day(9) +
                         "T200000\r\nDURATION:PT3H\r\n"
                         "SUMMARY:Concerto\r\nLOCATION:Teatro Regio\r\nCATEGORIES:Musica\r\n"
                         "X-TELEFONO-COLORE:verde\r\nX-TELEFONO-VIAGGIO;X-MEZZO=treno:PT30M\r\n"
                         "PRIORITY:1\r\nGEO:45.07;7.68\r\n" +
                         alarm("-PT2H", "Concerto")));
    // The occurrence of the eighth day moved to the ninth: its card is the one changed.
    add("a series with an occurrence moved", "corso@telefono",
        Rome +
            event("corso@telefono", "DTSTART;TZID=Europe/Rome:" + day(1) +
                                        "T180000\r\n"
                                        "DTEND;TZID=Europe/Rome:" +
                                        day(1) +
                                        "T193000\r\n"
                                        "RRULE:FREQ=WEEKLY;COUNT=6\r\nSUMMARY:Corso di ceramica\r\n"
                                        "LOCATION:Laboratorio\r\nCATEGORIES:Corsi\r\n" +
                                        alarm("-P1D", "Corso")) +
            event("corso@telefono", "RECURRENCE-ID;TZID=Europe/Rome:" + day(8) +
                                        "T180000\r\n"
                                        "DTSTART;TZID=Europe/Rome:" +
                                        day(9) +
                                        "T190000\r\n"
                                        "DTEND;TZID=Europe/Rome:" +
                                        day(9) +
                                        "T203000\r\n"
                                        "SUMMARY:Corso di ceramica (recupero)\r\n"
                                        "LOCATION:Aula 2\r\nCATEGORIES:Corsi\r\n"),
        keyOf(from.addDays(8), QTime(18, 0), "Europe/Rome"));
    add("in Tokyo", "tokyo@telefono",
        Tokyo + event("tokyo@telefono", "DTSTART;TZID=Asia/Tokyo:" + day(10) +
                                            "T100000\r\n"
                                            "DTEND;TZID=Asia/Tokyo:" +
                                            day(10) +
                                            "T113000\r\n"
                                            "SUMMARY:Chiamata con Tokyo\r\nCATEGORIES:Lavoro\r\n" +
                                            alarm("-PT15M", "Tokyo")));
    return events;
}

QList<FieldChange> fieldChanges()
{
    const QSet<QByteArray> start = {
        "DTSTART", "DTEND", "X-ORBELIA-DATA", "X-ORBELIA-ORE", "X-ORBELIA-MINUTI", "X-ORBELIA-ORA"};
    QList<FieldChange> changes;
    const auto add = [&](const char* name, std::function<void(TScheda&)> change,
                         QSet<QByteArray> properties, bool zones = false,
                         const QByteArray& line = {}) {
        changes.append(
            {QString::fromUtf8(name), std::move(change), std::move(properties), zones, line});
    };
    // A field of the description under its label, with its own property.
    const auto described = [&](const char* name, TScheda::Field f, const char* text,
                               const char* property, const char* label) {
        add(
            name, [f, text](TScheda& card) { card[f] = QString::fromUtf8(text); },
            {"DESCRIPTION", property}, false, QByteArray(label) + text);
    };
    add(
        "date",
        [](TScheda& card) {
            card[TScheda::Data] =
                TextFormats::dateText(TextFormats::parseDate(card[TScheda::Data])->addDays(1));
        },
        start);
    add(
        "time",
        [](TScheda& card) {
            card[TScheda::OreApp] = QStringLiteral("07");
            card[TScheda::MinutiApp] = QStringLiteral("45");
            card[TScheda::Ora] = QStringLiteral("07:45");
        },
        start + QSet<QByteArray>{"DURATION"}, true);
    add("notice", [](TScheda& card) { card[TScheda::Avviso] = QStringLiteral("5"); },
        {"VALARM", "X-ORBELIA-AVVISO"});
    add("type", [](TScheda& card) { card[TScheda::Tipologia] = QStringLiteral("Lavoro, Clienti"); },
        {"CATEGORIES", "X-ORBELIA-TIPOLOGIA"});
    add("reason",
        [](TScheda& card) { card[TScheda::Causale] = QStringLiteral("Riunione spostata"); },
        {"SUMMARY"});
    add("details",
        [](TScheda& card) { card[TScheda::Dettagli] = QStringLiteral("Dettagli scritti qui"); },
        {"DESCRIPTION"});
    described("contact", TScheda::Contatto, "Studio Rossi", "X-ORBELIA-CONTATTO",
              "Persona o Ditta: ");
    described("telephone", TScheda::Tel, "02 123456", "X-ORBELIA-TEL", "Telefono: ");
    described("mobile", TScheda::Cel, "333 7654321", "X-ORBELIA-CEL", "Cellulare: ");
    described("e-mail", TScheda::Email, "info@rossi.example", "X-ORBELIA-EMAIL", "E-mail: ");
    add("place", [](TScheda& card) { card[TScheda::Luogo] = QStringLiteral("Via Po 3, Torino"); },
        {"LOCATION"});
    described("amount", TScheda::Importo, "45,50", "X-ORBELIA-IMPORTO", "Importo: ");
    described("notes", TScheda::Note, "Portare i documenti", "X-ORBELIA-NOTE", "Note: ");
    add("fulfilled", [](TScheda& card) { card[TScheda::Ottemperata] = TScheda::fulfilled(); },
        {"X-ORBELIA-ASSOLTO"});
    return changes;
}

QStringList differences(const QByteArray& before, const QByteArray& after,
                        const QSet<QByteArray>& allowed, bool zones)
{
    const Calendar was = read(before);
    const Calendar is = read(after);
    QStringList found;
    if (was.events.isEmpty() || is.events.isEmpty())
        return {QStringLiteral("no events")};
    QSet<QByteArray> names = allowed;
    names.insert("DTSTAMP");
    for (auto it = was.lines.constBegin(); it != was.lines.constEnd(); ++it) {
        if (!is.lines.contains(it.key()))
            found << it.key() + QStringLiteral(": gone");
        else
            compare(it.key(), *it, is.lines.value(it.key()), names, &found);
    }
    for (auto it = is.lines.constBegin(); it != is.lines.constEnd(); ++it) {
        if (!was.lines.contains(it.key()))
            found << it.key() + QStringLiteral(": added");
    }
    QList<QByteArray> others = is.others;
    for (const QByteArray& other : was.others) {
        if (!others.removeOne(other))
            found << QStringLiteral("component lost: ") + QString::fromUtf8(other.left(40));
    }
    for (const QByteArray& other : std::as_const(others)) {
        if (!zones || !other.startsWith("BEGIN:VTIMEZONE"))
            found << QStringLiteral("component added: ") + QString::fromUtf8(other.left(40));
    }
    return found;
}

QByteArray EventText::value(const QByteArray& name) const
{
    for (const QByteArray& line : properties) {
        if (nameOf(line).section(u';', 0, 0).toUtf8() == name) {
            QByteArray value = line.mid(line.indexOf(':') + 1);
            return value.replace("\\n", "\n").replace("\\,", ",").replace("\\;", ";");
        }
    }
    return {};
}

EventText eventOf(const QByteArray& calendar, const OccurrenceKey& key)
{
    EventText found;
    const Ical::Component root(icalparser_parse_string(calendar.constData()));
    if (!root)
        return found;
    for (icalcomponent* e = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        if (key.uid != QString::fromUtf8(icalcomponent_get_uid(e)))
            continue;
        icalproperty* id = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
        if (bool(id) != !key.recurrenceId.isEmpty())
            continue;
        if (id) {
            const icaltimetype at = icalproperty_get_datetime_with_component(id, e);
            const QDateTime utc = QDateTime::fromSecsSinceEpoch(
                qint64(icaltime_as_timet_with_zone(at, at.zone)), QTimeZone::utc());
            if (utc.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")) != key.recurrenceId)
                continue;
        }
        found.found = true;
        for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(e, ICAL_ANY_PROPERTY)) {
            char* line = icalproperty_as_ical_string_r(p);
            found.properties << unfolded(line).trimmed();
            std::free(line);
        }
        for (icalcomponent* a = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); a;
             a = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT)) {
            ++found.alarms;
            char* trigger = icalproperty_get_value_as_string_r(
                icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY));
            found.triggers << QByteArray(trigger);
            std::free(trigger);
        }
    }
    return found;
}
