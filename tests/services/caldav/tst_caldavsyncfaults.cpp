#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "services/caldav/CalendarPublisher.h"
#include "services/caldav/PublishState.h"
#include "services/calendar/CardLinks.h"
#include "tests/services/caldav/MockDavServer.h"
#include "tests/services/caldav/PublishedNames.h"
#include "tests/support/ArchiveFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using Response = MockDavServer::Response;

Q_DECLARE_METATYPE(CalendarSettings::Direction)

namespace {

QByteArray icalDay(QDate day)
{
    return day.toString(QStringLiteral("yyyyMMdd")).toUtf8();
}

QByteArray calendarOf(const QByteArray& inside)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono//IT\r\n" + inside +
           "END:VCALENDAR\r\n";
}

QByteArray vevent(const QByteArray& uid, const QByteArray& start, const QByteArray& summary,
                  const QByteArray& more = {})
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20270101T000000Z\r\n" + start +
           "\r\nSUMMARY:" + summary + "\r\n" + more + "END:VEVENT\r\n";
}

QList<TScheda> cardsIn(const QString& archive)
{
    QList<TScheda> cards;
    ArchiveFile file(ArchiveFile::Access::Read, archive);
    file.scan([&](qint64, const RecordView& view) { cards.append(view.card()); });
    return cards;
}

int withReason(const QList<TScheda>& cards, const QString& reason)
{
    int found = 0;
    for (const TScheda& card : cards)
        found += card[TScheda::Causale] == reason;
    return found;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// What a calendar server's answers may lead a run both ways to, on a server of the test's own
// that gives them: a list of changes that leaves an object out, the same appointment in several
// objects or several times in one, a disk that takes nothing, a links file that does not read.
// No card is lost, none is made twice, and nothing taken in from the calendar goes back to it
// as one of the archive's own.
class TestCalDavSyncFaults final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void anObjectLeftOutOfTheChangesIsNotGone_data();
    void anObjectLeftOutOfTheChangesIsNotGone();
    void repeatedIdentifiersMakeOneCardEach();
    void anEventThatNoLongerReadsKeepsItsCards_data();
    void anEventThatNoLongerReadsKeepsItsCards();
    void anObjectTooLargeToReadIsLeftOutAlone();
    void aFullDiskIsToldAndWritesNothing();
    void aDamagedLinksFileStopsTheRun_data();
    void aDamagedLinksFileStopsTheRun();

private:
    PublishReport sync(CalendarSettings::Direction direction = CalendarSettings::Direction::Both,
                       const CalDavClient::Limits& limits = {});
    CalendarPublisher::Files files() const
    {
        return {m_folder->archivePath(), m_folder->file(PublishState::fileName())};
    }
    // A phone's events in the calendar, one object each, for the whole day in `days` days.
    void putPhoneEvents(int count, int days = 3);
    QList<QByteArray> requestsOf(const QByteArray& method) const;

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MockDavServer> m_server;
};

void TestCalDavSyncFaults::initTestCase()
{
    // A file past its size limit fails its write instead of ending the test.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestCalDavSyncFaults::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_server = std::make_unique<MockDavServer>();
}

void TestCalDavSyncFaults::cleanup()
{
    m_server.reset();
    m_folder.reset();
}

PublishReport TestCalDavSyncFaults::sync(CalendarSettings::Direction direction,
                                         const CalDavClient::Limits& limits)
{
    const CalendarSettings settings{m_server->calendar(), QStringLiteral("prova"), true, direction};
    CalendarPublisher publisher;
    publisher.setLimits(limits);
    QSignalSpy done(&publisher, &CalendarPublisher::finished);
    if (!publisher.start(settings, QStringLiteral("segreta"), files()))
        return {};
    if (done.isEmpty() && !done.wait(60000))
        qWarning("the run did not finish");
    return done.value(0).value(0).value<PublishReport>();
}

void TestCalDavSyncFaults::putPhoneEvents(int count, int days)
{
    const QByteArray day = icalDay(Clock::today().addDays(days));
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        m_server->objects.insert("telefono-" + n + ".ics",
                                 calendarOf(vevent("evento-" + n + "@telefono",
                                                   "DTSTART;VALUE=DATE:" + day, "Evento " + n)));
    }
}

QList<QByteArray> TestCalDavSyncFaults::requestsOf(const QByteArray& method) const
{
    QList<QByteArray> paths;
    for (const MockDavServer::Request& request : m_server->requestsOf(method))
        paths.append(request.path);
    return paths;
}

void TestCalDavSyncFaults::anObjectLeftOutOfTheChangesIsNotGone_data()
{
    QTest::addColumn<bool>("goneThere");
    QTest::addRow("still there") << false;
    QTest::addRow("deleted there since") << true;
}

// A server's list of changes since a token need not name an object made after the token: the
// archive's card published in the last run is asked for, and only a 404 makes it gone.
void TestCalDavSyncFaults::anObjectLeftOutOfTheChangesIsNotGone()
{
    QFETCH(bool, goneThere);
    m_folder->writeArchive(
        {appointment(Clock::today().addDays(2).toString(u"dd/MM/yyyy"), QStringLiteral("09:30"),
                     QStringLiteral("1"), QStringLiteral("Dentista"))});
    putPhoneEvents(1);
    QByteArray token = "t1";
    QList<QByteArray> listed = {"telefono-1.ics"};
    m_server->setScript([&](const MockDavServer::Request& request) -> std::optional<Response> {
        if (request.method == "REPORT" && request.body.contains("sync-collection"))
            return m_server->changes(listed, token);
        return std::nullopt;
    });
    const PublishReport first = sync();
    QVERIFY2(first.complete(), qPrintable(first.text()));
    QCOMPARE(first.taken, 1);
    QCOMPARE(first.created, 1);
    const QByteArray own = publishedName(files(), 1).toUtf8();
    QVERIFY(m_server->objects.contains(own));

    // The phone changes its event; the list of changes since t1 names that one only.
    m_server->store("telefono-1.ics", QByteArray(m_server->objects.value("telefono-1.ics"))
                                          .replace("SUMMARY:Evento 1", "SUMMARY:Evento spostato"));
    token = "t2";
    if (goneThere)
        m_server->objects.remove(own);
    m_server->requests.clear();
    const PublishReport second = sync();
    QVERIFY2(second.complete(), qPrintable(second.text()));
    const QList<TScheda> cards = cardsIn(files().archive);
    QCOMPARE(withReason(cards, QStringLiteral("Dentista")), goneThere ? 0 : 1);
    QCOMPARE(withReason(cards, QStringLiteral("Evento spostato")), 1);
    QCOMPARE(second.taken, goneThere ? 2 : 1);
    QCOMPARE(second.sent(), 0);
    QVERIFY(requestsOf("DELETE").isEmpty());
    QCOMPARE(m_server->objects.contains(own), !goneThere);
    // The card's object was asked for, not taken for gone.
    bool asked = false;
    for (const MockDavServer::Request& request : m_server->requestsOf("REPORT"))
        asked |= request.body.contains("calendar-multiget") && request.body.contains(own);
    QVERIFY(asked);

    const PublishReport quiet = sync();
    QCOMPARE(quiet.taken + quiet.sent(), 0);
}

// The same UID in two objects, the same RECURRENCE-ID twice in one, one object of many events
// with a few RECURRENCE-IDs: one card for each appointment, and none of them published back.
void TestCalDavSyncFaults::repeatedIdentifiersMakeOneCardEach()
{
    m_folder->writeArchive({});
    const QDate today = Clock::today();
    const QByteArray day = icalDay(today.addDays(4));
    m_server->objects.insert(
        "copia-a.ics",
        calendarOf(vevent("doppio@telefono", "DTSTART;VALUE=DATE:" + day, "Doppio")));
    m_server->objects.insert(
        "copia-b.ics",
        calendarOf(vevent("doppio@telefono", "DTSTART;VALUE=DATE:" + day, "Doppio")));
    // A weekly series of three, its second occurrence moved twice over.
    const QByteArray first = icalDay(today.addDays(1));
    const QByteArray second = icalDay(today.addDays(8));
    m_server->objects.insert(
        "serie.ics", calendarOf(vevent("serie@telefono", "DTSTART:" + first + "T090000Z", "Serie",
                                       "RRULE:FREQ=WEEKLY;COUNT=3\r\n") +
                                vevent("serie@telefono", "DTSTART:" + second + "T100000Z",
                                       "Spostata", "RECURRENCE-ID:" + second + "T090000Z\r\n") +
                                vevent("serie@telefono", "DTSTART:" + second + "T110000Z",
                                       "Spostata", "RECURRENCE-ID:" + second + "T090000Z\r\n")));
    // 300 events of one UID over 30 occurrences, each ten times.
    QByteArray many;
    for (int i = 0; i < 300; ++i) {
        const QByteArray at = icalDay(today.addDays(10 + i % 30)) + "T080000Z";
        many += vevent("tante@telefono", "DTSTART:" + at, "Tante", "RECURRENCE-ID:" + at + "\r\n");
    }
    m_server->objects.insert("tante.ics", calendarOf(many));

    const PublishReport report = sync();
    QVERIFY2(report.complete(), qPrintable(report.text()));
    const QList<TScheda> cards = cardsIn(files().archive);
    QCOMPARE(withReason(cards, QStringLiteral("Doppio")), 1);
    QCOMPARE(withReason(cards, QStringLiteral("Serie")), 2);
    QCOMPARE(withReason(cards, QStringLiteral("Spostata")), 1);
    QCOMPARE(withReason(cards, QStringLiteral("Tante")), 30);
    QCOMPARE(cards.size(), 34);
    QCOMPARE(report.taken, 34);
    QCOMPARE(report.sent(), 0);
    QVERIFY(requestsOf("PUT").isEmpty());
    QCOMPARE(m_server->objects.size(), 4);
    QCOMPARE(CardLinks::load(files().links())->all().size(), 34);

    const PublishReport again = sync();
    QCOMPARE(again.taken + again.sent(), 0);
    QVERIFY(requestsOf("PUT").isEmpty());

    // One of the two objects goes: the other still holds the appointment, and its card stays.
    m_server->objects.remove("copia-a.ics");
    const PublishReport oneGone = sync();
    QVERIFY2(oneGone.complete(), qPrintable(oneGone.text()));
    QCOMPARE(oneGone.taken, 0);
    QCOMPARE(withReason(cardsIn(files().archive), QStringLiteral("Doppio")), 1);
    // The other goes too: then the appointment is gone.
    m_server->objects.remove("copia-b.ics");
    const PublishReport bothGone = sync();
    QCOMPARE(bothGone.taken, 1);
    QCOMPARE(withReason(cardsIn(files().archive), QStringLiteral("Doppio")), 0);
    QVERIFY(requestsOf("PUT").isEmpty());
}

void TestCalDavSyncFaults::anEventThatNoLongerReadsKeepsItsCards_data()
{
    QTest::addColumn<QByteArray>("unreadable");
    QTest::addRow("a rule of another calendar")
        << QByteArray("RRULE:FREQ=WEEKLY;COUNT=3;RSCALE=CHINESE\r\n");
    QTest::addRow("a rule past its bounds") << QByteArray("RRULE:FREQ=WEEKLY;BYSETPOS=-367\r\n");
    QTest::addRow("an occurrence with no date that reads")
        << QByteArray("RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\n"
                      "UID:serie@telefono\r\nDTSTAMP:20270101T000000Z\r\n"
                      "RECURRENCE-ID:20270112T090000Z\r\nDTSTART:20271332T256161Z\r\n"
                      "SUMMARY:Spostata\r\n");
}

// A series taken in whose object now holds something the program does not read (written anew
// by another program): what is missing from its reading is not deleted there, and its cards
// stay; once the object is deleted there, they go.
void TestCalDavSyncFaults::anEventThatNoLongerReadsKeepsItsCards()
{
    QFETCH(QByteArray, unreadable);
    Clock::setNowForTesting(QDateTime(QDate(2027, 1, 4), QTime(9, 0)));
    m_folder->writeArchive({});
    const QByteArray start = "DTSTART:20270105T090000Z";
    m_server->objects.insert("serie.ics", calendarOf(vevent("serie@telefono", start, "Serie",
                                                            "RRULE:FREQ=WEEKLY;COUNT=3\r\n")));
    QVERIFY(sync().complete());
    QCOMPARE(withReason(cardsIn(files().archive), QStringLiteral("Serie")), 3);

    m_server->store("serie.ics", calendarOf(vevent("serie@telefono", start, "Serie", unreadable)));
    const PublishReport partly = sync();
    QCOMPARE(partly.taken, 0);
    QCOMPARE(withReason(cardsIn(files().archive), QStringLiteral("Serie")), 3);
    QCOMPARE(CardLinks::load(files().links())->all().size(), 3);

    m_server->objects.remove("serie.ics");
    const PublishReport gone = sync();
    QVERIFY2(gone.complete(), qPrintable(gone.text()));
    QCOMPARE(gone.taken, 3);
    QCOMPARE(withReason(cardsIn(files().archive), QStringLiteral("Serie")), 0);
    Clock::setNowForTesting({});
}

// One object of the calendar larger than the program reads: the others of its batch are asked
// for again without it and taken in, it is left out and said, and the next run asks for it
// again, from the same token.
void TestCalDavSyncFaults::anObjectTooLargeToReadIsLeftOutAlone()
{
    m_folder->writeArchive({});
    putPhoneEvents(6);
    QByteArray token = "t1";
    QList<QByteArray> asked;
    m_server->setScript([&](const MockDavServer::Request& request) -> std::optional<Response> {
        if (request.method != "REPORT" || !request.body.contains("sync-collection"))
            return std::nullopt;
        asked.append(request.body);
        return m_server->changes(m_server->objects.keys(), token);
    });
    CalDavClient::Limits limits;
    limits.listingBytes = 100 * 1024;
    QVERIFY(sync(CalendarSettings::Direction::Both, limits).complete());

    // Among the changes since t1, one event more and one too large for the program.
    m_server->objects.insert(
        "enorme.ics",
        calendarOf(vevent("enorme@telefono", "DTSTART;VALUE=DATE:" + icalDay(Clock::today()),
                          "Enorme", "DESCRIPTION:" + QByteArray(200 * 1024, 'x') + "\r\n")));
    m_server->objects.insert(
        "telefono-7.ics",
        calendarOf(vevent("evento-7@telefono", "DTSTART;VALUE=DATE:" + icalDay(Clock::today()),
                          "Evento 7")));
    token = "t2";
    const PublishReport second = sync(CalendarSettings::Direction::Both, limits);
    QCOMPARE(second.stop, PublishReport::Stop::None);
    QCOMPARE(second.failed, 1);
    QCOMPARE(second.taken, 1);
    QVERIFY(second.text().contains(QStringLiteral("Non riusciti: 1")));
    QCOMPARE(cardsIn(files().archive).size(), 7);

    token = "t3";
    const PublishReport third = sync(CalendarSettings::Direction::Both, limits);
    QCOMPARE(third.failed, 1);
    QCOMPARE(third.taken, 0);
    QVERIFY(asked.last().contains("<d:sync-token>t1</d:sync-token>"));
    // Once it is gone, the run is whole again, and the token moves on.
    m_server->objects.remove("enorme.ics");
    const PublishReport fourth = sync(CalendarSettings::Direction::Both, limits);
    QVERIFY2(fourth.complete(), qPrintable(fourth.text()));
    QCOMPARE(fourth.taken, 0);
    QCOMPARE(PublishState::load(m_server->calendar(), files().state).syncToken, u"t3");
    QCOMPARE(cardsIn(files().archive).size(), 7);
}

// The disk takes none of the cards of a run: the run says so, writes nothing and sends nothing;
// with room again, the next run takes everything in once.
void TestCalDavSyncFaults::aFullDiskIsToldAndWritesNothing()
{
    // A long archive of free slots (nothing to publish), so that the journal of the run fits
    // under the limit on file sizes and the archive's growth does not.
    m_folder->writeArchiveBytes(QByteArray(1000 * TScheda::RecordSize, '\0'));
    const QByteArray before = m_folder->archiveBytes();
    putPhoneEvents(200);
    struct rlimit limit
    {
    };
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t saved = limit.rlim_cur;
    limit.rlim_cur = rlim_t(before.size() + 50 * TScheda::RecordSize);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const PublishReport full = sync();
    limit.rlim_cur = saved;
    ::setrlimit(RLIMIT_FSIZE, &limit);

    QCOMPARE(full.stop, PublishReport::Stop::NoRoom);
    QCOMPARE(full.stopText(), QStringLiteral(u"Il disco è pieno: nessuna scheda è stata scritta "
                                             u"nell'archivio e il calendario non è stato "
                                             u"toccato."));
    QVERIFY(full.text().endsWith(full.stopText()));
    QVERIFY(m_folder->archiveBytes() == before);
    QVERIFY(!QFile::exists(files().links()));
    QVERIFY(!QFile::exists(files().archive + QStringLiteral(".journal")));
    QVERIFY(requestsOf("PUT").isEmpty() && requestsOf("DELETE").isEmpty());

    const PublishReport later = sync();
    QVERIFY2(later.complete(), qPrintable(later.text()));
    QCOMPARE(later.taken, 200);
    QCOMPARE(cardsIn(files().archive).size(), 200);
    QCOMPARE(sync().taken, 0);
    QVERIFY(requestsOf("PUT").isEmpty());
}

void TestCalDavSyncFaults::aDamagedLinksFileStopsTheRun_data()
{
    QTest::addColumn<CalendarSettings::Direction>("direction");
    QTest::addColumn<bool>("copyLeft");
    using Direction = CalendarSettings::Direction;
    QTest::addRow("both ways, the copy read") << Direction::Both << true;
    QTest::addRow("both ways, no copy") << Direction::Both << false;
    QTest::addRow("one way, no copy") << Direction::Publish << false;
}

// The links of the cards taken in do not read: never taken for none, which would publish those
// cards as the archive's own and take the calendar's events in a second time.
void TestCalDavSyncFaults::aDamagedLinksFileStopsTheRun()
{
    QFETCH(CalendarSettings::Direction, direction);
    QFETCH(bool, copyLeft);
    m_folder->writeArchive({});
    putPhoneEvents(5);
    QCOMPARE(sync().taken, 5);
    const QByteArray archive = m_folder->archiveBytes();
    QFile links(files().links());
    QVERIFY(links.open(QIODevice::ReadWrite));
    QVERIFY(links.resize(links.size() / 2));
    links.close();
    const QByteArray damaged = fileBytes(files().links());
    if (!copyLeft)
        QVERIFY(QFile::remove(CardLinks::copyOf(files().links())));
    m_server->requests.clear();

    const PublishReport report = sync(direction);
    QVERIFY(requestsOf("PUT").isEmpty() && requestsOf("DELETE").isEmpty());
    QVERIFY(m_folder->archiveBytes() == archive);
    QCOMPARE(m_server->objects.size(), 5);
    if (copyLeft) {
        QVERIFY2(report.complete(), qPrintable(report.text()));
        QCOMPARE(report.taken + report.sent(), 0);
        return;
    }
    QCOMPARE(report.stop, PublishReport::Stop::LinksUnreadable);
    QCOMPARE(report.stopText(),
             QStringLiteral(u"Il file dei collegamenti con il calendario "
                            u"(Calendario_collegamenti.json) è danneggiato e non può essere "
                            u"letto: il calendario non è stato toccato."));
    QCOMPARE(fileBytes(files().links()), damaged);
}

QTEST_GUILESS_MAIN(TestCalDavSyncFaults)
#include "tst_caldavsyncfaults.moc"
