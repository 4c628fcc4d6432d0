#include "services/caldav/CalendarPublisher.h"
#include "services/caldav/CalendarPublishing.h"
#include "services/caldav/ConnectionCheck.h"
#include "services/caldav/PublishState.h"
#include "services/calendar/CalendarEvents.h"
#include "tests/services/caldav/FakePasswordStore.h"
#include "tests/services/caldav/MockDavServer.h"
#include "tests/services/caldav/PublishedNames.h"
#include "tests/support/ArchiveFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using Response = MockDavServer::Response;

namespace {

TScheda card(int day, const QString& reason)
{
    const QString date = QStringLiteral("%1/01/2027").arg(day, 2, 10, QLatin1Char('0'));
    return appointment(date, QStringLiteral("09:30"), QStringLiteral("3"), reason);
}

QByteArray archiveOf(const QList<std::optional<TScheda>>& cards)
{
    QByteArray bytes;
    for (const auto& c : cards)
        bytes += c ? c->encode() : QByteArray(TScheda::RecordSize, '\0');
    return bytes;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only a listing answers with a listing; anything else is the calendar's own answer.
MockDavServer::Script onListing(const Response& response)
{
    return [response](const MockDavServer::Request& request) -> std::optional<Response> {
        if (request.method == "PROPFIND")
            return response;
        return std::nullopt;
    };
}

} // namespace

// What a calendar server may do to the publishing, on a server of the test's own that does it:
// point elsewhere, cut its answers short, answer a byte at a time or without end, or speak
// plain HTTP on an https:// address. The publishing never follows it elsewhere, never plans
// from an answer it has not read whole, and never waits without end.
class TestCalDavFaults final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aRedirectOfTheCalendarIsToldAndNotFollowed_data();
    void aRedirectOfTheCalendarIsToldAndNotFollowed();
    void aRedirectOfAnObjectFailsThatObjectOnly_data();
    void aRedirectOfAnObjectFailsThatObjectOnly();
    void namesOutsideTheCalendarAreNeverSent_data();
    void namesOutsideTheCalendarAreNeverSent();
    void aListingNotReadToItsEndChangesNothing_data();
    void aListingNotReadToItsEndChangesNothing();
    void aServerThatTricklesIsGivenUp();
    void aListingPastTheCapIsNotRead_data();
    void aListingPastTheCapIsNotRead();
    void plainHttpOnAnHttpsAddressIsToldApart();
    void aStateOfAnotherFormSendsEveryCardOnce();
    void aRetryNeverRunsBesideARunAndCountsFromItsEnd();
    void theFirstRunToAnUnencryptedAddressWarnsOnce();

private:
    PublishReport publish(const CalDavClient::Limits& limits = {});
    CalendarPublisher::Files files() const
    {
        return {m_folder->archivePath(), m_folder->file(PublishState::fileName())};
    }
    QByteArray objectFile(qint64 number) const { return publishedName(files(), number).toUtf8(); }
    // Every request the calendar's server saw since `from` went to the calendar itself or one
    // of its members.
    void verifyAllInside(qsizetype from = 0) const;

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MockDavServer> m_server;
    std::unique_ptr<MockDavServer> m_elsewhere; // another host
    CalendarSettings m_settings;
};

void TestCalDavFaults::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_server = std::make_unique<MockDavServer>();
    m_elsewhere = std::make_unique<MockDavServer>(QHostAddress(QStringLiteral("127.0.0.2")));
    m_settings = CalendarSettings{m_server->calendar(), QStringLiteral("prova"), true};
}

void TestCalDavFaults::cleanup()
{
    QVERIFY2(m_elsewhere->requests.isEmpty(), "a request went to another host");
    m_elsewhere.reset();
    m_server.reset();
    m_folder.reset();
}

PublishReport TestCalDavFaults::publish(const CalDavClient::Limits& limits)
{
    CalendarPublisher publisher;
    publisher.setLimits(limits);
    QSignalSpy done(&publisher, &CalendarPublisher::finished);
    if (!publisher.start(m_settings, QStringLiteral("segreta"), files()))
        return {};
    if (done.isEmpty() && !done.wait(30000))
        qWarning("the run did not finish");
    return done.value(0).value(0).value<PublishReport>();
}

void TestCalDavFaults::verifyAllInside(qsizetype from) const
{
    const QByteArray own = MockDavServer::collectionPath();
    for (qsizetype i = from; i < m_server->requests.size(); ++i) {
        const MockDavServer::Request& request = m_server->requests[i];
        const QByteArray member = request.path.mid(own.size());
        const QByteArray what = request.method + ' ' + request.path;
        QVERIFY2(request.path.startsWith(own) && !member.contains('/') && !member.contains('%'),
                 what.constData());
    }
}

void TestCalDavFaults::aRedirectOfTheCalendarIsToldAndNotFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("otherHost");
    for (const int status : {301, 302, 307, 308}) {
        QTest::addRow("%d to another host", status) << status << true;
        QTest::addRow("%d to another path", status) << status << false;
    }
}

void TestCalDavFaults::aRedirectOfTheCalendarIsToldAndNotFollowed()
{
    QFETCH(int, status);
    QFETCH(bool, otherHost);

    m_folder->writeArchive({card(2, QStringLiteral("Dentista"))});
    const QUrl target = otherHost ? m_elsewhere->url() : m_server->url("/victim/calendar/");
    m_server->setScript(onListing(MockDavServer::redirect(status, target)));

    const PublishReport report = publish();
    QCOMPARE(report.problem, CalDavProblem::Redirected);
    QCOMPARE(report.stopText(),
             QStringLiteral(u"Il server indica un altro indirizzo: %1. Controllare l'indirizzo "
                            u"del calendario.")
                 .arg(target.toString()));
    // One question, answered by the redirect: nothing else asked or sent, anywhere.
    QCOMPARE(m_server->requests.size(), 1);
    QCOMPARE(m_server->requests[0].method, QByteArray("PROPFIND"));
    QCOMPARE(report.sent(), 0);
    QVERIFY(PublishState::load(m_settings.collection(), files().state).objects.isEmpty());

    // "Prova collegamento" says the same.
    ConnectionCheck check;
    QSignalSpy answered(&check, &ConnectionCheck::finished);
    check.start(m_settings, QStringLiteral("segreta"));
    QVERIFY(answered.wait(10000));
    QCOMPARE(answered[0][1].toString(), report.stopText());
}

void TestCalDavFaults::aRedirectOfAnObjectFailsThatObjectOnly_data()
{
    aRedirectOfTheCalendarIsToldAndNotFollowed_data();
}

void TestCalDavFaults::aRedirectOfAnObjectFailsThatObjectOnly()
{
    QFETCH(int, status);
    QFETCH(bool, otherHost);

    QList<std::optional<TScheda>> cards = {card(2, QStringLiteral("Dentista")),
                                           card(3, QStringLiteral("Banca"))};
    m_folder->writeArchiveBytes(archiveOf(cards));
    QVERIFY(publish().complete());
    const qsizetype before = m_server->requests.size();
    const QMap<QByteArray, QByteArray> stored = m_server->objects;

    // One card changed, one deleted, one new: a PUT over an object, a DELETE and a PUT of a new
    // one, each pointed elsewhere.
    cards[0]->fields[TScheda::Causale] = QStringLiteral("Dentista, seconda visita");
    cards[1] = std::nullopt;
    cards.append(card(4, QStringLiteral("Palestra")));
    m_folder->writeArchiveBytes(archiveOf(cards));
    m_server->setScript([&](const MockDavServer::Request& request) -> std::optional<Response> {
        if (request.method == "PROPFIND")
            return std::nullopt;
        const QByteArray name = request.path.mid(request.path.lastIndexOf('/') + 1);
        return MockDavServer::redirect(status, otherHost
                                                   ? m_elsewhere->url(request.path)
                                                   : m_server->url("/victim/calendar/" + name));
    });
    const PublishReport report = publish();
    QCOMPARE(report.failed, 3);
    QCOMPARE(report.sent(), 0);
    QVERIFY(!report.complete());
    QCOMPARE(m_server->requestsOf("PUT").size() - 2, 2); // two in the first run
    QCOMPARE(m_server->requestsOf("DELETE").size(), 1);
    QCOMPARE(m_server->requests.size() - before, 4);
    verifyAllInside();
    QCOMPARE(m_server->objects, stored);
    // What failed is tried again by the next run.
    const PublishState state = PublishState::load(m_settings.collection(), files().state);
    QCOMPARE(state.objects.keys().size(), 2);
    QVERIFY(state.pending);

    m_server->setScript({});
    const PublishReport again = publish();
    QVERIFY(again.complete());
    QCOMPARE(again.updated, 1);
    QCOMPARE(again.removed, 1);
    QCOMPARE(again.created, 1);
    QCOMPARE(m_server->objects.keys(), QList<QByteArray>({objectFile(1), objectFile(3)}));
}

void TestCalDavFaults::namesOutsideTheCalendarAreNeverSent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("a parent") << QStringLiteral("../victim/calendar/orbelia-scheda-3");
    QTest::addRow("a folder") << QStringLiteral("altro/orbelia-scheda-3");
    QTest::addRow("a dot dot") << QStringLiteral("..");
    QTest::addRow("an encoded slash") << QStringLiteral("..%2Fvictim");
    QTest::addRow("a back slash") << QStringLiteral("..\\victim");
    QTest::addRow("another host") << QStringLiteral("//127.0.0.2/x");
    QTest::addRow("a query") << QStringLiteral("a?b=c");
    QTest::addRow("empty") << QString();
}

void TestCalDavFaults::namesOutsideTheCalendarAreNeverSent()
{
    QFETCH(QString, name);

    CalDavClient client(m_settings.collection(), QStringLiteral("prova"),
                        QStringLiteral("segreta"));
    QVERIFY(client.objectUrl(name).isEmpty());
    std::vector<CalDavClient::Answer> answers;
    const auto keep = [&answers](const CalDavClient::Answer& answer) {
        answers.push_back(answer);
    };
    client.put(name, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", {}, keep);
    client.remove(name, {}, keep);
    QTRY_COMPARE(answers.size(), size_t(2));
    for (const CalDavClient::Answer& answer : answers)
        QCOMPARE(answer.problem, CalDavProblem::Refused);
    QVERIFY(m_server->requests.isEmpty());

    // Nor does a state file that names it send anything there.
    m_folder->writeArchive({card(2, QStringLiteral("Dentista"))});
    QFile state(files().state);
    QVERIFY(state.open(QIODevice::WriteOnly));
    state.write(QJsonDocument(
                    QJsonObject{{QStringLiteral("calendario"), m_settings.collection().toString()},
                                {QStringLiteral("daCompletare"), false},
                                {QStringLiteral("oggetti"),
                                 QJsonArray{QJsonObject{
                                     {QStringLiteral("uid"), name},
                                     {QStringLiteral("etag"), QStringLiteral("\"1\"")},
                                     {QStringLiteral("impronta"), QStringLiteral("abc")}}}}})
                    .toJson());
    state.close();
    m_server->objects.insert(name.toUtf8() + ".ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    QVERIFY(publish().complete());
    verifyAllInside();
    QCOMPARE(m_server->requestsOf("DELETE").size(), 0);
}

void TestCalDavFaults::aListingNotReadToItsEndChangesNothing_data()
{
    QTest::addColumn<int>("fault");
    enum { Cut, Unclosed, Malformed, Entities };
    QTest::addRow("cut mid-body") << int(Cut);
    QTest::addRow("multistatus never closed") << int(Unclosed);
    QTest::addRow("not well-formed") << int(Malformed);
    QTest::addRow("entity expansion refused") << int(Entities);
}

void TestCalDavFaults::aListingNotReadToItsEndChangesNothing()
{
    QFETCH(int, fault);

    QList<std::optional<TScheda>> cards = {card(2, QStringLiteral("Dentista")),
                                           card(3, QStringLiteral("Banca")),
                                           card(4, QStringLiteral("Palestra"))};
    m_folder->writeArchiveBytes(archiveOf(cards));
    QVERIFY(publish().complete());
    const QByteArray stateBefore = fileBytes(files().state);
    QVERIFY(stateBefore.contains("\"daCompletare\":false"));

    // The listing names the first object only, and does not read to its end.
    const QByteArray whole = m_server->listing();
    const qsizetype second = whole.indexOf("<d:response>", whole.indexOf(objectFile(1)));
    Response bad{207, {{"Content-Type", "application/xml"}}, {}, Response::Delivery::Whole, 0};
    switch (fault) {
    case 0:
        bad.body = whole.left(second + 20);
        bad.delivery = Response::Delivery::Cut;
        break;
    case 1:
        bad.body = whole.left(second);
        break;
    case 2:
        bad.body = whole.left(second) + "<d:response><d:href>x</d:response></d:multistatus>";
        break;
    case 3: {
        QByteArray entities = "<!ENTITY a0 \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
        for (int i = 1; i < 8; ++i)
            entities += "<!ENTITY a" + QByteArray::number(i) + " \"" +
                        QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        bad.body = whole.left(second) + "</d:multistatus>\n";
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        bad.body.replace(declaration,
                         QByteArray(declaration + "<!DOCTYPE d:multistatus [" + entities + "]>"));
        bad.body.replace("</d:href><d:propstat><d:prop><d:resourcetype><d:collection/>",
                         "&a7;</d:href><d:propstat><d:prop><d:resourcetype><d:collection/>");
        break;
    }
    }
    m_server->setScript(onListing(bad));
    // Meanwhile a card goes: its object must go at the next good run, and no other be re-made.
    cards[1] = std::nullopt;
    m_folder->writeArchiveBytes(archiveOf(cards));

    const qsizetype before = m_server->requests.size();
    const PublishReport report = publish();
    QCOMPARE(report.problem, CalDavProblem::BadListing);
    QCOMPARE(report.stopText(),
             QStringLiteral(u"L'elenco del calendario mandato dal server è incompleto o "
                            u"illeggibile: non è stato cambiato nulla. Le schede saranno "
                            u"pubblicate appena possibile."));
    QCOMPARE(m_server->requests.size() - before, 1);
    // What was sent is kept as it was; only the mark of a run not finished is set.
    QByteArray expected = stateBefore;
    expected.replace("\"daCompletare\":false", "\"daCompletare\":true");
    QCOMPARE(fileBytes(files().state), expected);

    m_server->setScript({});
    const PublishReport good = publish();
    QVERIFY(good.complete());
    QCOMPARE(good.removed, 1);
    QCOMPARE(good.sent(), 1);
    QCOMPARE(m_server->objects.keys(), QList<QByteArray>({objectFile(1), objectFile(3)}));
}

void TestCalDavFaults::aServerThatTricklesIsGivenUp()
{
    m_folder->writeArchive({card(2, QStringLiteral("Dentista"))});
    // Each byte comes well within the wait for the next one, the whole would take minutes.
    m_server->setScript(onListing({207, {}, m_server->listing(), Response::Delivery::Trickle, 50}));
    CalDavClient::Limits limits;
    limits.totalMs = 1500;
    const PublishReport report = publish(limits);
    QCOMPARE(report.problem, CalDavProblem::Unreachable);
    QCOMPARE(report.stopText(),
             QStringLiteral(u"Il server del calendario non risponde: controllare l'indirizzo e "
                            u"il collegamento alla rete. Le schede saranno pubblicate appena "
                            u"possibile."));
    QCOMPARE(report.sent(), 0);
}

void TestCalDavFaults::aListingPastTheCapIsNotRead_data()
{
    QTest::addColumn<bool>("declared");
    QTest::addRow("its length told beforehand") << true;
    QTest::addRow("no length, without end") << false;
}

void TestCalDavFaults::aListingPastTheCapIsNotRead()
{
    QFETCH(bool, declared);

    m_folder->writeArchive({card(2, QStringLiteral("Dentista"))});
    QVERIFY(publish().complete());
    const QByteArray stateBefore = fileBytes(files().state);
    CalDavClient::Limits limits;
    limits.listingBytes = 1024 * 1024;
    Response huge{207, {}, {}, Response::Delivery::Endless, 0};
    if (declared) {
        huge.body = m_server->listing() + QByteArray(2 * limits.listingBytes, ' ');
        huge.delivery = Response::Delivery::Whole;
    }
    m_server->setScript(onListing(huge));
    m_folder->writeArchive({card(2, QStringLiteral("Dentista")), card(3, QStringLiteral("Banca"))});

    const PublishReport report = publish(limits);
    QCOMPARE(report.problem, CalDavProblem::TooLarge);
    QCOMPARE(report.stopText(),
             QStringLiteral(u"L'elenco del calendario mandato dal server supera i 64 MB: la "
                            u"pubblicazione si è fermata senza cambiare nulla."));
    QCOMPARE(m_server->requestsOf("PUT").size(), 1); // the first run's
    QCOMPARE(PublishState::load(m_settings.collection(), files().state).objects,
             PublishState::fromBytes(m_settings.collection(), stateBefore).objects);
}

void TestCalDavFaults::plainHttpOnAnHttpsAddressIsToldApart()
{
    m_folder->writeArchive({card(2, QStringLiteral("Dentista"))});
    m_settings.address = m_server->url(MockDavServer::collectionPath(), QStringLiteral("https"));
    const QString text = QStringLiteral(u"A questo indirizzo il server non usa https: controllare "
                                        u"l'indirizzo del calendario e la porta. Non è stato "
                                        u"inviato nulla.");
    const PublishReport report = publish();
    QCOMPARE(report.problem, CalDavProblem::NoHttps);
    QCOMPARE(report.stopText(), text);
    QVERIFY(m_server->requests.isEmpty()); // no request in plain text, credentials or not

    ConnectionCheck check;
    QSignalSpy answered(&check, &ConnectionCheck::finished);
    check.start(m_settings, QStringLiteral("segreta"));
    QVERIFY(answered.wait(10000));
    QCOMPARE(answered[0][1].toString(), text);
}

void TestCalDavFaults::aStateOfAnotherFormSendsEveryCardOnce()
{
    m_folder->writeArchive({card(2, QStringLiteral("Dentista")), card(3, QStringLiteral("Banca")),
                            card(4, QStringLiteral("Palestra"))});
    QVERIFY(publish().complete());
    QCOMPARE(publish().sent(), 0);

    // Digests of the objects as rendered, as an earlier form of the program kept them.
    PublishState state = PublishState::load(m_settings.collection(), files().state);
    for (PublishState::Sent& sent : state.objects)
        sent.digest = QByteArray(64, 'a');
    QVERIFY(state.save(files().state));
    const PublishReport again = publish();
    QVERIFY(again.complete());
    QCOMPARE(again.updated, 3);
    QCOMPARE(again.sent(), 3);
    QCOMPARE(publish().sent(), 0);
}

void TestCalDavFaults::aRetryNeverRunsBesideARunAndCountsFromItsEnd()
{
    constexpr int RetryMs = 300;
    m_folder->writeArchive({card(2, QStringLiteral("Dentista"))});
    const QString settingsPath = m_folder->file(CalendarSettings::fileName());
    m_settings.save(settingsPath);
    FakePasswordStore keyring;
    keyring.available = false;
    CalendarPublishing publishing(keyring, files(), settingsPath);
    publishing.setRetryInterval(RetryMs);
    QSignalSpy finished(&publishing, &CalendarPublishing::finished);
    QSignalSpy listings(m_server.get(), &MockDavServer::received);

    // No password at start-up: a retry is due...
    publishing.startUp();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.last()[0].value<PublishReport>().stop, PublishReport::Stop::NoPassword);
    // ...but the run the user starts meanwhile takes its place, however long it lasts.
    publishing.setSessionPassword(QStringLiteral("segreta"));
    m_server->setScript(onListing({207, {}, m_server->listing(), Response::Delivery::Hold, 0}));
    publishing.publishNow();
    const auto listingsSeen = [this] {
        return m_server->requestsOf("PROPFIND").size();
    };
    QVERIFY(listings.wait(5000));
    QVERIFY(!listings.wait(4 * RetryMs));
    QCOMPARE(listingsSeen(), 1);
    publishing.archiveChanged(); // changes meanwhile: one run more, after this one
    publishing.archiveChanged();
    m_server->release();
    QVERIFY(finished.wait(5000));
    QVERIFY(finished.last()[0].value<PublishReport>().complete());
    QTRY_COMPARE(listingsSeen(), 2);
    m_server->release();
    QVERIFY(finished.wait(5000));
    // A run that finished leaves no retry behind.
    listings.clear();
    QVERIFY(!listings.wait(4 * RetryMs));
    QCOMPARE(listingsSeen(), 2);

    // One that did not is tried again, the interval counted from its end.
    m_server->setScript(onListing({503, {}, {}, Response::Delivery::Whole, 0}));
    publishing.publishNow();
    QVERIFY(finished.wait(5000));
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    QVERIFY(listings.wait(5000));
    QVERIFY(sinceEnd.elapsed() >= RetryMs - 20);
    QCOMPARE(listingsSeen(), 4);
}

void TestCalDavFaults::theFirstRunToAnUnencryptedAddressWarnsOnce()
{
    // A name of this machine that is not written as a loopback address: the password would go
    // in clear to whatever machine the name stands for.
    const QString host = QHostInfo::localHostName();
    const QList<QHostAddress> addresses = QHostInfo::fromName(host).addresses();
    if (!addresses.contains(QHostAddress(QStringLiteral("127.0.0.1"))))
        QSKIP("this machine's name does not stand for 127.0.0.1");
    m_settings.address.setHost(host);
    QVERIFY(m_settings.sendsPasswordInClear());
    m_folder->writeArchive({card(2, QStringLiteral("Dentista"))});
    const QString settingsPath = m_folder->file(CalendarSettings::fileName());
    m_settings.save(settingsPath);
    FakePasswordStore keyring;
    keyring.kept.insert(m_settings.account(), QStringLiteral("segreta"));

    CalendarPublishing publishing(keyring, files(), settingsPath);
    QSignalSpy warned(&publishing, &CalendarPublishing::passwordInClear);
    QSignalSpy finished(&publishing, &CalendarPublishing::finished);
    publishing.startUp();
    QVERIFY(finished.wait(10000));
    QCOMPARE(warned.size(), 1);
    publishing.publishNow();
    QVERIFY(finished.wait(10000));
    QCOMPARE(warned.size(), 1);
    QVERIFY(finished.last()[0].value<PublishReport>().complete());

    // Settings saved through the window: the window has told the user already.
    CalendarPublishing saved(keyring, files(), m_folder->file(QStringLiteral("altro.ini")));
    QSignalSpy savedWarned(&saved, &CalendarPublishing::passwordInClear);
    QSignalSpy savedFinished(&saved, &CalendarPublishing::finished);
    saved.setSettings(m_settings, QStringLiteral("segreta"));
    QVERIFY(savedFinished.wait(10000));
    QCOMPARE(savedWarned.size(), 0);
}

QTEST_GUILESS_MAIN(TestCalDavFaults)
#include "tst_caldavfaults.moc"
