#include "core/text/TextFormats.h"
#include "services/calendar/CalendarEvents.h"
#include "services/calendar/CalendarOccurrences.h"
#include "tests/services/calendar/RoundTripCards.h"
#include "tests/support/ArchiveFixture.h"

#include <QProcess>
#include <QTest>
#include <QTimeZone>

Q_DECLARE_METATYPE(TScheda)

namespace {

const QDateTime stamp(QDate(2026, 12, 24), QTime(8, 30, 15), Qt::UTC);
const QDate firstDay(2027, 1, 1);

QByteArray calendarWith(const QByteArray& start)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Altra agenda//IT\r\n"
           "BEGIN:VEVENT\r\nUID:data@altra.esempio\r\nDTSTAMP:20261201T090000Z\r\n" +
           start + "\r\nSUMMARY:Visita\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

TScheda cardAt(const QString& date, const QString& hour, const QString& minute)
{
    TScheda card = dentistCard();
    card[TScheda::Data] = date;
    card[TScheda::OreApp] = hour;
    card[TScheda::MinutiApp] = minute;
    card[TScheda::Ora] = hour + u':' + minute;
    return card;
}

// The event's line of a property.
QByteArray eventLine(const QByteArray& text, const QByteArray& name)
{
    bool inEvent = false;
    for (const QByteArray& line : text.split('\n')) {
        inEvent = inEvent || line.startsWith("BEGIN:VEVENT");
        if (inEvent && line.startsWith(name))
            return line.trimmed();
    }
    return {};
}

// The offset python-icalendar reads for the object's start through the zone it carries.
std::optional<int> pythonsOffset(const QByteArray& object)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(CALENDAR_TESTS "/zone_offset.py")});
    python.write(object);
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return std::nullopt;
    }
    bool ok = false;
    const int offset = python.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? std::optional(offset) : std::nullopt;
}

} // namespace

// Dates and times of events across the years, as other programs write them and as cards are
// published: each start reads as RFC 5545 says, on the zone's rules for every year, and a card
// comes back at the time it holds.
class TestEventDates final : public QObject
{
    Q_OBJECT

private slots:
    void startsOfOtherDiaries_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("date"); // empty: left out, unreadable
        QTest::addColumn<QString>("time");

        QTest::addRow("skipped by the clock: the hour after")
            << QByteArray("DTSTART;TZID=Europe/Rome:20270328T023000") << "28/03/2027"
            << "03:30";
        QTest::addRow("skipped in another zone")
            << QByteArray("DTSTART;TZID=America/New_York:20270314T023000") << "14/03/2027"
            << "08:30";
        QTest::addRow("shown twice by the clock: the first")
            << QByteArray("DTSTART;TZID=Europe/Rome:20271031T023000") << "31/10/2027"
            << "02:30";
        QTest::addRow("summer far ahead, on the zone's rules")
            << QByteArray("DTSTART;TZID=Europe/Rome:29990615T100000") << "15/06/2999"
            << "10:00";
        QTest::addRow("the last hour of the years, in UTC")
            << QByteArray("DTSTART:99991231T220000Z") << "31/12/9999"
            << "23:00";
        QTest::addRow("past the last year once on this clock")
            << QByteArray("DTSTART:99991231T230000Z") << QString() << QString();
        QTest::addRow("year 0") << QByteArray("DTSTART;VALUE=DATE:00000101") << QString()
                                << QString();
        QTest::addRow("month 13, day 32, 25:61:61")
            << QByteArray("DTSTART:20271332T256161Z") << QString() << QString();
        QTest::addRow("the first year, floating")
            << QByteArray("DTSTART:00010101T100000") << "01/01/0001"
            << "10:00";
        QTest::addRow("a century's day that is no leap day's")
            << QByteArray("DTSTART:10000615T100000Z") << "15/06/1000"
            << "10:49";
        QTest::addRow("a whole day of 1900")
            << QByteArray("DTSTART;VALUE=DATE:19000301") << "01/03/1900"
            << ":";
    }
    void startsOfOtherDiaries()
    {
        QFETCH(QByteArray, start);
        QFETCH(QString, date);
        QFETCH(QString, time);
        const CalendarOccurrences::Reading reading =
            CalendarOccurrences::read(calendarWith(start), firstDay);
        QVERIFY(reading.read);
        if (date.isEmpty()) {
            QCOMPARE(reading.occurrences.size(), 0);
            QCOMPARE(reading.leftOut, 1);
            return;
        }
        QCOMPARE(reading.leftOut, 0);
        QCOMPARE(reading.occurrences.size(), 1);
        QCOMPARE(reading.occurrences[0].card[TScheda::Data], date);
        QCOMPARE(reading.occurrences[0].card[TScheda::Ora], time);
    }

    void cardsAcrossTheYears_data()
    {
        QTest::addColumn<TScheda>("card");
        QTest::addColumn<QByteArray>("start");
        // python-icalendar follows a zone's rules only to 2038 and reads no time within a day
        // of the years' ends: there the zone database alone judges.
        QTest::addColumn<bool>("python");

        const auto add = [](const char* name, const char* date, const char* hour,
                            const char* minute, const char* start, bool python) {
            QTest::addRow("%s", name)
                << cardAt(QString::fromLatin1(date), QString::fromLatin1(hour),
                          QString::fromLatin1(minute))
                << QByteArray(start) << python;
        };
        add("a time the clock skips", "28/03/2027", "02", "30",
            "DTSTART;TZID=Europe/Rome:20270328T023000", true);
        add("a time the clock shows twice", "31/10/2027", "02", "30",
            "DTSTART;TZID=Europe/Rome:20271031T023000", false);
        add("winter after the rules of 2036 end", "27/10/2036", "10", "00",
            "DTSTART;TZID=Europe/Rome:20361027T100000", true);
        add("new year's eve 2036", "31/12/2036", "23", "59",
            "DTSTART;TZID=Europe/Rome:20361231T235900", true);
        add("winter 2037", "15/01/2037", "10", "00", "DTSTART;TZID=Europe/Rome:20370115T100000",
            true);
        add("the eve of summer time in 2037", "28/03/2037", "10", "00",
            "DTSTART;TZID=Europe/Rome:20370328T100000", true);
        add("summer 2037", "15/06/2037", "10", "00", "DTSTART;TZID=Europe/Rome:20370615T100000",
            true);
        add("summer 2100", "15/06/2100", "10", "00", "DTSTART;TZID=Europe/Rome:21000615T100000",
            false);
        add("December 2998", "15/12/2998", "10", "00", "DTSTART;TZID=Europe/Rome:29981215T100000",
            true);
        add("summer 2999", "15/06/2999", "10", "00", "DTSTART;TZID=Europe/Rome:29990615T100000",
            false);
        add("the last minute of 2999", "31/12/2999", "23", "59",
            "DTSTART;TZID=Europe/Rome:29991231T235900", true);
        add("the last year", "31/12/9999", "10", "00", "DTSTART;TZID=Europe/Rome:99991231T100000",
            false);
        add("the first year", "01/01/0001", "10", "00", "DTSTART;TZID=Europe/Rome:00010101T100000",
            false);
        add("a century's day that is no leap day's", "15/06/1000", "10", "00",
            "DTSTART;TZID=Europe/Rome:10000615T100000", true);
        TScheda wholeDay = cardAt(QStringLiteral("31/12/9999"), QString(), QString());
        QTest::addRow("a whole day of the last year")
            << wholeDay << QByteArray("DTSTART;VALUE=DATE:99991231") << false;
    }
    void cardsAcrossTheYears()
    {
        QFETCH(TScheda, card);
        QFETCH(QByteArray, start);
        QFETCH(bool, python);
        const QString uid = QStringLiteral("orbelia-0123456789ab-scheda-7");

        // Published with the date the card holds, and read back as it was, on its own and in
        // the export's file.
        const std::optional<QByteArray> object = CalendarEvents::object(uid, card, stamp);
        QVERIFY(object);
        QCOMPARE(eventLine(*object, "DTSTART"), start);
        const CalendarOccurrences::Reading reading = CalendarOccurrences::read(*object, firstDay);
        QCOMPARE(reading.occurrences.size(), 1);
        QCOMPARE(reading.occurrences[0].card.encode(), card.encode());
        const QByteArray file = CalendarEvents::calendarOpening() +
                                *CalendarEvents::event(uid, card, stamp) +
                                CalendarEvents::calendarClosing();
        QCOMPARE(eventLine(file, "DTSTART"), start);
        QCOMPARE(CalendarOccurrences::read(file, firstDay).occurrences.value(0).card.encode(),
                 card.encode());

        // The zone the object carries gives, read by another program, the zone database's
        // offset for the card's time: for a time the clock skips, the offset of before.
        if (!python || start.contains("VALUE=DATE"))
            return;
        const QDate date = TextFormats::parseDate(QStringView(card[TScheda::Data])).value();
        const QTime time(card[TScheda::OreApp].toInt(), card[TScheda::MinutiApp].toInt());
        const QTimeZone rome("Europe/Rome");
        const QDateTime at(date, time, rome);
        const int expected = at.isValid()
                                 ? at.offsetFromUtc()
                                 : rome.offsetFromUtc(QDateTime(date.addDays(-1), time, rome));
        const std::optional<int> read = pythonsOffset(*object);
        QVERIFY(read);
        // python-icalendar rounds an offset to the minute (a local mean time's +00:49:56).
        QCOMPARE(*read, (expected + 30) / 60 * 60);
    }

    // A card's time the clock skips is published as it stands and shows as the hour after;
    // changed elsewhere in anything but its start, the card keeps its own time, and moved, it
    // takes the new one.
    void aTimeTheClockSkipsChangedElsewhere_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("reason");

        QTest::addRow("its reason") << QByteArray("SUMMARY:Visita dal dentista")
                                    << QByteArray("SUMMARY:Visita spostata") << "02:30"
                                    << "Visita spostata";
        QTest::addRow("its start")
            << QByteArray(":20270328T023000") << QByteArray(":20270328T043000") << "04:30"
            << "Visita dal dentista";
        QTest::addRow("to the hour it shows")
            << QByteArray(":20270328T023000") << QByteArray(":20270328T033000") << "02:30"
            << "Visita dal dentista";
    }
    void aTimeTheClockSkipsChangedElsewhere()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, time);
        QFETCH(QString, reason);
        const TScheda card =
            cardAt(QStringLiteral("28/03/2027"), QStringLiteral("02"), QStringLiteral("30"));
        QByteArray object = *CalendarEvents::object(7, card, stamp);
        QVERIFY(object.contains("X-ORBELIA-ORA:02:30"));
        QVERIFY(object.contains(from));
        object.replace(from, to);
        const CalendarOccurrences::Reading reading = CalendarOccurrences::read(object, firstDay);
        QCOMPARE(reading.occurrences.size(), 1);
        const TScheda& back = reading.occurrences[0].card;
        QCOMPARE(back[TScheda::Data], QStringLiteral("28/03/2027"));
        QCOMPARE(back[TScheda::Ora], time);
        QCOMPARE(back[TScheda::OreApp] + u':' + back[TScheda::MinutiApp], time);
        QCOMPARE(back[TScheda::Causale], reason);
    }
};

QTEST_GUILESS_MAIN(TestEventDates)
#include "tst_eventdates.moc"
