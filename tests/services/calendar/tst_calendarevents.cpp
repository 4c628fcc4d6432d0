#include "services/calendar/CalendarEvents.h"
#include "tests/services/calendar/IcalReader.h"
#include "tests/support/ArchiveFixture.h"

#include <QTest>

#include <ctime>

using TypedTexts = CalendarEvents::TypedTexts;

Q_DECLARE_METATYPE(TScheda)
Q_DECLARE_METATYPE(TypedTexts)
Q_DECLARE_METATYPE(ReadEvent)

namespace {

const QDateTime stamp(QDate(2026, 12, 24), QTime(8, 30, 15), Qt::UTC);

TScheda fullCard()
{
    return makeCard({
        {TScheda::Data, QStringLiteral("25/12/2026")},
        {TScheda::OreApp, QStringLiteral("09")},
        {TScheda::MinutiApp, QStringLiteral("30")},
        {TScheda::Ora, QStringLiteral("09:30")},
        {TScheda::Avviso, QStringLiteral("30")},
        {TScheda::Tipologia, QStringLiteral(u"Salute")},
        {TScheda::Causale, QStringLiteral(u"Visita dal dentista")},
        {TScheda::Dettagli, QStringLiteral(u"Controllo annuale")},
        {TScheda::Contatto, QStringLiteral(u"Studio Bianchi")},
        {TScheda::Tel, QStringLiteral("011 123456")},
        {TScheda::Cel, QStringLiteral("333 1234567")},
        {TScheda::Email, QStringLiteral("studio@bianchi.example")},
        {TScheda::Luogo, QStringLiteral("Via Roma 1, Torino")},
        {TScheda::Importo, QStringLiteral("80,00")},
        {TScheda::Note, QStringLiteral(u"Portare le lastre")},
        {TScheda::Ottemperata, TScheda::notFulfilled()},
    });
}

ReadEvent fullEvent()
{
    ReadEvent e;
    e.uid = QStringLiteral("orbelia-scheda-7");
    e.stamp = QStringLiteral("20261224T083015Z");
    e.start = QStringLiteral("20261225T093000");
    e.tzid = QStringLiteral("Europe/Rome");
    e.duration = QStringLiteral("PT1H");
    e.summary = QStringLiteral("Visita dal dentista");
    e.categories = {QStringLiteral("Salute")};
    e.location = QStringLiteral("Via Roma 1, Torino");
    e.description = QStringLiteral(u"Dettagli: Controllo annuale\nPersona o Ditta: Studio "
                                   u"Bianchi\nTelefono: 011 123456\nCellulare: 333 1234567\n"
                                   u"E-mail: studio@bianchi.example\nImporto: 80,00\nNote: "
                                   u"Portare le lastre");
    e.alarms = 1;
    e.alarmAction = QStringLiteral("DISPLAY");
    e.alarmText = e.summary;
    e.trigger = QStringLiteral("-P30D");
    return e;
}

// The lines of an iCalendar text, unfolded.
QList<QByteArray> linesOf(QByteArray text)
{
    text.replace("\r\n ", "");
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    return lines;
}

void setZone(const char* zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

// Cards as calendar events, as a calendar program reads them.
class TestCalendarEvents final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setZone("Europe/Rome"); }

    void cardReadsBack_data()
    {
        QTest::addColumn<TScheda>("card");
        QTest::addColumn<TypedTexts>("typed");
        QTest::addColumn<ReadEvent>("expected");

        QTest::addRow("timed, 30 days of notice, in the machine's zone")
            << fullCard() << TypedTexts() << fullEvent();
        {
            TScheda card = fullCard();
            card[TScheda::OreApp] = QString();
            card[TScheda::Ora] = QStringLiteral(":30");
            card[TScheda::Avviso] = QStringLiteral("0");
            ReadEvent e = fullEvent();
            e.start = QStringLiteral("20261225");
            e.tzid.clear();
            e.floating = true;
            e.wholeDay = true;
            e.duration = QStringLiteral("P1D");
            e.trigger = QStringLiteral("PT0S");
            QTest::addRow("no time, no notice: whole day, alarm at the start")
                << card << TypedTexts() << e;
        }
        {
            TScheda card = fullCard();
            card[TScheda::Ottemperata] = TScheda::fulfilled();
            ReadEvent e = fullEvent();
            e.alarms = 0;
            e.alarmAction = e.alarmText = e.trigger = QString();
            QTest::addRow("fulfilled: no alarm") << card << TypedTexts() << e;
        }
        {
            TScheda card = fullCard();
            card[TScheda::Importo] = QStringLiteral("0,00");
            ReadEvent e = fullEvent();
            e.description.remove(QStringLiteral("Importo: 80,00\n"));
            QTest::addRow("an amount of zero is not described") << card << TypedTexts() << e;
        }
        {
            TScheda card =
                makeCard({{TScheda::Data, QStringLiteral("1/2/2027")},
                          {TScheda::OreApp, QStringLiteral("23")},
                          {TScheda::MinutiApp, QStringLiteral("05")},
                          {TScheda::Avviso, QStringLiteral("2")},
                          {TScheda::Tipologia, QStringLiteral(u"Città, lavoro; \\")},
                          {TScheda::Causale, QStringLiteral(u"Perché; sì, \\n no")},
                          {TScheda::Luogo, QStringLiteral(u"Sala \"A\"; piano 2")},
                          {TScheda::Note, QStringLiteral("prima\r\nseconda\rterza\x01\x7F\tfine")},
                          {TScheda::Ottemperata, TScheda::notFulfilled()}});
            ReadEvent e;
            e.uid = QStringLiteral("orbelia-scheda-7");
            e.stamp = QStringLiteral("20261224T083015Z");
            e.start = QStringLiteral("20270201T230500");
            e.tzid = QStringLiteral("Europe/Rome");
            e.duration = QStringLiteral("PT1H");
            e.summary = QStringLiteral(u"Perché; sì, \\n no");
            // The calendar's list separator: each part of the type is a category of its own.
            e.categories = {QStringLiteral(u"Città"), QStringLiteral(u"lavoro; \\")};
            e.location = QStringLiteral(u"Sala \"A\"; piano 2");
            e.description = QStringLiteral("Note: prima\nseconda\nterza  \tfine");
            e.alarms = 1;
            e.alarmAction = QStringLiteral("DISPLAY");
            e.alarmText = e.summary;
            e.trigger = QStringLiteral("-P2D");
            QTest::addRow("accents, ; , \\, line breaks and control characters; empty fields out")
                << card << TypedTexts() << e;
        }
        {
            TypedTexts typed{{TScheda::Contatto, QStringLiteral("  Dott. Rossi ")},
                             {TScheda::Tel, QString()}};
            ReadEvent e = fullEvent();
            e.description.replace(QStringLiteral("Studio Bianchi"), QStringLiteral("Dott. Rossi"));
            e.description.remove(QStringLiteral("Telefono: 011 123456\n"));
            QTest::addRow("typed cells in place of the card's fields") << fullCard() << typed << e;
        }
    }
    void cardReadsBack()
    {
        QFETCH(TScheda, card);
        QFETCH(TypedTexts, typed);
        QFETCH(ReadEvent, expected);

        const auto text = CalendarEvents::object(7, card, stamp, typed);
        QVERIFY(text);
        QStringList errors;
        const QList<ReadEvent> events = readCalendar(*text, &errors);
        QCOMPARE(errors, QStringList());
        QCOMPARE(events.size(), 1);
        const ReadEvent& e = events.first();
        QCOMPARE(e.uid, expected.uid);
        QCOMPARE(e.stamp, expected.stamp);
        QCOMPARE(e.start, expected.start);
        QCOMPARE(e.floating, expected.floating);
        QCOMPARE(e.tzid, expected.tzid);
        QCOMPARE(e.wholeDay, expected.wholeDay);
        QCOMPARE(e.duration, expected.duration);
        QCOMPARE(e.summary, expected.summary);
        QCOMPARE(e.categories, expected.categories);
        QCOMPARE(e.location, expected.location);
        QCOMPARE(e.description, expected.description);
        QCOMPARE(e.alarms, expected.alarms);
        QCOMPARE(e.alarmAction, expected.alarmAction);
        QCOMPARE(e.alarmText, expected.alarmText);
        QCOMPARE(e.trigger, expected.trigger);
    }

    // The lines as written: one CATEGORIES for the whole type, the program's own properties
    // for what the description shows, and only where needed for the rest.
    void ownPropertiesAndOneCategoriesLine_data()
    {
        QTest::addColumn<TScheda>("card");
        QTest::addColumn<QByteArrayList>("lines");

        TScheda card = fullCard();
        card[TScheda::Tipologia] = QStringLiteral(u"Città,lavoro; \\");
        QTest::addRow("open card")
            << card
            << QByteArrayList{"CATEGORIES:Citt\xC3\xA0,lavoro; \\\\",
                              "X-ORBELIA-CONTATTO:Studio Bianchi",
                              "X-ORBELIA-TEL:011 123456",
                              "X-ORBELIA-CEL:333 1234567",
                              "X-ORBELIA-EMAIL:studio@bianchi.example",
                              "X-ORBELIA-IMPORTO:80%2C00",
                              "X-ORBELIA-NOTE:Portare le lastre",
                              "X-ORBELIA-ASSOLTO:No",
                              "X-ORBELIA-TIPOLOGIA:Citt\xC3\xA0%2Clavoro%3B %5C"};
        card = fullCard();
        card[TScheda::Ottemperata] = TScheda::fulfilled();
        card[TScheda::Avviso] = QStringLiteral("007");
        card[TScheda::Importo] = QStringLiteral("0,00");
        card[TScheda::OreApp] = QStringLiteral("9");
        QTest::addRow("fulfilled, notice and hour not as the event gives them back")
            << card
            << QByteArrayList{"CATEGORIES:Salute",
                              "X-ORBELIA-CONTATTO:Studio Bianchi",
                              "X-ORBELIA-TEL:011 123456",
                              "X-ORBELIA-CEL:333 1234567",
                              "X-ORBELIA-EMAIL:studio@bianchi.example",
                              "X-ORBELIA-IMPORTO:0%2C00",
                              "X-ORBELIA-NOTE:Portare le lastre",
                              "X-ORBELIA-ASSOLTO:S\xC3\xAC",
                              "X-ORBELIA-ORE:9",
                              "X-ORBELIA-AVVISO:007"};
    }
    void ownPropertiesAndOneCategoriesLine()
    {
        QFETCH(TScheda, card);
        QFETCH(QByteArrayList, lines);
        QByteArrayList written;
        for (const QByteArray& line : linesOf(*CalendarEvents::event(7, card, stamp))) {
            if (line.startsWith("CATEGORIES") || line.startsWith("X-"))
                written << line;
        }
        QCOMPARE(written, lines);
    }

    // The start in the machine's zone, with the zone's definition once per object and file.
    void startInTheMachinesZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("definition"); // its TZID line; empty for none

        QTest::addRow("a zone libical knows")
            << QByteArray("Europe/Rome") << QByteArray("DTSTART;TZID=Europe/Rome:20261225T093000")
            << QByteArray("TZID:Europe/Rome");
        QTest::addRow("another") << QByteArray("America/New_York")
                                 << QByteArray("DTSTART;TZID=America/New_York:20261225T093000")
                                 << QByteArray("TZID:America/New_York");
        QTest::addRow("UTC") << QByteArray("UTC") << QByteArray("DTSTART:20261225T093000Z")
                             << QByteArray();
        QTest::addRow("UTC by another name")
            << QByteArray("Etc/UTC") << QByteArray("DTSTART:20261225T093000Z") << QByteArray();
        QTest::addRow("a zone libical lacks: floating")
            << QByteArray("<+0330>-3:30") << QByteArray("DTSTART:20261225T093000") << QByteArray();
    }
    void startInTheMachinesZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, definition);
        setZone(zone.constData());

        const QList<QByteArray> object = linesOf(*CalendarEvents::object(7, fullCard(), stamp));
        QVERIFY(object.contains(start));
        QCOMPARE(object.count("BEGIN:VTIMEZONE"), definition.isEmpty() ? 0 : 1);
        if (!definition.isEmpty()) {
            QVERIFY(object.contains(definition));
            // The zone's rules from the appointment's year on, not its whole history.
            QVERIFY(object.size() < 60);
        }

        const QByteArray file =
            CalendarEvents::calendarOpening() + *CalendarEvents::event(1, fullCard(), stamp) +
            *CalendarEvents::event(2, fullCard(), stamp) + CalendarEvents::calendarClosing();
        const QList<QByteArray> lines = linesOf(file);
        QCOMPARE(lines.count("BEGIN:VTIMEZONE"), definition.isEmpty() ? 0 : 1);
        QCOMPARE(lines.count(start), 2);
        QStringList errors;
        QCOMPARE(readCalendar(file, &errors).size(), 2);
        QCOMPARE(errors, QStringList());
    }

    void wholeDayObjectHasNoZone()
    {
        TScheda card = fullCard();
        card[TScheda::MinutiApp].clear();
        const QList<QByteArray> object = linesOf(*CalendarEvents::object(7, card, stamp));
        QVERIFY(object.contains("DTSTART;VALUE=DATE:20261225"));
        QCOMPARE(object.count("BEGIN:VTIMEZONE"), 0);
    }

    void unreadableDateGivesNothing_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addRow("empty") << QString();
        QTest::addRow("no such day") << QStringLiteral("31/02/2026");
        QTest::addRow("two-digit year") << QStringLiteral("25/12/26");
    }
    void unreadableDateGivesNothing()
    {
        QFETCH(QString, date);
        TScheda card = fullCard();
        card[TScheda::Data] = date;
        QVERIFY(!CalendarEvents::object(1, card, stamp));
        QVERIFY(!CalendarEvents::event(1, card, stamp));
        QVERIFY(
            !CalendarEvents::object(QStringLiteral("orbelia-0123456789ab-scheda-1"), card, stamp));
    }

    // What goes in a file of many: the frame and the events read back as one calendar.
    void eventsInOneCalendar()
    {
        const QString named = QStringLiteral("orbelia-0123456789ab-scheda-9");
        const QByteArray text =
            CalendarEvents::calendarOpening() + *CalendarEvents::event(3, fullCard(), stamp) +
            *CalendarEvents::event(named, fullCard(), stamp) + CalendarEvents::calendarClosing();
        QStringList errors;
        const QList<ReadEvent> events = readCalendar(text, &errors);
        QCOMPARE(errors, QStringList());
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].uid, CalendarEvents::uid(3));
        QCOMPARE(events[1].uid, named);
        QCOMPARE(*CalendarEvents::event(3, fullCard(), stamp.addDays(1)),
                 CalendarEvents::event(3, fullCard(), stamp)->replace("20261224", "20261225"));
    }
};

QTEST_GUILESS_MAIN(TestCalendarEvents)
#include "tst_calendarevents.moc"
