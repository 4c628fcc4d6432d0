#include "services/calendar/CalendarEvents.h"
#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/ImportPreview.h"
#include "services/calendar/SeriesChanges.h"
#include "tests/services/calendar/RoundTripCards.h"
#include "tests/support/ArchiveFixture.h"

#include <QFile>
#include <QTest>

#include <ctime>
#include <libical/ical.h>

Q_DECLARE_METATYPE(TScheda)
Q_DECLARE_METATYPE(QList<TScheda::Field>)
Q_DECLARE_METATYPE(QList<OccurrenceKey>)

namespace {

const QDateTime stamp(QDate(2026, 12, 24), QTime(8, 30, 15), Qt::UTC);
const QDate firstDay(2027, 1, 1);

void setZone(const char* zone)
{
    qputenv("TZ", zone);
    tzset();
}

QByteArray data(const QString& name)
{
    QFile file(QStringLiteral(CALENDAR_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}

// A card as Salva stores an appointment of another program: amount "0,00", not fulfilled.
TScheda imported(std::initializer_list<std::pair<TScheda::Field, QString>> fields)
{
    TScheda card = makeCard(fields);
    if (card[TScheda::Importo].isEmpty())
        card[TScheda::Importo] = QStringLiteral("0,00");
    card[TScheda::Ottemperata] = TScheda::notFulfilled();
    return card;
}

// The single card of a calendar text.
CalendarOccurrence onlyCard(const QByteArray& text)
{
    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(text, firstDay);
    if (!reading.read || reading.occurrences.size() != 1)
        qWarning("not one card in %s", text.constData());
    return reading.occurrences.value(0);
}

// The text of the series' own VEVENT as libical writes it.
QByteArray seriesEventOf(const QByteArray& object,
                         const QByteArray& uid = "corso-inglese@agenda.esempio")
{
    icalcomponent* calendar = icalparser_parse_string(object.constData());
    QByteArray text;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (!icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) &&
            uid == icalcomponent_get_uid(e)) {
            char* written = icalcomponent_as_ical_string_r(e);
            text = written;
            std::free(written);
        }
    }
    icalcomponent_free(calendar);
    return text;
}

QList<QByteArray> linesOf(QByteArray text)
{
    text.replace("\r\n ", "");
    text.replace("\r\n", "\n");
    return text.split('\n');
}

QList<OccurrenceKey> keysOf(const QList<CalendarOccurrence>& occurrences)
{
    QList<OccurrenceKey> keys;
    for (const CalendarOccurrence& o : occurrences)
        keys << o.key;
    return keys;
}

const QString Course = QStringLiteral("corso-inglese@agenda.esempio");

OccurrenceKey courseAt(const char* utc)
{
    return {Course, QString::fromLatin1(utc)};
}

} // namespace

namespace QTest {
template <> char* toString(const OccurrenceKey& key)
{
    return qstrdup(qPrintable(key.uid + u'/' + key.recurrenceId));
}
} // namespace QTest

// Calendar events made into cards: the program's own read back byte for byte, other diaries'
// as Salva would store them, series expanded, and the changes made here to a series.
class TestCalendarCards final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setZone("Europe/Rome"); }

    void cardsComeBackByteForByte_data()
    {
        QTest::addColumn<TScheda>("card");
        for (const auto& [name, card] : roundTripCards())
            QTest::addRow("%s", qPrintable(name)) << card;
    }
    void cardsComeBackByteForByte()
    {
        QFETCH(TScheda, card);
        const QString uid = QStringLiteral("orbelia-0123456789ab-scheda-7");
        const QByteArray object = *CalendarEvents::object(uid, card, stamp);
        const CalendarOccurrence back = onlyCard(object);
        QCOMPARE(back.key, (OccurrenceKey{uid, QString()}));
        QVERIFY(!back.fromSeries);
        QCOMPARE(back.cut, QList<TScheda::Field>());
        QCOMPARE(back.card.encode(), card.encode());

        // The same out of a calendar file of many.
        const QByteArray file = CalendarEvents::calendarOpening() +
                                *CalendarEvents::event(uid, card, stamp) +
                                CalendarEvents::calendarClosing();
        QCOMPARE(onlyCard(file).card.encode(), card.encode());
    }

    // A phone in another zone shows the hour of the machine that wrote the event.
    void anotherZoneReadsTheSameMoment()
    {
        const QByteArray object = *CalendarEvents::object(7, dentistCard(), stamp);
        setZone("America/New_York");
        const TScheda there = onlyCard(object).card;
        QCOMPARE(there[TScheda::Data], QStringLiteral("25/12/2026"));
        QCOMPARE(there[TScheda::Ora], QStringLiteral("03:30"));
        QCOMPARE(there[TScheda::Avviso], QStringLiteral("30"));
        QCOMPARE(there[TScheda::Causale], QStringLiteral("Visita dal dentista"));
    }

    // Changed in another program, the event's own properties win over the card's texts kept
    // in the program's properties, for the start, the notice and the type.
    void changesElsewhereWinOverTheKeptTexts()
    {
        TScheda card = dentistCard();
        card[TScheda::Tipologia] = QStringLiteral("Casa,ufficio");
        card[TScheda::Avviso] = QStringLiteral("007");
        card[TScheda::OreApp] = QStringLiteral("9");
        QByteArray object = *CalendarEvents::object(7, card, stamp);
        object.replace("T093000", "T101500")
            .replace("TRIGGER:-P7D", "TRIGGER:-PT36H")
            .replace("CATEGORIES:Casa,ufficio", "CATEGORIES:Casa,ufficio,garage")
            .replace("SUMMARY:Visita dal dentista", "SUMMARY:Visita spostata");
        const TScheda back = onlyCard(object).card;
        QCOMPARE(back[TScheda::OreApp], QStringLiteral("10"));
        QCOMPARE(back[TScheda::MinutiApp], QStringLiteral("15"));
        QCOMPARE(back[TScheda::Ora], QStringLiteral("10:15"));
        QCOMPARE(back[TScheda::Avviso], QStringLiteral("2"));
        QCOMPARE(back[TScheda::Tipologia], QStringLiteral("Casa, ufficio, garage"));
        QCOMPARE(back[TScheda::Causale], QStringLiteral("Visita spostata"));
    }

    void otherDiariesEvents_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<TScheda>("card");
        QTest::addColumn<QList<TScheda::Field>>("cut");

        QTest::addRow("timed, in another zone")
            << QStringLiteral("altro_fuso.ics")
            << QStringLiteral("7f3c2a10-5b1e-4c1d-9a77-0c1e2d3f4a5b")
            << imported(
                   {{TScheda::Data, QStringLiteral("10/02/2027")},
                    {TScheda::OreApp, QStringLiteral("16")},
                    {TScheda::MinutiApp, QStringLiteral("00")},
                    {TScheda::Ora, QStringLiteral("16:00")},
                    {TScheda::Avviso, QStringLiteral("1")},
                    {TScheda::Tipologia, QStringLiteral("Lavoro, Viaggi")},
                    {TScheda::Causale, QStringLiteral("Riunione con la filiale di New York")},
                    {TScheda::Dettagli,
                     QStringLiteral("Portare il passaporto chiamare prima; grazie")},
                    {TScheda::Luogo, QStringLiteral("Sala riunioni, terzo piano")},
                    {TScheda::Note, QStringLiteral("Fuso orario dell'evento: America/New_York")}})
            << QList<TScheda::Field>();
        QTest::addRow("whole day, no categories, no alarm")
            << QStringLiteral("giornata_intera.ics")
            << QStringLiteral("compleanno-nicolo@telefono.esempio")
            << imported({{TScheda::Data, QStringLiteral("15/03/2027")},
                         {TScheda::Ora, QStringLiteral(":")},
                         {TScheda::Avviso, QStringLiteral("0")},
                         {TScheda::Tipologia, QStringLiteral("Calendario")},
                         {TScheda::Causale, QStringLiteral(u"Compleanno di Nicolò")},
                         {TScheda::Dettagli, QStringLiteral("Regalo: il libro sui treni")}})
            << QList<TScheda::Field>();
        QTest::addRow("in UTC, no summary, the export's description, two alarms")
            << QStringLiteral("utc.ics") << QStringLiteral("rinnovo-4471@servizio.esempio")
            << imported({{TScheda::Data, QStringLiteral("05/07/2027")},
                         {TScheda::OreApp, QStringLiteral("08")},
                         {TScheda::MinutiApp, QStringLiteral("30")},
                         {TScheda::Ora, QStringLiteral("08:30")},
                         {TScheda::Avviso, QStringLiteral("2")},
                         {TScheda::Tipologia, QStringLiteral("Calendario")},
                         {TScheda::Causale, QStringLiteral("Appuntamento")},
                         {TScheda::Dettagli, QStringLiteral("Rinnovo dell'assicurazione")},
                         {TScheda::Contatto, QStringLiteral("Agenzia Verdi")},
                         {TScheda::Tel, QStringLiteral("02 5555 1234")},
                         {TScheda::Importo, QStringLiteral("1200,50")},
                         {TScheda::Note, QStringLiteral("da pagare in contanti")}})
            << QList<TScheda::Field>();
        const QString summary = filled(QStringLiteral(u"Riunione annuale del condominio è "
                                                      u"convocata "),
                                       400);
        const QString place = filled(QStringLiteral(u"Via della Repubblica 1, scala B € "), 400);
        const QString details =
            filled(QStringLiteral("Ordine del giorno: bilancio, lavori, varie; "), 400);
        QTest::addRow("400 characters in each text, a notice of four digits")
            << QStringLiteral("campi_lunghi.ics")
            << QStringLiteral("assemblea-2027@gestionale.esempio")
            << imported({{TScheda::Data, QStringLiteral("20/02/2027")},
                         {TScheda::OreApp, QStringLiteral("15")},
                         {TScheda::MinutiApp, QStringLiteral("00")},
                         {TScheda::Ora, QStringLiteral("15:00")},
                         {TScheda::Avviso, QStringLiteral("999")},
                         {TScheda::Tipologia, filled(QStringLiteral("Condominio"), 50)},
                         {TScheda::Causale, summary.left(250)},
                         {TScheda::Dettagli, details.left(250)},
                         {TScheda::Luogo, place.left(250)}})
            << QList<TScheda::Field>{TScheda::Avviso, TScheda::Tipologia, TScheda::Causale,
                                     TScheda::Dettagli, TScheda::Luogo};
    }
    void otherDiariesEvents()
    {
        QFETCH(QString, file);
        QFETCH(QString, uid);
        QFETCH(TScheda, card);
        QFETCH(QList<TScheda::Field>, cut);

        const CalendarOccurrence read = onlyCard(data(file));
        QCOMPARE(read.key, (OccurrenceKey{uid, QString()}));
        QCOMPARE(read.card.fields, card.fields);
        QCOMPARE(read.card.encode(), card.encode());
        QCOMPARE(read.cut, cut);
    }

    // What the card cannot show, the notes say while they are empty: a zone whose clock is not
    // this machine's, a length of more than a day. Never a day or an hour, which a change here
    // moves.
    void theNotesSayWhatTheCardDoesNotShow_data()
    {
        QTest::addColumn<QByteArray>("inside");
        QTest::addColumn<QString>("notes");
        const auto row = [](const char* name, const char* inside, const char* notes) {
            QTest::addRow("%s", name) << QByteArray(inside) << QString::fromUtf8(notes);
        };
        row("three whole days", "DTSTART;VALUE=DATE:20270310\r\nDTEND;VALUE=DATE:20270313\r\n",
            "Durata: 3 giorni");
        row("one whole day", "DTSTART;VALUE=DATE:20270310\r\n", "");
        row("a day and six hours",
            "DTSTART;TZID=Europe/Rome:20270310T100000\r\nDTEND;TZID=Europe/"
            "Rome:20270311T160000\r\n",
            "Durata: 1 giorno e 6 ore");
        row("two days, three hours and a half",
            "DTSTART:20270310T100000Z\r\nDURATION:P2DT3H30M\r\n",
            "Durata: 2 giorni, 3 ore e 30 minuti");
        row("overnight, less than a day",
            "DTSTART;TZID=Europe/Rome:20270310T220000\r\nDTEND;TZID=Europe/"
            "Rome:20270311T020000\r\n",
            "");
        row("in Tokyo", "DTSTART;TZID=Asia/Tokyo:20270310T100000\r\n",
            "Fuso orario dell'evento: Asia/Tokyo");
        row("in Tokyo for two days", "DTSTART;TZID=Asia/Tokyo:20270310T100000\r\nDURATION:P2D\r\n",
            "Fuso orario dell'evento: Asia/Tokyo. Durata: 2 giorni");
        row("Berlin's clock is this machine's", "DTSTART;TZID=Europe/Berlin:20270310T100000\r\n",
            "");
        row("in UTC", "DTSTART:20270310T100000Z\r\n", "");
        row("floating", "DTSTART:20270310T100000\r\n", "");
        row("the description's notes win",
            "DTSTART;VALUE=DATE:20270310\r\nDURATION:P3D\r\nDESCRIPTION:Note: col cane\r\n",
            "col cane");
        row("the program's own notes win",
            "DTSTART;TZID=Asia/Tokyo:20270310T100000\r\nX-ORBELIA-NOTE:da Orbelia\r\n",
            "da Orbelia");
        row("notes emptied in Orbelia stay empty",
            "DTSTART;TZID=Asia/Tokyo:20270310T100000\r\nX-ORBELIA-NOTE:%20\r\n", "");
    }
    void theNotesSayWhatTheCardDoesNotShow()
    {
        QFETCH(QByteArray, inside);
        QFETCH(QString, notes);
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//IT\r\n"
                                "BEGIN:VEVENT\r\nUID:u@t\r\nDTSTAMP:20270101T000000Z\r\n"
                                "SUMMARY:Viaggio\r\n" +
                                inside + "END:VEVENT\r\nEND:VCALENDAR\r\n";
        QCOMPARE(onlyCard(text).card[TScheda::Note], notes);
    }

    // A weekly course with one week left out and one moved: each occurrence from the first
    // day to twelve months on, the moved one with its own fields.
    void weeklySeries_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QList<OccurrenceKey>>("keys");

        const QList<OccurrenceKey> all = {
            courseAt("20270104T170000Z"), courseAt("20270111T170000Z"),
            courseAt("20270201T170000Z"), courseAt("20270208T170000Z"),
            courseAt("20270215T170000Z"), courseAt("20270222T170000Z"),
            courseAt("20270301T170000Z"), courseAt("20270125T170000Z")};
        QTest::addRow("all of it") << firstDay << all;
        QTest::addRow("the last day is the day before twelve months on")
            << QDate(2026, 3, 2) << all;
        QTest::addRow("the window ends before its last week")
            << QDate(2026, 3, 1) << all.mid(0, 6) + all.mid(7);
        QTest::addRow("from the middle: the moved week is before")
            << QDate(2027, 2, 10) << all.mid(4, 3);
    }
    void weeklySeries()
    {
        QFETCH(QDate, from);
        QFETCH(QList<OccurrenceKey>, keys);
        const CalendarOccurrences::Reading reading =
            CalendarOccurrences::read(data(QStringLiteral("settimanale.ics")), from);
        QVERIFY(reading.read);
        QCOMPARE(keysOf(reading.occurrences), keys);
        for (const CalendarOccurrence& o : reading.occurrences) {
            QVERIFY(o.fromSeries);
            const bool moved = o.key.recurrenceId == QStringLiteral("20270125T170000Z");
            const TScheda& c = o.card;
            if (moved)
                QCOMPARE(c[TScheda::Data], QStringLiteral("26/01/2027"));
            QCOMPARE(c[TScheda::Ora], moved ? QStringLiteral("19:00") : QStringLiteral("18:00"));
            QCOMPARE(c[TScheda::Causale], moved ? QStringLiteral("Corso di inglese (recupero)")
                                                : QStringLiteral("Corso di inglese"));
            QCOMPARE(c[TScheda::Luogo],
                     moved ? QStringLiteral("Aula 3") : QStringLiteral("Via Garibaldi 12"));
            QCOMPARE(c[TScheda::Avviso], moved ? QStringLiteral("0") : QStringLiteral("1"));
            QCOMPARE(c[TScheda::Tipologia], QStringLiteral("Formazione"));
        }
    }

    // A file read whole: events, series with and without an end, what is left out.
    void wholeFileAndItsPreview()
    {
        const CalendarOccurrences::Reading reading =
            CalendarOccurrences::read(data(QStringLiteral("agenda.ics")), firstDay);
        QVERIFY(reading.read);
        QCOMPARE(reading.leftOut, 1); // the event without a start
        QStringList dates;
        for (const CalendarOccurrence& o : reading.occurrences)
            dates << o.key.uid.section(u'@', 0, 0) + u' ' + o.card[TScheda::Data];
        QStringList expected = {QStringLiteral("dentista 12/01/2027"),
                                QStringLiteral("vecchio 01/06/2020")};
        for (int month = 1; month <= 12; ++month)
            expected << QStringLiteral("rata-mutuo 15/%1/2027").arg(month, 2, 10, QLatin1Char('0'));
        expected << QStringLiteral("palestra 04/01/2027") << QStringLiteral("palestra 11/01/2027");
        QCOMPARE(dates, expected);
        QCOMPARE(reading.occurrences[2].key.recurrenceId, QStringLiteral("20270115"));
        QCOMPARE(reading.occurrences[2].card[TScheda::Tipologia], QStringLiteral("Casa, Banca"));
        QCOMPARE(reading.occurrences[14].key.recurrenceId, QStringLiteral("20270104T180000Z"));

        const QSet<OccurrenceKey> known = {
            {QStringLiteral("dentista@agenda.esempio"), QString()},
            {QStringLiteral("rata-mutuo@agenda.esempio"), QStringLiteral("20270115")}};
        QCOMPARE(ImportPreview::text(reading.occurrences, known,
                                     CalendarOccurrences::lastDay(firstDay), 0, {},
                                     reading.goingOn),
                 QStringLiteral(u"14 appuntamenti da importare, 2 già in archivio, 13 da 2 serie, "
                                u"entro il 31/12/2027"));
        // The monthly series has no end; the weekly one ends after four.
        QCOMPARE(reading.goingOn, QSet<QString>{QStringLiteral("rata-mutuo@agenda.esempio")});
    }

    // An event without a UID goes by its content: the same text (whatever its DTSTAMP) is the
    // same appointment, any other difference another.
    void eventsWithoutUids_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("same");

        QTest::addRow("the same text") << QByteArray() << QByteArray() << true;
        QTest::addRow("made at another moment")
            << QByteArray("SUMMARY:Uno") << QByteArray("DTSTAMP:20270301T120000Z\nSUMMARY:Uno")
            << true;
        QTest::addRow("another summary")
            << QByteArray("SUMMARY:Uno") << QByteArray("SUMMARY:Due") << false;
        QTest::addRow("another start") << QByteArray("DTSTART:20270210T090000")
                                       << QByteArray("DTSTART:20270210T091500") << false;
        QTest::addRow("a description")
            << QByteArray("SUMMARY:Uno") << QByteArray("SUMMARY:Uno\nDESCRIPTION:Sala 2") << false;
    }
    void eventsWithoutUids()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, same);
        const QByteArray event = "BEGIN:VEVENT\nDTSTART:20270210T090000\nDURATION:P0DT1H0M0S\n"
                                 "SUMMARY:Uno\nEND:VEVENT\n";
        QByteArray other = event;
        other.replace(from, to);
        const QByteArray text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//calcurse//NONSGML "
                                "v4.7.1//EN\n" +
                                event + other + "END:VCALENDAR\n";
        const CalendarOccurrences::Reading reading = CalendarOccurrences::read(text, firstDay);
        QCOMPARE(reading.occurrences.size(), 2);
        const OccurrenceKey first = reading.occurrences[0].key;
        QVERIFY(first.uid.startsWith(QStringLiteral("no-uid-sha256-")));
        QCOMPARE(first.uid.size(), 14 + 64);
        QCOMPARE(reading.occurrences[1].key == first, same);
        // Read again, the same keys.
        QCOMPARE(keysOf(CalendarOccurrences::read(text, firstDay).occurrences),
                 keysOf(reading.occurrences));
    }

    // calcurse's export: each event an appointment of its own, the one written twice one.
    void aFileWithoutUids()
    {
        const CalendarOccurrences::Reading reading =
            CalendarOccurrences::read(data(QStringLiteral("calcurse.ics")), firstDay);
        QCOMPARE(reading.occurrences.size(), 12);
        QSet<OccurrenceKey> keys;
        for (const CalendarOccurrence& o : reading.occurrences)
            keys.insert(o.key);
        QCOMPARE(keys.size(), 11);
    }

    void previewWords_data()
    {
        QTest::addColumn<int>("single");
        QTest::addColumn<int>("fromSeries");
        QTest::addColumn<int>("known");
        QTest::addColumn<bool>("goesOn"); // the series has occurrences after the window
        QTest::addColumn<QString>("text");

        // The series' occurrences are a week apart from 01/03/2027 on.
        QTest::addRow("a series that ends")
            << 8 << 4 << 3 << false
            << QStringLiteral(u"12 appuntamenti da importare, 3 già in archivio, 4 da una "
                              u"serie, fino al 22/03/2027");
        QTest::addRow("a series that goes on")
            << 8 << 4 << 3 << true
            << QStringLiteral(u"12 appuntamenti da importare, 3 già in archivio, 4 da una "
                              u"serie, entro il 31/12/2027");
        QTest::addRow("one of each")
            << 0 << 1 << 1 << false
            << QStringLiteral(u"1 appuntamento da importare, 1 già in archivio, 1 da una "
                              u"serie, fino al 01/03/2027");
        QTest::addRow("nothing in the archive, no series")
            << 2 << 0 << 0 << false << QStringLiteral("2 appuntamenti da importare");
        QTest::addRow("all in the archive already")
            << 0 << 0 << 3 << false
            << QStringLiteral(u"Nessun appuntamento da importare: 3 già in archivio");
        QTest::addRow("an empty calendar")
            << 0 << 0 << 0 << false << QStringLiteral("Il calendario non contiene appuntamenti");
    }
    void previewWords()
    {
        QFETCH(int, single);
        QFETCH(int, fromSeries);
        QFETCH(int, known);
        QFETCH(bool, goesOn);
        QFETCH(QString, text);
        QList<CalendarOccurrence> occurrences;
        QSet<OccurrenceKey> archive;
        for (int i = 0; i < single + fromSeries + known; ++i) {
            CalendarOccurrence o;
            o.key = {QStringLiteral("e%1").arg(i), QString()};
            if (i >= single && i < single + fromSeries) {
                o.key = {QStringLiteral("serie"), QString::number(i)};
                o.fromSeries = true;
                o.card[TScheda::Data] =
                    QDate(2027, 3, 1).addDays(7 * (i - single)).toString(u"dd/MM/yyyy");
            }
            if (i >= single + fromSeries)
                archive.insert(o.key);
            occurrences << o;
        }
        const QSet<QString> goingOn =
            goesOn ? QSet<QString>{QStringLiteral("serie")} : QSet<QString>();
        QCOMPARE(ImportPreview::text(occurrences, archive, QDate(2027, 12, 31), 0, {}, goingOn),
                 text);
    }

    // Events whose start does not read are told apart, never counted among those to import.
    void previewTellsTheEventsLeftOut()
    {
        CalendarOccurrence one;
        one.key = {QStringLiteral("e1"), QString()};
        const QDate last(2027, 12, 31);
        QCOMPARE(ImportPreview::text({one}, {}, last, 1),
                 QStringLiteral("1 appuntamento da importare, 1 senza una data leggibile, che non "
                                "viene importato"));
        QCOMPARE(ImportPreview::text({one}, {one.key}, last, 2),
                 QStringLiteral(u"Nessun appuntamento da importare: 1 già in archivio, 2 senza "
                                u"una data leggibile, che non vengono importati"));
        QCOMPARE(ImportPreview::text({}, {}, last, 3),
                 QStringLiteral("Il calendario non contiene appuntamenti con una data leggibile"));
    }

    void textsThatAreNoCalendar_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addRow("cut short") << data(QStringLiteral("non_calendario.ics"));
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("words") << QByteArray("Appuntamenti di gennaio\n");
        QTest::addRow("an event alone")
            << QByteArray("BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20270101T100000\r\nEND:VEVENT\r\n");
        QTest::addRow("a NUL inside") << QByteArray("BEGIN:VCAL\0ENDAR\r\n", 18);
    }
    void textsThatAreNoCalendar()
    {
        QFETCH(QByteArray, text);
        const CalendarOccurrences::Reading reading = CalendarOccurrences::read(text, firstDay);
        QVERIFY(!reading.read);
        QVERIFY(reading.occurrences.isEmpty());
        QCOMPARE(ImportPreview::notACalendarText(),
                 QStringLiteral(u"Il file scelto non è un calendario (.ics) leggibile."));
        QVERIFY(!SeriesChanges::withDeletion(text, courseAt("20270208T170000Z")));
    }

    // An occurrence changed here: a VEVENT of its own, the series' VEVENT as it was.
    void changedOccurrenceBecomesItsOwnEvent()
    {
        const QByteArray series = data(QStringLiteral("settimanale.ics"));
        TScheda card = dentistCard();
        card[TScheda::Data] = QStringLiteral("09/02/2027");
        card[TScheda::OreApp] = QStringLiteral("20");
        card[TScheda::MinutiApp] = QStringLiteral("15");
        card[TScheda::Ora] = QStringLiteral("20:15");
        card[TScheda::Causale] = QStringLiteral("Corso spostato");
        const auto changed =
            SeriesChanges::withChange(series, courseAt("20270208T170000Z"), card, stamp);
        QVERIFY(changed);
        QCOMPARE(seriesEventOf(*changed), seriesEventOf(series));
        const QList<QByteArray> lines = linesOf(*changed);
        QVERIFY(lines.contains("RECURRENCE-ID;TZID=Europe/Rome:20270208T180000"));
        QVERIFY(lines.contains("DTSTART;TZID=Europe/Rome:20270209T201500"));
        QCOMPARE(lines.count("ORGANIZER;CN=Segreteria:mailto:segreteria@scuola.esempio"), 2);
        QVERIFY(lines.contains("DTEND;TZID=Europe/Rome:20270209T214500")); // the week's length

        const CalendarOccurrences::Reading reading = CalendarOccurrences::read(*changed, firstDay);
        QCOMPARE(reading.occurrences.size(), 8);
        const CalendarOccurrence& moved = reading.occurrences.last();
        QCOMPARE(moved.key, courseAt("20270208T170000Z"));
        QCOMPARE(moved.card.encode(), card.encode());

        // Changed again: the same VEVENT, now with the new card.
        card[TScheda::Causale] = QStringLiteral("Corso spostato ancora");
        const auto again =
            SeriesChanges::withChange(*changed, courseAt("20270208T170000Z"), card, stamp);
        QVERIFY(again);
        QCOMPARE(linesOf(*again).count("BEGIN:VEVENT"), 3);
        QCOMPARE(CalendarOccurrences::read(*again, firstDay).occurrences.last().card.encode(),
                 card.encode());
    }

    void changedOccurrenceReplacesTheCalendarsChange()
    {
        const QByteArray series = data(QStringLiteral("settimanale.ics"));
        TScheda card = dentistCard();
        card[TScheda::Data] = QStringLiteral("27/01/2027");
        card[TScheda::OreApp].clear();
        card[TScheda::MinutiApp].clear();
        card[TScheda::Ora] = QStringLiteral(":");
        const auto changed =
            SeriesChanges::withChange(series, courseAt("20270125T170000Z"), card, stamp);
        QVERIFY(changed);
        const QList<QByteArray> lines = linesOf(*changed);
        QCOMPARE(lines.count("BEGIN:VEVENT"), 2);
        QVERIFY(lines.contains("RECURRENCE-ID;TZID=Europe/Rome:20270125T180000"));
        QVERIFY(lines.contains("DTSTART;VALUE=DATE:20270127"));
        QVERIFY(lines.contains("DURATION:P1D")); // a time become a whole day
        QVERIFY(!lines.contains("LOCATION:Aula 3"));
        QCOMPARE(seriesEventOf(*changed), seriesEventOf(series));
        const CalendarOccurrence moved =
            CalendarOccurrences::read(*changed, firstDay).occurrences.last();
        QCOMPARE(moved.key, courseAt("20270125T170000Z"));
        QCOMPARE(moved.card.encode(), card.encode());
    }

    // An occurrence deleted here: an EXDATE in the form of the series' start.
    void deletedOccurrenceBecomesAnExdate_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<OccurrenceKey>("key");
        QTest::addColumn<QByteArray>("exdate");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("changes"); // VEVENTs of changed occurrences left

        QTest::addRow("a week") << QStringLiteral("settimanale.ics") << courseAt("20270208T170000Z")
                                << QByteArray("EXDATE;TZID=Europe/Rome:20270208T180000") << 7 << 1;
        QTest::addRow("the week changed in the calendar")
            << QStringLiteral("settimanale.ics") << courseAt("20270125T170000Z")
            << QByteArray("EXDATE;TZID=Europe/Rome:20270125T180000") << 7 << 0;
        QTest::addRow("a month of a series of whole days")
            << QStringLiteral("agenda.ics")
            << OccurrenceKey{QStringLiteral("rata-mutuo@agenda.esempio"),
                             QStringLiteral("20270315")}
            << QByteArray("EXDATE;VALUE=DATE:20270315") << 15 << 0;
    }
    void deletedOccurrenceBecomesAnExdate()
    {
        QFETCH(QString, file);
        QFETCH(OccurrenceKey, key);
        QFETCH(QByteArray, exdate);
        QFETCH(int, left);
        QFETCH(int, changes);
        const QByteArray series = data(file);
        const auto deleted = SeriesChanges::withDeletion(series, key);
        QVERIFY(deleted);
        const CalendarOccurrences::Reading reading = CalendarOccurrences::read(*deleted, firstDay);
        QCOMPARE(reading.occurrences.size(), left);
        QVERIFY(!keysOf(reading.occurrences).contains(key));
        const QByteArray uid = key.uid.toUtf8();
        QList<QByteArray> event = linesOf(seriesEventOf(*deleted, uid));
        QCOMPARE(event.count(exdate), 1);
        event.removeOne(exdate);
        QCOMPARE(event, linesOf(seriesEventOf(series, uid)));
        QCOMPARE(deleted->count("RECURRENCE-ID"), changes);
        QCOMPARE(SeriesChanges::withDeletion(*deleted, key), deleted);
    }

    void changesThatNameNoOccurrence_data()
    {
        QTest::addColumn<OccurrenceKey>("key");
        QTest::addRow("another UID")
            << OccurrenceKey{QStringLiteral("altro@esempio"), QStringLiteral("20270208T170000Z")};
        QTest::addRow("not a key") << courseAt("2027-02-08");
        QTest::addRow("no such day") << courseAt("20270230T170000Z");
        QTest::addRow("a day of a series with times") << courseAt("20270208");
        QTest::addRow("no occurrence at all") << courseAt("");
    }
    void changesThatNameNoOccurrence()
    {
        QFETCH(OccurrenceKey, key);
        const QByteArray series = data(QStringLiteral("settimanale.ics"));
        QVERIFY(!SeriesChanges::withChange(series, key, dentistCard(), stamp));
        QVERIFY(!SeriesChanges::withDeletion(series, key));
    }

    void changeToACardWithoutDate()
    {
        TScheda card = dentistCard();
        card[TScheda::Data] = QStringLiteral("31/02/2027");
        QVERIFY(!SeriesChanges::withChange(data(QStringLiteral("settimanale.ics")),
                                           courseAt("20270208T170000Z"), card, stamp));
    }
};

QTEST_GUILESS_MAIN(TestCalendarCards)
#include "tst_calendarcards.moc"
