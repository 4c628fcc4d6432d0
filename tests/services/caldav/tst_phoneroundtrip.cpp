#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/card/CardStore.h"
#include "services/caldav/CalendarPublisher.h"
#include "services/caldav/PublishState.h"
#include "services/calendar/CardLinks.h"
#include "tests/services/caldav/RadicaleServer.h"
#include "tests/services/caldav/XandikosServer.h"
#include "tests/services/calendar/PhoneEvents.h"
#include "tests/support/ArchiveFixture.h"

#include <QMap>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A phone's events taken in both ways from a real server (Radicale, Xandikos), then each card
// field changed here in turn: on the server, each object differs from the phone's only in the
// properties of that field, property by property as libical reads them, and the next run finds
// nothing to take in or send.
class TestPhoneRoundTrip final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_folder = std::make_unique<TestFolder>(); }
    void cleanup()
    {
        m_radicale.reset();
        m_xandikos.reset();
        m_folder.reset();
    }

    void onlyWhatChangedHereChangesThere_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addRow("radicale") << QStringLiteral("radicale");
        QTest::addRow("xandikos") << QStringLiteral("xandikos");
    }
    void onlyWhatChangedHereChangesThere();

private:
    bool startServer(const QString& kind);
    QUrl object(const QString& file) const { return m_calendar.resolved(QUrl(file)); }
    QByteArray get(const QString& file) const
    {
        return RadicaleServer::request("GET", object(file)).body;
    }
    void put(const QString& file, const QByteArray& text) const
    {
        const int status =
            RadicaleServer::request("PUT", object(file), text, {{"Content-Type", "text/calendar"}})
                .status;
        QVERIFY2(status == 201 || status == 204, qPrintable(QString::number(status)));
    }
    PublishReport sync();

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<RadicaleServer> m_radicale;
    std::unique_ptr<XandikosServer> m_xandikos;
    QUrl m_calendar;
};

bool TestPhoneRoundTrip::startServer(const QString& kind)
{
    if (kind == u"radicale") {
        m_radicale = std::make_unique<RadicaleServer>();
        m_calendar = m_radicale->start() ? m_radicale->calendar() : QUrl();
    } else {
        m_xandikos = std::make_unique<XandikosServer>();
        m_calendar = m_xandikos->start() ? m_xandikos->calendar() : QUrl();
    }
    return m_calendar.isValid();
}

PublishReport TestPhoneRoundTrip::sync()
{
    const CalendarPublisher::Files files{m_folder->archivePath(),
                                         m_folder->file(PublishState::fileName())};
    CalendarSettings settings{m_calendar, RadicaleServer::user(), true,
                              CalendarSettings::Direction::Both};
    CalendarPublisher publisher;
    QSignalSpy done(&publisher, &CalendarPublisher::finished);
    if (!publisher.start(settings, RadicaleServer::password(), files, {}))
        return {};
    if (done.isEmpty() && !done.wait(60000))
        qWarning("the run did not finish");
    return done.value(0).value(0).value<PublishReport>();
}

void TestPhoneRoundTrip::onlyWhatChangedHereChangesThere()
{
    QFETCH(QString, server);
    QVERIFY2(startServer(server), "the server did not start (scripts/install-deps.sh installs it)");
    m_folder->writeArchive({});
    const QList<PhoneEvent> events = phoneEvents(Clock::today());
    QMap<QString, QByteArray> onPhone; // each object as the server gives it to the phone
    for (const PhoneEvent& event : events) {
        put(event.file, event.object);
        onPhone.insert(event.file, get(event.file));
    }

    // Nine events and a series of six: the emoji's card lost characters, the long text was cut.
    const PublishReport first = sync();
    QVERIFY2(first.complete(), qPrintable(first.text()));
    QCOMPARE(first.taken, 15);
    QCOMPARE(first.cut, 1);
    QCOMPARE(first.lost, 1);
    QVERIFY(first.text().contains(
        QStringLiteral(u"\nTagliati alla lunghezza del campo: 1\nCon caratteri che l'archivio "
                       u"non pu\u00F2 contenere: 1\nIn conflitto: 0\n")));

    const QString linksPath = m_folder->file(CardLinks::fileName());
    for (const FieldChange& change : fieldChanges()) {
        const std::optional<CardLinks> links = CardLinks::load(linksPath);
        QVERIFY(links);
        CardStore store(m_folder->archivePath());
        ArchiveFile reader(ArchiveFile::Access::Read, m_folder->archivePath());
        for (const PhoneEvent& event : events) {
            const std::optional<CardLinks::Link> link = links->find(event.key);
            QVERIFY(link);
            const TScheda asRead = reader.read(link->card);
            TScheda card = asRead;
            change.change(card);
            QCOMPARE(store.replace(link->card, card, asRead), CardStore::Outcome::Done);
        }
        reader.close();

        const PublishReport sent = sync();
        QVERIFY2(sent.complete(), qPrintable(change.name + u'\n' + sent.text()));
        QCOMPARE(sent.taken, 0);
        QCOMPARE(sent.sentBack, int(events.size()));
        for (const PhoneEvent& event : events) {
            const QStringList differences = ::differences(
                onPhone.value(event.file), get(event.file), change.properties, change.zones);
            QVERIFY2(differences.isEmpty(),
                     qPrintable(change.name + QStringLiteral(", ") + event.name + u'\n' +
                                differences.join(u'\n')));
        }
        // Each event reads back as its card.
        const PublishReport quiet = sync();
        QVERIFY2(quiet.taken + quiet.sent() + quiet.conflicts.size() == 0,
                 qPrintable(change.name + u'\n' + quiet.text()));

        // The phone puts its events back as they were: the cards follow them.
        for (const PhoneEvent& event : events)
            put(event.file, onPhone.value(event.file));
        const PublishReport back = sync();
        QVERIFY2(back.complete(), qPrintable(back.text()));
        QCOMPARE(back.taken, int(events.size()));
    }
}

QTEST_GUILESS_MAIN(TestPhoneRoundTrip)
#include "tst_phoneroundtrip.moc"
