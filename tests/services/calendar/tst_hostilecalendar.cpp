#include "services/calendar/CalendarLines.h"
#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/CalendarZones.h"
#include "services/calendar/ImportPreview.h"
#include "services/calendar/RuleCheck.h"
#include "services/calendar/SeriesChanges.h"
#include "services/calendar/SeriesExpansion.h"

#include <QTest>

#include <algorithm>

// Calendars a careless or hostile sender writes: series that repeat every second, rules that
// crash libical or keep it looking for ever, time zones of a few bytes that ask for millions of
// changes, lines of megabytes. What reading them costs is counted (the occurrences made, the
// steps asked of libical, the bytes the parser sees), never timed: a reading that ran away would
// not come back at all.
class TestHostileCalendar final : public QObject
{
    Q_OBJECT

private slots:
    void hostileSeriesAndZones_data();
    void hostileSeriesAndZones();
    void oneReadingSharesOneBudget();
    void farYearsInManyZonesShareOneBudget();
    void aSubDailySeriesKeepsItsTimes();
    void longLinesReachTheParserShort_data();
    void longLinesReachTheParserShort();
    void aMegabyteLineMakesItsCardAtOnce();
    void rulesOutsideTheRfcAreRefused_data();
    void rulesOutsideTheRfcAreRefused();
    void theBoundIsSaidWithTheSeriesNames();
    void aChangeGoesBackInTheMachinesZone();
};

namespace {

const QDate firstDay(2027, 1, 4);

QByteArray calendarOf(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Prova//IT\r\n" + body + "END:VCALENDAR\r\n";
}

QByteArray vevent(const QByteArray& uid, const QByteArray& summary, const QByteArray& start,
                  const QByteArray& more = {})
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T080000Z\r\nDTSTART" + start +
           "\r\nSUMMARY:" + summary + "\r\n" + more + "END:VEVENT\r\n";
}

QByteArray series(const QByteArray& rule,
                  const QByteArray& start = ";TZID=Europe/Rome:20270101T100000")
{
    return calendarOf(vevent("serie@prova", "Promemoria", start, "RRULE:" + rule + "\r\n"));
}

// A zone of a few bytes: its standard time by `rule` from 1601, its summer time yearly.
QByteArray zoned(const QByteArray& tzid, const QByteArray& rule)
{
    return calendarOf(
        "BEGIN:VTIMEZONE\r\nTZID:" + tzid +
        "\r\nBEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\n"
        "TZOFFSETTO:+0100\r\nRRULE:" +
        rule +
        "\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\n"
        "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n" +
        vevent("riunione@prova", "Riunione", ";TZID=" + tzid + ":20270610T100000"));
}

QString startOf(const CalendarOccurrence& o)
{
    return o.card[TScheda::Data] + u' ' + o.card[TScheda::OreApp] + u':' +
           o.card[TScheda::MinutiApp];
}

} // namespace

void TestHostileCalendar::hostileSeriesAndZones_data()
{
    QTest::addColumn<QByteArray>("calendar");
    QTest::addColumn<int>("cards");
    QTest::addColumn<QString>("first"); // the first card's start
    QTest::addColumn<int>("leftOut");
    QTest::addColumn<bool>("bounded");
    QTest::addColumn<qint64>("mostSteps"); // asked of libical for the series

    const qint64 cap = SeriesExpansion::MostCards;
    // Series that never end: a card a minute, a second, every 31 seconds.
    QTest::addRow("every minute, no end")
        << series("FREQ=MINUTELY") << int(cap) << "04/01/2027 00:00" << 0 << true << cap + 10;
    QTest::addRow("every second, no end")
        << series("FREQ=SECONDLY") << int(cap) << "04/01/2027 00:00" << 0 << true << cap + 10;
    QTest::addRow("every 31 seconds, no end") << series("FREQ=SECONDLY;INTERVAL=31") << int(cap)
                                              << "04/01/2027 00:00" << 0 << true << cap + 10;
    QTest::addRow("every second of every minute of every hour")
        << series("FREQ=HOURLY;BYMINUTE=" + QByteArray("0,1,2,3,4,5,6,7,8,9,10,20,30,40,50") +
                  ";BYSECOND=0,10,20,30,40,50")
        << int(cap) << "04/01/2027 00:00" << 0 << true << cap + 10;
    QTest::addRow("every minute, a count of a million")
        << series("FREQ=MINUTELY;COUNT=1000000", ";TZID=Europe/Rome:20270104T080000") << int(cap)
        << "04/01/2027 08:00" << 0 << true << cap + 10;
    // libical crashes on this one, and spins for minutes on the next.
    QTest::addRow("a set position outside the year, in the Chinese calendar")
        << series("FREQ=MONTHLY;BYSETPOS=-367;RSCALE=CHINESE;UNTIL=20270229T100000") << 0 << "" << 1
        << false << qint64(0);
    QTest::addRow("the last Sunday, every minute")
        << series("FREQ=MINUTELY;BYDAY=-1SU") << 0 << "" << 1 << false << qint64(0);
    QTest::addRow("the Chinese calendar alone")
        << series("FREQ=YEARLY;RSCALE=CHINESE") << 0 << "" << 1 << false << qint64(0);
    // Valid, but whose parts never meet: libical would look up to the year 20000.
    QTest::addRow("the sixth Monday of the month")
        << series("FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6") << 0 << "" << 1 << false << qint64(0);
    QTest::addRow("the 30th of February, yearly")
        << series("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30") << 0 << "" << 1 << false << qint64(0);
    QTest::addRow("the 30th of February, every minute")
        << series("FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30") << 0 << "" << 1 << false << qint64(0);
    // Looked for within the twelve months only: the span is its bound.
    QTest::addRow("the 30th of February, hourly")
        << series("FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30", ";TZID=Europe/Rome:20270105T100000") << 1
        << "05/01/2027 10:00" << 0 << false << qint64(24 * 370 + 10);
    QTest::addRow("a Tuesday every seven days from a Friday")
        << series("FREQ=DAILY;INTERVAL=7;BYDAY=TU", ";TZID=Europe/Rome:20270108T100000") << 1
        << "08/01/2027 10:00" << 0 << false << qint64(370);
    // Before 1583 libical's weekdays are not the Gregorian ones.
    QTest::addRow("weekly from the year 1")
        << series("FREQ=WEEKLY;BYDAY=MO", ";TZID=Europe/Rome:00010101T100000") << 0 << "" << 1
        << false << qint64(0);

    // Zones: the machine's own for its name, whatever the file says of it; another only
    // when its rules are of a day or longer and make few changes.
    QTest::addRow("Europe/Rome defined with a change every minute")
        << zoned("Europe/Rome", "FREQ=MINUTELY") << 1 << "10/06/2027 10:00" << 0 << false
        << qint64(0);
    QTest::addRow("a zone of its own changing every hour since 1601")
        << zoned("Ora di casa", "FREQ=HOURLY") << 0 << "" << 1 << false << qint64(0);
    QTest::addRow("a zone of its own changing every minute since 1601")
        << zoned("Ora di casa", "FREQ=MINUTELY") << 0 << "" << 1 << false << qint64(0);
    QTest::addRow("a zone of its own changing every day since 1601")
        << zoned("Ora di casa", "FREQ=DAILY") << 0 << "" << 1 << false << qint64(0);
    QByteArray inside = zoned("Ora di casa", "FREQ=MINUTELY");
    const qsizetype zone = inside.indexOf("BEGIN:VTIMEZONE");
    const QByteArray definition = inside.mid(zone, inside.indexOf("BEGIN:VEVENT") - zone);
    inside.remove(zone, definition.size())
        .replace("END:VEVENT", QByteArray(definition + "END:VEVENT"));
    QTest::addRow("a zone of its own inside the event, read as the machine's clock")
        << inside << 1 << "10/06/2027 10:00" << 0 << false << qint64(0);
    QTest::addRow("a zone of its own as Outlook writes it")
        << zoned("W. Europe Standard Time", "FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU") << 1
        << "10/06/2027 10:00" << 0 << false << qint64(0);
}

void TestHostileCalendar::hostileSeriesAndZones()
{
    QFETCH(QByteArray, calendar);
    QFETCH(int, cards);
    QFETCH(QString, first);
    QFETCH(int, leftOut);
    QFETCH(bool, bounded);
    QFETCH(qint64, mostSteps);
    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(calendar, firstDay);
    QVERIFY(reading.read);
    QCOMPARE(reading.occurrences.size(), cards);
    if (cards > 0)
        QCOMPARE(startOf(reading.occurrences.first()), first);
    QCOMPARE(reading.leftOut, leftOut);
    QCOMPARE(reading.bounded, bounded ? QStringList{QStringLiteral("Promemoria")} : QStringList());
    QVERIFY2(reading.steps <= mostSteps, qPrintable(QString::number(reading.steps)));
    QVERIFY(reading.zoneChanges <= CalendarZones::MostChangesInAll);
    if (QByteArray(QTest::currentDataTag()).contains("inside"))
        QCOMPARE(reading.zoneChanges, 0);
}

void TestHostileCalendar::oneReadingSharesOneBudget()
{
    // 300 series of a card a minute, then an appointment of its own: every series is cut, the
    // reading stops at what one reading may make, and the appointment is read all the same.
    QByteArray body;
    for (int i = 0; i < 300; ++i)
        body += vevent("serie-" + QByteArray::number(i), "Serie " + QByteArray::number(i),
                       ";TZID=Europe/Rome:20270104T080000", "RRULE:FREQ=MINUTELY\r\n");
    body += vevent("cena@prova", "Cena", ";TZID=Europe/Rome:20270301T200000");
    const CalendarOccurrences::Reading reading =
        CalendarOccurrences::read(calendarOf(body), firstDay);
    const SeriesExpansion::Budget budget;
    QCOMPARE(reading.bounded.size(), 300);
    QCOMPARE(reading.bounded.first(), QStringLiteral("Serie 0"));
    // What the reading may make, and the first occurrence of each series beyond it.
    QVERIFY(reading.occurrences.size() <= budget.cards + 300 + 1);
    QVERIFY(reading.occurrences.size() >= 300);
    QVERIFY(reading.steps <= budget.steps);
    QCOMPARE(reading.occurrences.last().card[TScheda::Causale], QStringLiteral("Cena"));
    for (int i = 0; i < 300; ++i) {
        const QString uid = QStringLiteral("serie-%1").arg(i);
        QVERIFY(std::any_of(reading.occurrences.begin(), reading.occurrences.end(),
                            [&](const CalendarOccurrence& o) { return o.key.uid == uid; }));
    }
}

void TestHostileCalendar::farYearsInManyZonesShareOneBudget()
{
    // A zone is worked out from its history up to the year asked: to 9999, each of the
    // machine's zones makes some 16,000 changes, and only a few fit in one reading; the
    // appointments in the others are left out. In the years of now, all of them fit.
    const QList<QByteArray> zones{
        "Europe/Rome",    "Europe/Paris",        "Europe/Berlin",    "Europe/Madrid",
        "Europe/London",  "Europe/Lisbon",       "Europe/Vienna",    "Europe/Zurich",
        "Europe/Athens",  "Europe/Helsinki",     "America/New_York", "America/Chicago",
        "America/Denver", "America/Los_Angeles", "Asia/Tokyo",       "Asia/Shanghai",
        "Asia/Kolkata",   "Australia/Sydney",    "Africa/Cairo",     "America/Sao_Paulo"};
    for (const QByteArray& year : {QByteArray("9999"), QByteArray("2027")}) {
        QByteArray body;
        for (const QByteArray& zone : zones)
            body += vevent(zone, zone, ";TZID=" + zone + ":" + year + "0610T100000");
        const CalendarOccurrences::Reading reading =
            CalendarOccurrences::read(calendarOf(body), firstDay);
        QVERIFY(reading.zoneChanges <= CalendarZones::MostChangesInAll);
        if (year == "2027") {
            QCOMPARE(reading.occurrences.size(), zones.size());
        } else {
            QVERIFY(reading.occurrences.size() >= 4);
            QVERIFY(reading.occurrences.size() < zones.size());
        }
        QCOMPARE(reading.leftOut, zones.size() - reading.occurrences.size());
    }
}

void TestHostileCalendar::aSubDailySeriesKeepsItsTimes()
{
    // Every seven minutes from 10:04 on the 1st: taken up at the window, on its own times.
    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(
        series("FREQ=MINUTELY;INTERVAL=7", ";TZID=Europe/Rome:20270101T100400"), firstDay);
    QCOMPARE(reading.occurrences.size(), SeriesExpansion::MostCards);
    QCOMPARE(startOf(reading.occurrences[0]), QStringLiteral("04/01/2027 00:01"));
    QCOMPARE(startOf(reading.occurrences[1]), QStringLiteral("04/01/2027 00:08"));
    QCOMPARE(reading.occurrences[1].key.recurrenceId, QStringLiteral("20270103T230800Z"));
}

void TestHostileCalendar::longLinesReachTheParserShort_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("read"); // what the parser sees

    const QByteArray a75(75, 'a');
    QTest::addRow("short lines, LF ends, a fold of a tab")
        << QByteArray("BEGIN:VEVENT\nSUMMARY:Uno\n\tdue\nEND:VEVENT\n")
        << QByteArray("BEGIN:VEVENT\r\nSUMMARY:Unodue\r\nEND:VEVENT\r\n");
    QTest::addRow("a line of 80 bytes folded at 75")
        << QByteArray("X:" + a75 + "bbb\r\n") << QByteArray("X:" + a75.left(73) + "\r\n aabbb\r\n");
    QTest::addRow("folded between the bytes of a character")
        << QByteArray("X:" + QByteArray(72, 'a') + "\xC3\xA0\xC3\xA0\r\n")
        << QByteArray("X:" + QByteArray(72, 'a') + "\r\n \xC3\xA0\xC3\xA0\r\n");
    QTest::addRow("the text ends at a NUL")
        << QByteArray("SUMMARY:Uno\r\n\0SUMMARY:Due\r\n", 27) << QByteArray("SUMMARY:Uno\r\n");
    QTest::addRow("blank lines left out") << QByteArray("BEGIN:VEVENT\r\n\r\n\r\nEND:VEVENT")
                                          << QByteArray("BEGIN:VEVENT\r\nEND:VEVENT\r\n");
}

void TestHostileCalendar::longLinesReachTheParserShort()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, read);
    QCOMPARE(CalendarLines::forReading(text), read);
    QCOMPARE(CalendarLines::folded(text), read);
}

void TestHostileCalendar::aMegabyteLineMakesItsCardAtOnce()
{
    const qsizetype most = CalendarLines::MostReadBytes;
    // 4 MB of summary, unfolded, ending in an escape; a description folded a byte at a time; a
    // list of dates longer than any value is cut; a line whose parameters alone are too long.
    QByteArray summary = QByteArray(most - 9, 'x') + "\\,";
    summary += QByteArray(4 << 20, 'y');
    QByteArray description = "DESCRIPTION:";
    for (int i = 0; i < 100000; ++i)
        description += "d\r\n ";
    QByteArray exdates = "EXDATE;VALUE=DATE:20270105";
    for (int day = 0; day < 3000; ++day)
        exdates += "," + QDate(2030, 1, 1).addDays(day).toString(u"yyyyMMdd").toLatin1();
    const QByteArray location = "LOCATION;X-P=" + QByteArray(most, 'p') + ":Roma";
    const QByteArray text = calendarOf(vevent("lunga@prova", summary, ";VALUE=DATE:20270104",
                                              "RRULE:FREQ=DAILY;COUNT=3\r\n" + description +
                                                  "e\r\n" + exdates + "\r\n" + location + "\r\n"));
    const QByteArray read = CalendarLines::forReading(text);
    QVERIFY(read.size() < 2 * most + exdates.size() * 2);
    for (const QByteArray& line : read.split('\n'))
        QVERIFY(line.size() <= 76);
    QVERIFY(!read.contains("X-P="));

    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(text, firstDay);
    QCOMPARE(reading.occurrences.size(), 2); // the EXDATE of the 5th, not cut
    const TScheda& card = reading.occurrences.first().card;
    QCOMPARE(card[TScheda::Data], QStringLiteral("04/01/2027"));
    QCOMPARE(card[TScheda::Causale], QString(250, u'x'));
    QCOMPARE(card[TScheda::Dettagli], QString(250, u'd'));
    QCOMPARE(card[TScheda::Luogo], QString());
}

void TestHostileCalendar::rulesOutsideTheRfcAreRefused_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<bool>("valid");

    QTest::addRow("monthly on a weekday, Gregorian")
        << QByteArray("FREQ=MONTHLY;BYDAY=2TU;RSCALE=GREGORIAN") << true;
    QTest::addRow("the last weekday of the month")
        << QByteArray("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1") << true;
    QTest::addRow("week 53 yearly") << QByteArray("FREQ=YEARLY;BYWEEKNO=53;BYDAY=MO") << true;
    QTest::addRow("day 0 of the month") << QByteArray("FREQ=MONTHLY;BYMONTHDAY=0") << false;
    QTest::addRow("hour 24") << QByteArray("FREQ=DAILY;BYHOUR=24") << false;
    QTest::addRow("day 367 of the year") << QByteArray("FREQ=YEARLY;BYYEARDAY=367") << false;
    QTest::addRow("a set position alone") << QByteArray("FREQ=MONTHLY;BYSETPOS=1") << false;
    QTest::addRow("week numbers in a month") << QByteArray("FREQ=MONTHLY;BYWEEKNO=2") << false;
    QTest::addRow("days of the year in a week") << QByteArray("FREQ=WEEKLY;BYYEARDAY=2") << false;
    QTest::addRow("days of the month in a week") << QByteArray("FREQ=WEEKLY;BYMONTHDAY=2") << false;
    QTest::addRow("the sixth Tuesday of a month") << QByteArray("FREQ=MONTHLY;BYDAY=6TU") << false;
    QTest::addRow("a numbered weekday every day") << QByteArray("FREQ=DAILY;BYDAY=1MO") << false;
    QTest::addRow("numbered weekdays with week numbers")
        << QByteArray("FREQ=YEARLY;BYWEEKNO=2;BYDAY=1MO") << false;
    QTest::addRow("a leap month") << QByteArray("FREQ=YEARLY;BYMONTH=5L;RSCALE=CHINESE") << false;
    QTest::addRow("skipping forward")
        << QByteArray("FREQ=MONTHLY;RSCALE=GREGORIAN;SKIP=FORWARD") << false;
    QTest::addRow("no frequency") << QByteArray("BYDAY=MO") << false;
}

void TestHostileCalendar::rulesOutsideTheRfcAreRefused()
{
    QFETCH(QByteArray, rule);
    QFETCH(bool, valid);
    QCOMPARE(RuleCheck::isValid(icalrecurrencetype_from_string(rule.constData())), valid);
}

void TestHostileCalendar::theBoundIsSaidWithTheSeriesNames()
{
    QCOMPARE(ImportPreview::boundedText({QStringLiteral("Promemoria")}),
             QStringLiteral(u"della serie \u00ABPromemoria\u00BB vengono importati solo i primi "
                            u"appuntamenti, al pi\u00F9 1000"));
    const QStringList five{QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre"),
                           QStringLiteral("Quattro"), QStringLiteral("Cinque")};
    QCOMPARE(ImportPreview::boundedText(five),
             QStringLiteral(u"delle serie \u00ABUno\u00BB, \u00ABDue\u00BB, \u00ABTre\u00BB e "
                            u"altre 2 vengono importati solo i primi appuntamenti, al pi\u00F9 "
                            u"1000 per serie"));

    // In the preview, after what it says already; a series without a summary by a name of its
    // own.
    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(
        calendarOf(
            vevent("a@prova", "", ";TZID=Europe/Rome:20270104T090000", "RRULE:FREQ=MINUTELY\r\n") +
            vevent("b@prova", "Sveglia", ";TZID=Europe/Rome:20270104T070000",
                   "RRULE:FREQ=SECONDLY\r\n")),
        firstDay);
    QCOMPARE(reading.bounded,
             (QStringList{QStringLiteral("(senza titolo)"), QStringLiteral("Sveglia")}));
    QCOMPARE(
        ImportPreview::text(reading.occurrences, {}, CalendarOccurrences::lastDay(firstDay), 0,
                            reading.bounded, reading.goingOn),
        QStringLiteral(u"2000 appuntamenti da importare, 2000 da 2 serie, entro il 03/01/2028, "
                       u"delle serie \u00AB(senza titolo)\u00BB, \u00ABSveglia\u00BB vengono "
                       u"importati solo i primi appuntamenti, al pi\u00F9 1000 per serie"));
}

void TestHostileCalendar::aChangeGoesBackInTheMachinesZone()
{
    // The series' object defines Europe/Rome with a change every minute since 1601: the change
    // made here to one occurrence goes back with the machine's definition of Europe/Rome, and
    // names the occurrence as the reading did.
    const QByteArray object =
        zoned("Europe/Rome", "FREQ=MINUTELY")
            .replace("SUMMARY:Riunione\r\n", "SUMMARY:Riunione\r\nRRULE:FREQ=WEEKLY\r\n");
    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(object, firstDay);
    QCOMPARE(reading.occurrences.size(), 30);
    const CalendarOccurrence& second = reading.occurrences[1];
    QCOMPARE(second.key.recurrenceId, QStringLiteral("20270617T080000Z"));
    TScheda card = second.card;
    card[TScheda::Causale] = QStringLiteral("Riunione spostata");
    const std::optional<QByteArray> changed = SeriesChanges::withChange(
        object, second.key, card, QDateTime(firstDay, QTime(8, 0), Qt::UTC));
    QVERIFY(changed);
    QVERIFY(!changed->contains("FREQ=MINUTELY"));
    QVERIFY(changed->contains("TZID:Europe/Rome\r\n"));
    QVERIFY(changed->contains("RECURRENCE-ID;TZID=Europe/Rome:20270617T100000\r\n"));
    const CalendarOccurrences::Reading back = CalendarOccurrences::read(*changed, firstDay);
    QCOMPARE(back.occurrences.size(), 30);
    const auto moved =
        std::find_if(back.occurrences.begin(), back.occurrences.end(),
                     [&](const CalendarOccurrence& o) { return o.key == second.key; });
    QVERIFY(moved != back.occurrences.end());
    QCOMPARE(moved->card[TScheda::Causale], QStringLiteral("Riunione spostata"));
}

QTEST_GUILESS_MAIN(TestHostileCalendar)
#include "tst_hostilecalendar.moc"
