#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/CalendarStream.h"
#include "services/calendar/CalendarZones.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <vector>

// A calendar file read a part at a time gives the occurrences of its whole text's reading, in
// the same order: the series whose changes come later in the file, the zones each calendar
// defines (even after an event that names them), several calendars, one left unfinished, and
// what libical's reading of a text does with a NUL byte or lines outside any component.
class TestCalendarStream : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheWholeText_data();
    void sameAsTheWholeText();
    void aDeviceGivingMoreThanTheMostIsNotRead();
};

namespace {

const QDate FirstDay(2027, 1, 20);

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray calendar(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Prova//IT\r\n" + body + "END:VCALENDAR\r\n";
}

QByteArray zone(const QByteArray& tzid, const QByteArray& offset)
{
    return "BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:" + offset +
           "\r\nTZOFFSETTO:" + offset + "\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\n" +
           "END:VTIMEZONE\r\n";
}

// A zone of its own with summer time, its changes yearly since 1970.
QByteArray summerZone(const QByteArray& tzid)
{
    return "BEGIN:VTIMEZONE\r\nTZID:" + tzid +
           "\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZOFFSETFROM:+0400\r\n"
           "TZOFFSETTO:+0300\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
           "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0300\r\n"
           "TZOFFSETTO:+0400\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
           "END:VTIMEZONE\r\n";
}

QByteArray vevent(const QByteArray& uid, const QByteArray& lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20270101T000000Z\r\n" + lines +
           "END:VEVENT\r\n";
}

QByteArray weekly(const QByteArray& uid)
{
    return vevent(uid, "DTSTART;TZID=Europe/Rome:20270201T183000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                       "SUMMARY:Serie " +
                           uid + "\r\n");
}

QByteArray moved(const QByteArray& uid, const QByteArray& original, const QByteArray& start)
{
    return vevent(uid, "RECURRENCE-ID;TZID=Europe/Rome:" + original +
                           "\r\nDTSTART;TZID=Europe/Rome:" + start + "\r\nSUMMARY:Spostato\r\n");
}

QByteArray single(const QByteArray& uid, const QByteArray& start)
{
    return vevent(uid, "DTSTART:" + start + "\r\nSUMMARY:Singolo " + uid + "\r\n");
}

// Everything the reading says of one occurrence, in a line.
QString describe(const CalendarOccurrence& o)
{
    return o.key.uid + u'|' + o.key.recurrenceId + u'|' + QString::number(o.fromSeries) + u'|' +
           QString::number(o.cut.size()) + u'|' + QString::number(o.lost.size()) + u'|' +
           QString::fromLatin1(o.card.encode().toHex());
}

} // namespace

void TestCalendarStream::sameAsTheWholeText_data()
{
    QTest::addColumn<QByteArray>("text");
    for (const QString& folder : {QStringLiteral(CALENDAR_DATA), QStringLiteral(IMPORT_DATA)}) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files))
            QTest::addRow("%s", qPrintable(name)) << fileBytes(folder + u'/' + name);
    }
    QTest::addRow("changes before and after their series, one without its series") << calendar(
        moved("s", "20270208T183000", "20270209T100000") + single("a", "20270301") + weekly("s") +
        moved("s", "20270215T183000", "20270216T100000") +
        moved("orfano", "20270210T090000", "20270211T090000") + single("b", "20270302T080000Z"));
    QTest::addRow("a change of an event that does not repeat") << calendar(
        single("u", "20270305T080000Z") + moved("u", "20270305T090000", "20270306T090000"));
    QTest::addRow("a zone defined after the event that names it")
        << calendar(vevent("z", "DTSTART;TZID=Lontano:20270310T100000\r\nSUMMARY:Zona\r\n") +
                    single("c", "20270311T080000Z") + zone("Lontano", "+0500"));
    QTest::addRow("two calendars, each with its own zone of one name")
        << calendar(zone("Qui", "+0300") +
                    vevent("q1", "DTSTART;TZID=Qui:20270310T100000\r\nSUMMARY:Uno\r\n")) +
               calendar(zone("Qui", "-0400") + weekly("s") +
                        vevent("q2", "DTSTART;TZID=Qui:20270310T100000\r\nSUMMARY:Due\r\n"));
    QTest::addRow("an unfinished calendar after a whole one")
        << calendar(single("a", "20270301")) + "BEGIN:VCALENDAR\r\n" + weekly("s") +
               single("b", "20270302T080000Z");
    QTest::addRow("only an unfinished calendar")
        << "BEGIN:VCALENDAR\r\n" + single("a", "20270301") + "BEGIN:VEVENT\r\nUID:x\r\n";
    QTest::addRow("a NUL byte ends the text") << calendar(single("a", "20270301")) +
                                                     QByteArray(1, '\0') +
                                                     calendar(single("b", "20270302"));
    QTest::addRow("folded lines, blank lines, lower case, lines outside") << QByteArray(
        "fuori\r\n\r\nbegin:vcalendar\r\nVERSION:2.0\r\n\r\nBEGIN:VEVENT\r\nUID:piegato\r\n"
        "DTSTART:20270301T080000Z\r\nSUMMARY:Un titolo piegato su\r\n  due righe\r\n"
        "\r\nend:vevent\r\nEND:VCALENDAR\r\nancora fuori\r\n");
    QTest::addRow("events without UID, twice the same")
        << calendar(vevent("", "DTSTART:20270301T080000Z\r\nSUMMARY:Senza\r\n") +
                    vevent("", "DTSTART:20270301T080000Z\r\nSUMMARY:Senza\r\n"))
               .replace("UID:\r\n", "");
    QTest::addRow("an event alone, no calendar") << single("a", "20270301");
    QTest::addRow("the machine's zone defined after its event, by rules of its own")
        << calendar(vevent("r", "DTSTART;TZID=Europe/Rome:20270310T100000\r\nSUMMARY:Roma\r\n") +
                    zone("Europe/Rome", "+0500"));
    QTest::addRow("a zone of its own asked about later years, event after event")
        << calendar(summerZone("Lontano") + zone("Fisso", "+0500") +
                    vevent("l1", "DTSTART;TZID=Lontano:20270710T100000\r\nSUMMARY:Uno\r\n") +
                    vevent("l2", "DTSTART;TZID=Lontano:20900710T100000\r\nDTEND;TZID=Fisso:"
                                 "20900710T110000\r\nSUMMARY:Due\r\n") +
                    vevent("l3", "DTSTART;TZID=Lontano:20270810T100000\r\nSUMMARY:Tre\r\n") +
                    weekly("s").replace("Europe/Rome", "Lontano"));
    QTest::addRow("a zone inside an event, which no time is read in")
        << calendar(vevent("i", "DTSTART;TZID=Dentro:20270310T100000\r\nSUMMARY:Dentro\r\n" +
                                    zone("Dentro", "+0500")));
    QTest::addRow("a series cut at its bound, one going on, one ending") << calendar(
        vevent("m", "DTSTART:20270120T080000Z\r\nRRULE:FREQ=MINUTELY\r\nSUMMARY:Minuti\r\n") +
        weekly("s") + vevent("w", "DTSTART;VALUE=DATE:20270301\r\nRRULE:FREQ=WEEKLY\r\n"));
    QTest::addRow("a line longer than the device's blocks")
        << calendar(vevent("lunga", "DTSTART:20270301T080000Z\r\nDESCRIPTION:" +
                                        QByteArray(200000, 'x') + "\r\nSUMMARY:Lunga\r\n") +
                    single("dopo", "20270302"));
    QTest::addRow("another component around a calendar")
        << "BEGIN:VTODO\r\n" + calendar(single("a", "20270301")) + "END:VTODO\r\n" +
               calendar(single("b", "20270302"));
}

void TestCalendarStream::sameAsTheWholeText()
{
    QFETCH(QByteArray, text);
    const CalendarOccurrences::Reading whole = CalendarOccurrences::read(text, FirstDay);
    QStringList expected;
    for (const CalendarOccurrence& o : whole.occurrences)
        expected << describe(o);

    QBuffer device(&text);
    QVERIFY(device.open(QIODevice::ReadOnly));
    std::vector<std::pair<qint64, QString>> placed;
    const CalendarStream::Reading parts =
        CalendarStream::read(device, FirstDay, [&](qint64 place, CalendarOccurrence&& o) {
            placed.emplace_back(place, describe(o));
        });
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList streamed;
    for (const auto& [place, line] : placed) {
        if (place < parts.wholeBelow)
            streamed << line;
    }
    QCOMPARE(parts.read, whole.read);
    QCOMPARE(parts.leftOut, whole.leftOut);
    QCOMPARE(streamed, expected);
    QCOMPARE(parts.bounded, whole.bounded);
    QCOMPARE(parts.goingOn, whole.goingOn);
    QCOMPARE(parts.steps, whole.steps);
    // A zone asked about a later year is worked out again, and charged again.
    QVERIFY(parts.zoneChanges <= CalendarZones::MostChangesInAll);
}

void TestCalendarStream::aDeviceGivingMoreThanTheMostIsNotRead()
{
    // A device may give more than its size said (a file that grew): the reading stops one byte
    // past the most and reads nothing.
    QByteArray text = calendar(single("a", "20270301") + single("b", "20270302"));
    for (const qint64 most : {text.size() - 1, qint64(text.size())}) {
        QBuffer device(&text);
        QVERIFY(device.open(QIODevice::ReadOnly));
        int handed = 0;
        const CalendarStream::Reading reading = CalendarStream::read(
            device, FirstDay, [&](qint64, CalendarOccurrence&&) { ++handed; }, most);
        const bool fits = most == text.size();
        QCOMPARE(reading.tooLarge, !fits);
        QCOMPARE(reading.read, fits);
        QVERIFY(device.pos() <= most + 1);
        if (fits)
            QCOMPARE(handed, 2);
    }
}

QTEST_GUILESS_MAIN(TestCalendarStream)
#include "tst_calendarstream.moc"
