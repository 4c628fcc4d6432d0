#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "services/caldav/CalendarPublisher.h"
#include "services/calendar/CalendarImport.h"
#include "tests/services/caldav/MockDavServer.h"
#include "tests/support/ArchiveFixture.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Copies of the program killed (SIGKILL) at each step of the archive's write while they take a
// calendar in, both ways from a server and from a file: the cards and their links are there
// both or neither, so the next run and the same file taken in again add nothing twice, and no
// card taken in is ever published as one of the archive's own.
class TestKilledWhileTakingIn : public QObject
{
    Q_OBJECT

private slots:
    void runBothWays_data();
    void runBothWays();
    void importing_data();
    void importing();
};

namespace {

constexpr int PhoneEvents = 200;
constexpr int FileEvents = 500;

void addSteps()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("written"); // the killed copy's cards and links are there after it
    QTest::addRow("journal-begun") << QStringLiteral("journal-begun") << false;
    for (const char* step : {"journal-written", "companions-staged", "cards-appended",
                             "cards-replaced", "companions-placed"})
        QTest::addRow("%s", step) << QString::fromLatin1(step) << true;
}

// Runs the calendar tool until it kills itself; the test's own server answers meanwhile.
bool killedAt(const QStringList& args)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QSignalSpy ended(&tool, &QProcess::finished);
    tool.start(QStringLiteral(CALENDAR_TOOL), args);
    if (!ended.wait(60000))
        return false;
    return tool.exitStatus() == QProcess::CrashExit &&
           !tool.readAllStandardOutput().contains("finished");
}

QByteArray dayOf(int days)
{
    return Clock::today().addDays(days).toString(QStringLiteral("yyyyMMdd")).toUtf8();
}

QByteArray vevent(const QByteArray& uid, int days, const QByteArray& summary)
{
    return "BEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:" + dayOf(days) +
           "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
}

QByteArray calendarOf(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Altra agenda//IT\r\n" + events +
           "END:VCALENDAR\r\n";
}

// How many cards of the archive carry each reason.
QMap<QString, int> reasonsIn(const QString& archive)
{
    QMap<QString, int> reasons;
    ArchiveFile file(ArchiveFile::Access::Read, archive);
    file.scan([&](qint64, const RecordView& view) { ++reasons[view.text(TScheda::Causale)]; });
    return reasons;
}

void verifyEachOnce(const QMap<QString, int>& reasons, const QStringList& expected)
{
    QCOMPARE(reasons.size(), expected.size());
    for (const QString& reason : expected)
        QVERIFY2(reasons.value(reason) == 1,
                 qPrintable(reason + u' ' + QString::number(reasons.value(reason))));
}

} // namespace

void TestKilledWhileTakingIn::runBothWays_data()
{
    addSteps();
}

void TestKilledWhileTakingIn::runBothWays()
{
    QFETCH(QString, step);
    QFETCH(bool, written);
    TestFolder folder;
    folder.writeArchive(
        {appointment(Clock::today().addDays(1).toString(u"dd/MM/yyyy"), QStringLiteral("09:30"),
                     QStringLiteral("1"), QStringLiteral("Dentista"))});
    MockDavServer server;
    QStringList expected = {QStringLiteral("Dentista")};
    for (int i = 1; i <= PhoneEvents; ++i) {
        const QByteArray n = QByteArray::number(i);
        server.objects.insert("telefono-" + n + ".ics",
                              calendarOf(vevent("evento-" + n + "@telefono", 3, "Evento " + n)));
        expected << QStringLiteral("Evento %1").arg(i);
    }
    QVERIFY(killedAt({QStringLiteral("sync"), folder.path(), server.calendar().toString(), step}));

    // The next run, in this process.
    const CalendarPublisher::Files files{folder.archivePath(),
                                         folder.file(PublishState::fileName())};
    const auto run = [&] {
        CalendarPublisher publisher;
        QSignalSpy done(&publisher, &CalendarPublisher::finished);
        publisher.start(
            {server.calendar(), QStringLiteral("prova"), true, CalendarSettings::Direction::Both},
            QStringLiteral("segreta"), files);
        if (done.isEmpty() && !done.wait(60000))
            qWarning("the run did not finish");
        return done.value(0).value(0).value<PublishReport>();
    };
    const PublishReport next = run();
    QVERIFY2(next.complete(), qPrintable(next.text()));
    QCOMPARE(next.taken, written ? 0 : PhoneEvents);
    QCOMPARE(next.created, 1); // the archive's own card, and only it
    verifyEachOnce(reasonsIn(folder.archivePath()), expected);
    QCOMPARE(CardLinks::load(files.links())->all().size(), PhoneEvents);
    QCOMPARE(server.objects.size(), PhoneEvents + 1);
    const PublishReport quiet = run();
    QCOMPARE(quiet.taken + quiet.sent(), 0);
}

void TestKilledWhileTakingIn::importing_data()
{
    addSteps();
}

void TestKilledWhileTakingIn::importing()
{
    QFETCH(QString, step);
    QFETCH(bool, written);
    TestFolder folder;
    folder.writeArchive({appointment(QStringLiteral("25/01/2027"), QStringLiteral("09:00"),
                                     QStringLiteral("1"), QStringLiteral("Commercialista"))});
    QByteArray events;
    QStringList expected = {QStringLiteral("Commercialista")};
    for (int i = 1; i <= FileEvents; ++i) {
        events += vevent("importato-" + QByteArray::number(i) + "@altra", i % 200,
                         "Importato " + QByteArray::number(i));
        expected << QStringLiteral("Importato %1").arg(i);
    }
    const QString file = folder.file(QStringLiteral("altra agenda.ics"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(calendarOf(events));
    out.close();
    QVERIFY(killedAt({QStringLiteral("import"), folder.path(), file, step}));

    // The same file taken in again, in this process, as Importa calendario does it.
    const QString links = folder.file(CardLinks::fileName());
    const QString settings = folder.file(CalendarSettings::fileName());
    const auto importAgain = [&] {
        const CalendarImport::Plan plan =
            CalendarImport::plan(file, Clock::today(), folder.archivePath(), links, settings);
        const qsizetype fresh = plan.fresh().size();
        const CalendarImport::Written done = CalendarImport::write(
            plan, folder.archivePath(), ArchiveFile::Patience::WaitBriefly, links);
        return std::pair(fresh, done.cards);
    };
    const auto next = importAgain();
    QCOMPARE(next.first, written ? 0 : FileEvents);
    QCOMPARE(next.second, written ? 0 : FileEvents);
    verifyEachOnce(reasonsIn(folder.archivePath()), expected);
    QCOMPARE(CardLinks::load(links)->all().size(), FileEvents);
    QCOMPARE(importAgain(), std::pair(qsizetype(0), 0));
}

QTEST_GUILESS_MAIN(TestKilledWhileTakingIn)
#include "tst_killedwhiletakingin.moc"
