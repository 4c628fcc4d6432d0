#include "services/calendar/CalendarFile.h"
#include "services/calendar/EventBuilder.h"
#include "services/calendar/MachineZone.h"
#include "tests/support/ArchiveFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

// A calendar file of many cards, made in chunks at once: the same bytes as one event after the
// other, whatever the number of cards; cancelled, nothing new on disk.
class TestCalendarFile : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesAsOneEventAfterTheOther_data();
    void sameBytesAsOneEventAfterTheOther();
    void progressReachesTheEnd();
    void cancelledLeavesTheFileOfBefore();
};

namespace {

const QDateTime Stamp(QDate(2026, 12, 25), QTime(10, 0), Qt::UTC);

// Card i: a day of its own, every fifth without a time, every seventh with a date that does
// not read, every third without a card at all; on Sundays, the days the clock changes on, at an
// hour the clock may skip.
bool entryAt(qint64 i, CalendarFile::Entry& entry)
{
    if (i % 3 == 2)
        return false;
    const QDate day = QDate(2027, 1, 1).addDays(i % 700);
    entry.number = i + 1;
    entry.card = appointment(i % 7 == 6 ? QStringLiteral("31/02/2027")
                                        : day.toString(QStringLiteral("dd/MM/yyyy")),
                             i % 5 == 4             ? QStringLiteral(":")
                             : day.dayOfWeek() == 7 ? QStringLiteral("02:30")
                                                    : QStringLiteral("09:30"),
                             QString::number(i % 10), QStringLiteral("Causale %1").arg(i));
    entry.typed.clear();
    if (i % 11 == 0)
        entry.typed.insert(TScheda::Contatto, QStringLiteral("Scritto nella griglia"));
    return true;
}

QByteArray oneAfterTheOther(qint64 count)
{
    const MachineZone zone = MachineZone::current();
    QByteArray text = EventBuilder::opening(zone);
    CalendarFile::Entry entry;
    for (qint64 i = 0; i < count; ++i) {
        if (!entryAt(i, entry))
            continue;
        if (const auto event = EventBuilder::eventText(CalendarEvents::uid(entry.number),
                                                       entry.card, Stamp, entry.typed, zone))
            text += *event;
    }
    return text + EventBuilder::closing();
}

} // namespace

void TestCalendarFile::sameBytesAsOneEventAfterTheOther_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QByteArray>("zone");
    QTest::addRow("none") << qint64(0) << QByteArray("UTC");
    QTest::addRow("one") << qint64(1) << QByteArray("UTC");
    QTest::addRow("a chunk") << qint64(2048) << QByteArray("UTC");
    QTest::addRow("a chunk and one") << qint64(2049) << QByteArray("UTC");
    QTest::addRow("many chunks") << qint64(30001) << QByteArray("UTC");
    // Two years of a zone whose clock changes twice a year, on Sundays.
    QTest::addRow("many chunks, Europe/Rome") << qint64(30001) << QByteArray("Europe/Rome");
    QTest::addRow("many chunks, America/New_York")
        << qint64(30001) << QByteArray("America/New_York");
}

void TestCalendarFile::sameBytesAsOneEventAfterTheOther()
{
    QFETCH(qint64, count);
    QFETCH(QByteArray, zone);
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray zoneBefore = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", zoneBefore);
        else
            qunsetenv("TZ");
        tzset();
    });
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    const CalendarFile::Result result = CalendarFile::write(&file, count, entryAt, Stamp);
    QVERIFY(result.written);
    QCOMPARE(file.data(), oneAfterTheOther(count));
    qint64 cards = 0;
    qint64 unreadable = 0;
    for (qint64 i = 0; i < count; ++i) {
        cards += i % 3 != 2;
        unreadable += i % 3 != 2 && i % 7 == 6;
    }
    QCOMPARE(result.events, cards - unreadable);
    QCOMPARE(result.leftOut, unreadable);
}

void TestCalendarFile::progressReachesTheEnd()
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QList<qint64> seen;
    CalendarFile::Control control;
    control.progress = [&](qint64 done, qint64 total) {
        QCOMPARE(total, qint64(5000));
        seen.append(done);
    };
    QVERIFY(CalendarFile::write(&file, 5000, entryAt, Stamp, control).written);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(seen.last(), qint64(5000));
}

void TestCalendarFile::cancelledLeavesTheFileOfBefore()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Riepilogo_Appuntamenti.ics"));
    {
        QFile before(path);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("the last good file");
    }
    std::atomic<bool> cancelled = false;
    CalendarFile::Control control;
    control.cancelled = &cancelled;
    control.progress = [&](qint64 done, qint64) {
        if (done >= 4096)
            cancelled = true;
    };
    const CalendarFile::Result result = CalendarFile::save(path, 20000, entryAt, Stamp, control);
    QVERIFY(result.cancelled);
    QVERIFY(!result.written);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), QByteArray("the last good file"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Riepilogo_Appuntamenti.ics")});
}

QTEST_GUILESS_MAIN(TestCalendarFile)
#include "tst_calendarfile.moc"
