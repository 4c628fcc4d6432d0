#include "services/calendar/CalendarLines.h"
#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/CalendarStream.h"
#include "services/calendar/CalendarZones.h"
#include "services/calendar/ImportPreview.h"
#include "services/calendar/RuleCheck.h"
#include "services/calendar/SeriesChanges.h"
#include "services/calendar/SeriesExpansion.h"

#include <QBuffer>
#include <QTest>

#include <algorithm>
#include <vector>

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
    void theStreamReadsTheTableAlike_data();
    void theStreamReadsTheTableAlike();
    void theStreamSharesOneBudgetAmongItsParts_data();
    void theStreamSharesOneBudgetAmongItsParts();
    void oneReadingSharesOneBudget();
    void farYearsInManyZonesShareOneBudget();
    void aSubDailySeriesKeepsItsTimes();
    void longLinesReachTheParserShort_data();
    void longLinesReachTheParserShort();
    void linesGivenInPartsAreRewrittenAlike();
    void aMegabyteLineMakesItsCardAtOnce();
    void zonesPastTheMostAreLeftOut();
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

// The text read a part at a time, as the import reads a file: the occurrences of its whole
// calendars in the order of the whole text's reading, and what the reading says.
struct Streamed
{
    CalendarStream::Reading reading;
    QList<CalendarOccurrence> occurrences;
};

Streamed streamed(QByteArray text)
{
    QBuffer device(&text);
    device.open(QIODevice::ReadOnly);
    std::vector<std::pair<qint64, CalendarOccurrence>> placed;
    Streamed read;
    read.reading =
        CalendarStream::read(device, firstDay, [&](qint64 place, CalendarOccurrence&& o) {
            placed.emplace_back(place, std::move(o));
        });
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, o] : placed) {
        if (place < read.reading.wholeBelow)
            read.occurrences.append(std::move(o));
    }
    return read;
}

QStringList described(const QList<CalendarOccurrence>& occurrences)
{
    QStringList lines;
    for (const CalendarOccurrence& o : occurrences)
        lines << o.key.uid + u'|' + o.key.recurrenceId + u'|' + startOf(o) + u'|' +
                     o.card[TScheda::Causale];
    return lines;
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

void TestHostileCalendar::theStreamReadsTheTableAlike_data()
{
    hostileSeriesAndZones_data();
}

void TestHostileCalendar::theStreamReadsTheTableAlike()
{
    // Read a part at a time, each file gives what its whole text gives, at the same cost.
    QFETCH(QByteArray, calendar);
    QFETCH(qint64, mostSteps);
    const CalendarOccurrences::Reading whole = CalendarOccurrences::read(calendar, firstDay);
    const Streamed parts = streamed(calendar);
    QVERIFY(parts.reading.read);
    QCOMPARE(described(parts.occurrences), described(whole.occurrences));
    QCOMPARE(parts.reading.leftOut, whole.leftOut);
    QCOMPARE(parts.reading.bounded, whole.bounded);
    QCOMPARE(parts.reading.goingOn, whole.goingOn);
    QCOMPARE(parts.reading.steps, whole.steps);
    QVERIFY(parts.reading.steps <= mostSteps);
    QCOMPARE(parts.reading.zoneChanges, whole.zoneChanges);
}

void TestHostileCalendar::theStreamSharesOneBudgetAmongItsParts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("events");
    // What the whole text's reading gives alike: every occurrence, only their number, or
    // nothing (its zones' bound is a calendar's, the stream's the file's).
    QTest::addColumn<QString>("alike");

    const QByteArray rome = ";TZID=Europe/Rome:20270104T080000";
    QByteArray series;
    QByteArray calendars;
    // 40 series of a thousand cards each, more than a reading's cards.
    for (int i = 0; i < 40; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray one = vevent("serie-" + n, "Serie " + n, rome, "RRULE:FREQ=MINUTELY\r\n");
        series += one;
        calendars += calendarOf(one);
    }
    QTest::addRow("40 series of a card a minute, waiting for their calendar's end")
        << calendarOf(series + vevent("cena@prova", "Cena", ";TZID=Europe/Rome:20270301T200000"))
        << 41 << "all";
    QTest::addRow("40 calendars of one such series each") << calendars << 40 << "all";

    QByteArray far;
    for (const QByteArray zone :
         {"Europe/Rome", "Europe/Paris", "Europe/Berlin", "Europe/Madrid", "Europe/London",
          "Europe/Lisbon", "America/New_York", "Asia/Tokyo", "Australia/Sydney", "Africa/Cairo"})
        far += vevent(zone, zone, ";TZID=" + zone + ":99990610T100000");
    QTest::addRow("ten zones of the machine worked out to the year 9999")
        << calendarOf(far) << 10 << "counted";

    // A zone of its own of some 30,000 changes, a day at a time from 1950, in each calendar.
    const QByteArray daily = zoned("Ora di casa", "FREQ=DAILY")
                                 .replace("DTSTART:16010101T030000", "DTSTART:19500101T030000");
    QTest::addRow("ten calendars, each with a zone of its own of 30,000 changes")
        << daily.repeated(10) << 10 << "";

    // A zone of its own asked about an ever later year, event after event.
    QByteArray later = zoned("Ora di casa", "FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU");
    QByteArray years;
    for (int year = 2030; year <= 2400; year += 10)
        years += vevent("anno-" + QByteArray::number(year), "Anno",
                        ";TZID=Ora di casa:" + QByteArray::number(year) + "0610T100000");
    QTest::addRow("events of ever later years in a zone of its own")
        << later.replace("END:VCALENDAR", QByteArray(years + "END:VCALENDAR")) << 38 << "all";

    // Each zone defined right before the one event in it: libical sorts the zones it holds
    // again after each one it takes in.
    QByteArray interleaved;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray tzid = "Zona " + QByteArray::number(i);
        const QByteArray offset = (i % 2 ? "+0" : "-0") + QByteArray::number(i % 10) + "00";
        interleaved +=
            "BEGIN:VTIMEZONE\r\nTZID:" + tzid +
            "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:" + offset +
            "\r\nTZOFFSETTO:" + offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
            vevent("zona-" + QByteArray::number(i), "Zona", ";TZID=" + tzid + ":20270610T100000");
    }
    QTest::addRow("2000 zones, each before its event") << calendarOf(interleaved) << 2000 << "all";
}

void TestHostileCalendar::theStreamSharesOneBudgetAmongItsParts()
{
    // Read a part at a time, a file costs no more than one reading of its whole text may: the
    // series waiting for their calendar's end, the calendars one after the other, the zones
    // worked out as the events come all take from one budget.
    QFETCH(QByteArray, text);
    QFETCH(int, events);
    QFETCH(QString, alike);
    const Streamed parts = streamed(text);
    const SeriesExpansion::Budget budget;
    QVERIFY(parts.reading.read);
    QVERIFY(parts.reading.steps <= budget.steps);
    QVERIFY(parts.reading.zoneChanges <= CalendarZones::MostChangesInAll);
    QVERIFY(parts.occurrences.size() <= budget.cards + events);
    QVERIFY(parts.occurrences.size() + parts.reading.leftOut >= std::min(events, 1));
    const CalendarOccurrences::Reading whole = CalendarOccurrences::read(text, firstDay);
    if (alike == u"all") {
        QCOMPARE(described(parts.occurrences), described(whole.occurrences));
        QCOMPARE(parts.reading.bounded, whole.bounded);
        QCOMPARE(parts.reading.steps, whole.steps);
    } else if (alike == u"counted") {
        QCOMPARE(parts.occurrences.size(), whole.occurrences.size());
        QVERIFY(parts.occurrences.size() < events);
    } else {
        QVERIFY(parts.reading.leftOut > 0);
    }
    if (!alike.isEmpty())
        QCOMPARE(parts.reading.leftOut, whole.leftOut);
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

void TestHostileCalendar::linesGivenInPartsAreRewrittenAlike()
{
    // However the text comes in parts (a CR and its LF apart, a name of a list of dates cut),
    // its lines come out as from the whole text.
    const qsizetype most = CalendarLines::MostReadBytes;
    const QList<QByteArray> texts{
        "BEGIN:VEVENT\nSUMMARY:Uno\n\tdue\nEND:VEVENT\n",
        "X:" + QByteArray(75, 'a') + "bbb\r\n",
        "X:" + QByteArray(72, 'a') + "\xC3\xA0\xC3\xA0\r\n",
        QByteArray("SUMMARY:Uno\r\n\0SUMMARY:Due\r\n", 27),
        "BEGIN:VEVENT\r\n\r\n\r\nEND:VEVENT",
        "X:a\rb\r\r\nY:c\r\n \r\n\r",
        "EXDATE:" + QByteArray(most, '1') + "\r\nexdate;VALUE=DATE:" + QByteArray(most, '2') +
            "\r\nEXDATEX:" + QByteArray(most, '3') + "\r\nRDATE" + QByteArray(most, '4'),
        "DESCRIPTION:" + QByteArray(most - 1, 'd') + "\\,\r\n " + QByteArray(most, 'e') +
            "\r\nX;P=\"" + QByteArray(most + 4, ':') + "\":v\r\n"};
    for (const QByteArray& text : texts) {
        for (const qsizetype size : {1, 2, 3, 7, 4096}) {
            for (const qsizetype bound : {most, qsizetype(0)}) {
                CalendarLines::Rewriter rewriter(bound);
                QByteArray out;
                for (qsizetype at = 0; at < text.size(); at += size)
                    rewriter.add(QByteArrayView(text).sliced(at, std::min(size, text.size() - at)),
                                 out);
                rewriter.finish(out);
                QCOMPARE(out, bound == 0 ? CalendarLines::folded(text)
                                         : CalendarLines::forReading(text));
            }
        }
    }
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
    // Read a part at a time, the line that spans many of them makes the same cards.
    QCOMPARE(described(streamed(text).occurrences), described(reading.occurrences));
}

// A megabyte of zone definitions (libical frees them in a time that grows with the square of
// their number): those past the most a text keeps never reach the parser, in a whole text or
// one given a part at a time, and the events after them are read.
void TestHostileCalendar::zonesPastTheMostAreLeftOut()
{
    QByteArray zones;
    for (int i = 0; i < 22000; ++i)
        zones += "BEGIN:VTIMEZONE\r\nTZID:Zona " + QByteArray::number(i) + "\r\nEND:VTIMEZONE\r\n";
    const QByteArray text = calendarOf(zones + vevent("ultimo", "Ultimo", ";VALUE=DATE:20270610"));
    const QByteArray rewritten = CalendarLines::forReading(text);
    QCOMPARE(rewritten.count("BEGIN:VTIMEZONE"), CalendarLines::MostZones);
    QVERIFY(rewritten.contains("TZID:Zona 999\r\n"));
    QVERIFY(!rewritten.contains("TZID:Zona 1000\r\n"));
    QVERIFY(rewritten.contains("SUMMARY:Ultimo\r\n"));
    QCOMPARE(CalendarLines::folded(text).count("BEGIN:VTIMEZONE"), CalendarLines::MostZones);
    QByteArray inParts;
    CalendarLines::Rewriter rewriter;
    for (qsizetype at = 0; at < text.size(); at += 4096)
        rewriter.add(QByteArrayView(text).sliced(at, std::min<qsizetype>(4096, text.size() - at)),
                     inParts);
    rewriter.finish(inParts);
    QCOMPARE(inParts, rewritten);
    const CalendarOccurrences::Reading reading = CalendarOccurrences::read(text, firstDay);
    QCOMPARE(reading.occurrences.size(), 1);
    QCOMPARE(reading.occurrences.first().card[TScheda::Causale], QStringLiteral("Ultimo"));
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
