#include "core/base/Clock.h"
#include "services/caldav/CalendarPublisher.h"
#include "services/caldav/PublishState.h"
#include "services/calendar/CalendarEvents.h"
#include "tests/services/caldav/PublishedNames.h"
#include "tests/services/caldav/RadicaleServer.h"
#include "tests/services/calendar/IcalReader.h"
#include "tests/support/ArchiveFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

TScheda card(int day, const QString& reason, const QString& time = QStringLiteral("09:30"))
{
    const QString date = QStringLiteral("%1/01/2027").arg(day, 2, 10, QLatin1Char('0'));
    return appointment(date, time, QStringLiteral("3"), reason);
}

// The archive bytes of these cards, an empty record (a deleted card) where a card is nullopt.
QByteArray archiveOf(const QList<std::optional<TScheda>>& cards)
{
    QByteArray bytes;
    for (const auto& c : cards)
        bytes += c ? c->encode() : QByteArray(TScheda::RecordSize, '\0');
    return bytes;
}

// What a calendar program reads in an object, but for its time stamp.
ReadEvent eventIn(const QByteArray& text)
{
    QStringList errors;
    const QList<ReadEvent> events = readCalendar(text, &errors);
    if (events.size() != 1 || !errors.isEmpty())
        qWarning() << "not one clean event:" << errors << text;
    ReadEvent event = events.value(0);
    event.stamp.clear();
    return event;
}

} // namespace

// Publishing the archive to a real calendar server (Radicale) of the test's own.
class TestCalDavPublish final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void publishesEveryCardOnceAndNothingTwice();
    void aCardPastTheLastYearIsNamedOnce();
    void aChangeAndADeletionSendExactlyThat();
    void objectChangedOnTheServerIsReplacedAndCounted();
    void serverStoppedMidRunFinishesLaterWithoutDuplicates();
    void twoCopiesOnOneFolderPublishOneAfterTheOther();
    void failuresStopWithOneClearText_data();
    void failuresStopWithOneClearText();
    void unreadableArchiveRemovesNothing();
    void aCertificateNotTrustedIsRefused();
    void twoArchivesOnOneCalendarKeepBothSets();
    void objectsOfTheOldUidAreMovedOnce();

private:
    PublishReport publish(const QString& password = RadicaleServer::password());
    PublishReport publishFrom(const CalendarPublisher::Files& from);
    CalendarPublisher::Files files() const
    {
        return {m_folder->archivePath(), m_folder->file(PublishState::fileName())};
    }
    QString objectFile(qint64 number) const { return publishedName(files(), number); }
    QString uid(qint64 number) const { return objectFile(number).chopped(4); }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<RadicaleServer> m_server;
    CalendarSettings m_settings;
};

void TestCalDavPublish::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_server = std::make_unique<RadicaleServer>();
    QVERIFY2(m_server->start(), "radicale did not start (scripts/install-deps.sh installs it)");
    m_settings = CalendarSettings{m_server->calendar(), RadicaleServer::user(), true};
}

void TestCalDavPublish::cleanup()
{
    m_server.reset();
    m_folder.reset();
}

PublishReport TestCalDavPublish::publish(const QString& password)
{
    CalendarPublisher publisher;
    QSignalSpy done(&publisher, &CalendarPublisher::finished);
    if (!publisher.start(m_settings, password, files()))
        return {};
    if (done.isEmpty() && !done.wait(60000))
        qWarning("the run did not finish");
    return done.value(0).value(0).value<PublishReport>();
}

PublishReport TestCalDavPublish::publishFrom(const CalendarPublisher::Files& from)
{
    CalendarPublisher publisher;
    QSignalSpy done(&publisher, &CalendarPublisher::finished);
    if (!publisher.start(m_settings, RadicaleServer::password(), from))
        return {};
    if (done.isEmpty() && !done.wait(60000))
        qWarning("the run did not finish");
    return done.value(0).value(0).value<PublishReport>();
}

void TestCalDavPublish::publishesEveryCardOnceAndNothingTwice()
{
    TScheda wholeDay = card(3, QStringLiteral(u"Compleanno di Nicolò"), QString());
    wholeDay[TScheda::OreApp].clear();
    TScheda fulfilled = card(4, QStringLiteral("Bolletta; gas, luce \\ acqua"));
    fulfilled[TScheda::Ottemperata] = TScheda::fulfilled();
    TScheda badDate = card(5, QStringLiteral("Data sbagliata"));
    badDate[TScheda::Data] = QStringLiteral("31/02/2027");
    const QList<std::optional<TScheda>> cards = {card(2, QStringLiteral("Dentista")), wholeDay,
                                                 fulfilled, badDate, std::nullopt};
    m_folder->writeArchiveBytes(archiveOf(cards));
    const QByteArray archiveBefore = m_folder->archiveBytes();

    const PublishReport first = publish();
    QVERIFY2(first.complete(), qPrintable(first.stopText()));
    QCOMPARE(first.created, 3);
    QCOMPARE(first.sent(), 3);
    QCOMPARE(m_server->storedNames(), QStringList({objectFile(1), objectFile(2), objectFile(3)}));

    // Through the server and in its storage, each card reads as the calendar export makes it.
    for (int number = 1; number <= 3; ++number) {
        const ReadEvent expected =
            eventIn(*CalendarEvents::object(uid(number), *cards[number - 1], Clock::now()));
        const RadicaleServer::Answer got = RadicaleServer::request(
            "GET", m_settings.collection().resolved(QUrl(objectFile(number))));
        QCOMPARE(got.status, 200);
        const ReadEvent served = eventIn(got.body);
        const ReadEvent kept = eventIn(m_server->stored(objectFile(number)));
        for (const ReadEvent& event : {served, kept}) {
            QCOMPARE(event.uid, expected.uid);
            QCOMPARE(event.start, expected.start);
            QCOMPARE(event.wholeDay, expected.wholeDay);
            QCOMPARE(event.summary, expected.summary);
            QCOMPARE(event.description, expected.description);
            QCOMPARE(event.alarms, expected.alarms);
            QCOMPARE(event.trigger, expected.trigger);
        }
    }

    const QByteArray storedBefore = m_server->stored(objectFile(2));
    const PublishReport second = publish();
    QVERIFY(second.complete());
    QCOMPARE(second.sent(), 0);
    QCOMPARE(m_server->stored(objectFile(2)), storedBefore);
    QCOMPARE(m_folder->archiveBytes(), archiveBefore);
}

void TestCalDavPublish::aCardPastTheLastYearIsNamedOnce()
{
    // The last year is published with its date; an hour from 23:30 on its last day runs into a
    // year no calendar holds, and the server would refuse it.
    TScheda lastYear = card(1, QStringLiteral("Fine dei tempi"), QStringLiteral("10:00"));
    lastYear[TScheda::Data] = QStringLiteral("31/12/9999");
    TScheda pastIt = lastYear;
    pastIt[TScheda::Ora] = QStringLiteral("23:30");
    pastIt[TScheda::OreApp] = QStringLiteral("23");
    pastIt[TScheda::MinutiApp] = QStringLiteral("30");
    m_folder->writeArchiveBytes(archiveOf({card(2, QStringLiteral("Dentista")), pastIt, lastYear}));

    const PublishReport first = publish();
    QVERIFY2(first.complete(), qPrintable(first.text()));
    QCOMPARE(first.created, 2);
    QCOMPARE(first.text(),
             QStringLiteral(u"Pubblicazione completata.\n\nCreati: 2\nAggiornati: 0\n"
                            u"Rimossi: 0\nSovrascritti: 0\nNon riusciti: 0\n\nLa scheda 2 non "
                            u"è stata inviata al calendario perché il suo appuntamento va oltre "
                            u"l'anno 9999, che il calendario non può contenere."));
    QCOMPARE(m_server->storedNames(), QStringList({objectFile(1), objectFile(3)}));
    QVERIFY(eventIn(m_server->stored(objectFile(3))).start.startsWith(u"99991231T"));

    // Said once: the next run sends nothing and names nothing.
    const PublishReport second = publish();
    QVERIFY(second.complete());
    QCOMPARE(second.sent(), 0);
    QCOMPARE(second.beyondTheCalendar, QList<qint64>());
    QVERIFY(!second.text().contains(u"9999"));
}

void TestCalDavPublish::aChangeAndADeletionSendExactlyThat()
{
    QList<std::optional<TScheda>> cards = {card(2, QStringLiteral("Dentista")),
                                           card(3, QStringLiteral("Banca")),
                                           card(4, QStringLiteral("Palestra"))};
    m_folder->writeArchiveBytes(archiveOf(cards));
    const PublishReport first = publish();
    QVERIFY2(first.complete(), qPrintable(first.text()));

    // Someone else's event in the same calendar.
    const QByteArray foreign = QByteArrayLiteral(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Altro//IT\r\nBEGIN:VEVENT\r\nUID:altro-1\r\n"
        "DTSTAMP:20270101T000000Z\r\nDTSTART:20270110T100000\r\nSUMMARY:Riunione\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n");
    QCOMPARE(RadicaleServer::request(
                 "PUT", m_settings.collection().resolved(QUrl(QStringLiteral("altro-1.ics"))),
                 foreign, {{"Content-Type", "text/calendar"}})
                 .status,
             201);
    const QByteArray foreignStored = m_server->stored(QStringLiteral("altro-1.ics"));
    const QByteArray untouched = m_server->stored(objectFile(3));

    cards[0]->fields[TScheda::Causale] = QStringLiteral("Dentista, seconda visita");
    cards[1] = std::nullopt;
    m_folder->writeArchiveBytes(archiveOf(cards));
    const PublishReport report = publish();
    QVERIFY(report.complete());
    QCOMPARE(report.updated, 1);
    QCOMPARE(report.removed, 1);
    QCOMPARE(report.created, 0);
    QCOMPARE(report.overwritten, 0);
    QCOMPARE(m_server->storedNames(),
             QStringList({QStringLiteral("altro-1.ics"), objectFile(1), objectFile(3)}));
    QCOMPARE(eventIn(m_server->stored(objectFile(1))).summary,
             QStringLiteral("Dentista, seconda visita"));
    QCOMPARE(m_server->stored(objectFile(3)), untouched);
    QCOMPARE(m_server->stored(QStringLiteral("altro-1.ics")), foreignStored);
}

void TestCalDavPublish::objectChangedOnTheServerIsReplacedAndCounted()
{
    const TScheda dentista = card(2, QStringLiteral("Dentista"));
    m_folder->writeArchive({dentista, card(3, QStringLiteral("Banca"))});
    QVERIFY(publish().complete());

    // A phone moves the appointment: the archive is the truth, so the card comes back.
    QByteArray moved = *CalendarEvents::object(uid(1), dentista, Clock::now());
    moved.replace("SUMMARY:Dentista", "SUMMARY:Dentista spostato");
    const QUrl url = m_settings.collection().resolved(QUrl(objectFile(1)));
    QCOMPARE(RadicaleServer::request("PUT", url, moved, {{"Content-Type", "text/calendar"}}).status,
             201);
    QCOMPARE(eventIn(m_server->stored(objectFile(1))).summary, QStringLiteral("Dentista spostato"));

    const PublishReport report = publish();
    QVERIFY(report.complete());
    QCOMPARE(report.overwritten, 1);
    QCOMPARE(report.sent(), 1);
    QCOMPARE(eventIn(m_server->stored(objectFile(1))).summary, QStringLiteral("Dentista"));
    QVERIFY(report.text().contains(QStringLiteral("Sovrascritti: 1")));
}

void TestCalDavPublish::serverStoppedMidRunFinishesLaterWithoutDuplicates()
{
    constexpr int Cards = 120;
    QList<TScheda> cards;
    for (int i = 0; i < Cards; ++i)
        cards.append(card(1 + i % 28, QStringLiteral("Impegno %1").arg(i + 1)));
    m_folder->writeArchive(cards);

    CalendarPublisher publisher;
    QSignalSpy done(&publisher, &CalendarPublisher::finished);
    connect(&publisher, &CalendarPublisher::progress, this, [this](int sent, int) {
        if (sent == 10)
            m_server->stop();
    });
    QVERIFY(publisher.start(m_settings, RadicaleServer::password(), files()));
    QVERIFY(done.wait(60000));
    const auto cut = done.value(0).value(0).value<PublishReport>();
    QCOMPARE(cut.stop, PublishReport::Stop::Problem);
    QCOMPARE(cut.problem, CalDavProblem::Unreachable);
    QVERIFY(cut.created >= 10 && cut.created < Cards);
    QVERIFY(PublishState::load(m_settings.collection(), files().state).pending);

    QVERIFY(m_server->start());
    const PublishReport rest = publish();
    QVERIFY2(rest.complete(), qPrintable(rest.stopText()));
    QCOMPARE(cut.created + rest.created + rest.updated, Cards);
    QStringList expected;
    for (int i = 1; i <= Cards; ++i)
        expected.append(objectFile(i));
    expected.sort();
    QCOMPARE(m_server->storedNames(), expected);
    QVERIFY(!PublishState::load(m_settings.collection(), files().state).pending);
    QCOMPARE(publish().sent(), 0);
}

void TestCalDavPublish::twoCopiesOnOneFolderPublishOneAfterTheOther()
{
    QList<TScheda> cards;
    for (int i = 1; i <= 20; ++i)
        cards.append(card(i, QStringLiteral("Impegno %1").arg(i)));
    m_folder->writeArchive(cards);

    CalendarPublisher one;
    CalendarPublisher other;
    QSignalSpy oneDone(&one, &CalendarPublisher::finished);
    QSignalSpy otherDone(&other, &CalendarPublisher::finished);
    QVERIFY(one.start(m_settings, RadicaleServer::password(), files()));
    QVERIFY(other.start(m_settings, RadicaleServer::password(), files()));
    QVERIFY(otherDone.wait(10000));
    QCOMPARE(otherDone.value(0).value(0).value<PublishReport>().stop, PublishReport::Stop::Busy);
    QVERIFY(oneDone.wait(30000));
    QCOMPARE(oneDone.value(0).value(0).value<PublishReport>().created, 20);

    // The second copy's turn: nothing left to send, nothing twice in the calendar.
    QCOMPARE(publish().sent(), 0);
    QCOMPARE(m_server->storedNames().size(), 20);
}

void TestCalDavPublish::failuresStopWithOneClearText_data()
{
    QTest::addColumn<QString>("address"); // "" the test calendar; %1 the server's port
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("text");

    QTest::addRow("wrong password")
        << QString() << QStringLiteral("sbagliata") << int(CalDavProblem::Credentials)
        << QStringLiteral(u"Il server ha rifiutato il nome utente o la password.");
    QTest::addRow("the user's folder, not a calendar")
        << QStringLiteral("http://127.0.0.1:%1/prova/") << RadicaleServer::password()
        << int(CalDavProblem::NotCalendar)
        << QStringLiteral(u"L'indirizzo non è quello di un calendario: indicare l'indirizzo "
                          u"completo del calendario (CalDAV).");
    QTest::addRow("no calendar at that address")
        << QStringLiteral("http://127.0.0.1:%1/prova/manca/") << RadicaleServer::password()
        << int(CalDavProblem::NotCalendar)
        << QStringLiteral(u"L'indirizzo non è quello di un calendario: indicare l'indirizzo "
                          u"completo del calendario (CalDAV).");
    QTest::addRow("server down") << QStringLiteral("down") << RadicaleServer::password()
                                 << int(CalDavProblem::Unreachable)
                                 << QStringLiteral(u"Il server del calendario non risponde: "
                                                   u"controllare l'indirizzo e il collegamento "
                                                   u"alla rete. Le schede saranno pubblicate "
                                                   u"appena possibile.");
}

void TestCalDavPublish::failuresStopWithOneClearText()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(int, problem);
    QFETCH(QString, text);

    // One card already published, a second one waiting.
    const TScheda first = card(2, QStringLiteral("Dentista"));
    m_folder->writeArchive({first});
    QVERIFY(publish().complete());
    m_folder->writeArchive({first, card(3, QStringLiteral("Banca"))});
    const QByteArray archive = m_folder->archiveBytes();
    const QUrl calendar = m_settings.collection();
    if (address == u"down")
        m_server->stop();
    else if (!address.isEmpty())
        m_settings.address = QUrl(address.arg(m_settings.address.port()));

    const PublishReport report = publish(password);
    QCOMPARE(report.stop, PublishReport::Stop::Problem);
    QCOMPARE(int(report.problem), problem);
    QCOMPARE(report.stopText(), text);
    QCOMPARE(report.sent(), 0);
    QCOMPARE(m_folder->archiveBytes(), archive);
    QCOMPARE(m_server->storedNames(), QStringList({objectFile(1)}));
    const PublishState state = PublishState::load(m_settings.collection(), files().state);
    QVERIFY(state.pending);
    // What was sent to the calendar before is still known.
    if (m_settings.collection() == calendar)
        QCOMPARE(state.objects.keys(), QList<qint64>({1}));
}

void TestCalDavPublish::unreadableArchiveRemovesNothing()
{
    m_folder->writeArchive({card(2, QStringLiteral("Dentista"))});
    QVERIFY(publish().complete());

    QVERIFY(QFile::remove(m_folder->archivePath()));
    const PublishReport report = publish();
    QCOMPARE(report.stop, PublishReport::Stop::NoArchive);
    QCOMPARE(report.removed, 0);
    QVERIFY(!m_folder->archiveExists());
    QCOMPARE(m_server->storedNames(), QStringList({objectFile(1)}));
}

void TestCalDavPublish::aCertificateNotTrustedIsRefused()
{
    // A server with a certificate of its own making, as a man in the middle would show.
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("chiave.pem"));
    const QString certificate = dir.filePath(QStringLiteral("certificato.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
    QFile keyFile(key);
    QFile certificateFile(certificate);
    QVERIFY(keyFile.open(QIODevice::ReadOnly) && certificateFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    tls.setLocalCertificate(QSslCertificate(&certificateFile));
    QSslServer server;
    server.setSslConfiguration(tls);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QByteArray received;
    connect(&server, &QSslServer::pendingConnectionAvailable, this, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, this,
                [&received, socket] { received += socket->readAll(); });
    });

    m_folder->writeArchive({card(2, QStringLiteral("Dentista"))});
    m_settings.address =
        QUrl(QStringLiteral("https://127.0.0.1:%1/prova/agenda/").arg(server.serverPort()));
    const PublishReport report = publish();
    QCOMPARE(report.problem, CalDavProblem::Tls);
    QCOMPARE(report.stopText(),
             QStringLiteral(u"Il certificato del server non è valido o non è attendibile: il "
                            u"collegamento non è sicuro e non è stato inviato nulla."));
    QVERIFY(received.isEmpty());
    QCOMPARE(report.sent(), 0);
}

void TestCalDavPublish::twoArchivesOnOneCalendarKeepBothSets()
{
    // Two offices, two program folders, one shared calendar: each archive's cards are its own
    // events, and neither run takes the other's for its own.
    m_folder->writeArchive({card(2, QStringLiteral("Dentista")), card(3, QStringLiteral("Banca"))});
    TestFolder office;
    office.writeArchive({card(4, QStringLiteral("Notaio")),
                         card(5, QStringLiteral("Commercialista")),
                         card(6, QStringLiteral("Assemblea"))});
    const CalendarPublisher::Files theirs{office.archivePath(),
                                          office.file(PublishState::fileName())};
    QVERIFY(publish().complete());
    QCOMPARE(publishFrom(theirs).created, 3);
    QCOMPARE(publish().sent(), 0);
    QCOMPARE(publishFrom(theirs).sent(), 0);

    QStringList expected{objectFile(1), objectFile(2)};
    for (int n = 1; n <= 3; ++n)
        expected.append(publishedName(theirs, n));
    expected.sort();
    QCOMPARE(m_server->storedNames(), expected);
    QCOMPARE(eventIn(m_server->stored(objectFile(1))).summary, QStringLiteral("Dentista"));
    QCOMPARE(eventIn(m_server->stored(publishedName(theirs, 1))).summary, QStringLiteral("Notaio"));
}

void TestCalDavPublish::objectsOfTheOldUidAreMovedOnce()
{
    // What an earlier version published: each card under "orbelia-scheda-N", and a state that
    // names them so. One object of the old form is no card of this archive's state.
    const QList<TScheda> cards = {card(2, QStringLiteral("Dentista")),
                                  card(3, QStringLiteral("Banca"))};
    m_folder->writeArchive(cards);
    QJsonArray sent;
    for (int n = 1; n <= 3; ++n) {
        const QString old = CardUid::oldForm(n);
        const RadicaleServer::Answer put = RadicaleServer::request(
            "PUT", m_settings.collection().resolved(QUrl(old + QStringLiteral(".ics"))),
            *CalendarEvents::object(old, card(n + 1, QStringLiteral("Vecchio")), Clock::now()),
            {{"Content-Type", "text/calendar"}});
        QCOMPARE(put.status, 201);
        if (n <= 2)
            sent.append(QJsonObject{{QStringLiteral("uid"), old},
                                    {QStringLiteral("etag"), QString::fromUtf8(put.etag)},
                                    {QStringLiteral("impronta"), QStringLiteral("0")}});
    }
    QFile state(files().state);
    QVERIFY(state.open(QIODevice::WriteOnly));
    state.write(QJsonDocument(
                    QJsonObject{{QStringLiteral("calendario"), m_settings.collection().toString()},
                                {QStringLiteral("oggetti"), sent}})
                    .toJson());
    state.close();

    const PublishReport report = publish();
    QVERIFY2(report.complete(), qPrintable(report.stopText()));
    QCOMPARE(report.created, 2);
    QCOMPARE(report.moved, 2);
    QVERIFY(report.text().contains(QStringLiteral("Spostati al nuovo identificativo: 2")));
    QCOMPARE(m_server->storedNames(),
             QStringList({objectFile(1), objectFile(2), QStringLiteral("orbelia-scheda-3.ics")}));
    QCOMPARE(eventIn(m_server->stored(objectFile(2))).summary, QStringLiteral("Banca"));
    QCOMPARE(publish().sent(), 0);
}

QTEST_GUILESS_MAIN(TestCalDavPublish)
#include "tst_caldavpublish.moc"
