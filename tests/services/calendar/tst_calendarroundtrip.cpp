#include "services/calendar/CalendarEvents.h"
#include "services/calendar/CalendarOccurrences.h"
#include "tests/services/caldav/RadicaleServer.h"
#include "tests/services/calendar/RoundTripCards.h"

#include <QTest>

Q_DECLARE_METATYPE(TScheda)

// A card survives a calendar server byte for byte: sent as its object, read back as the server
// hands it out and as it keeps it.
class TestCalendarRoundTrip final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), "radicale did not start (scripts/install-deps.sh installs it)");
        m_calendar = m_server.calendar();
    }

    void throughTheServer_data()
    {
        QTest::addColumn<TScheda>("card");
        for (const auto& [name, card] : roundTripCards())
            QTest::addRow("%s", qPrintable(name)) << card;
    }
    void throughTheServer()
    {
        QFETCH(TScheda, card);
        const QString uid = QStringLiteral("orbelia-0123456789ab-scheda-%1").arg(++m_sent);
        const QString name = uid + QStringLiteral(".ics");
        const QByteArray object =
            *CalendarEvents::object(uid, card, QDateTime::currentDateTimeUtc());
        QCOMPARE(RadicaleServer::request("PUT", m_calendar.resolved(QUrl(name)), object,
                                         {{"Content-Type", "text/calendar"}})
                     .status,
                 201);
        const RadicaleServer::Answer got =
            RadicaleServer::request("GET", m_calendar.resolved(QUrl(name)));
        QCOMPARE(got.status, 200);
        for (const QByteArray& text : {got.body, m_server.stored(name)}) {
            const CalendarOccurrences::Reading back =
                CalendarOccurrences::read(text, QDate(2026, 1, 1));
            QCOMPARE(back.occurrences.size(), 1);
            QCOMPARE(back.occurrences[0].key.uid, uid);
            QCOMPARE(back.occurrences[0].card.fields, card.fields);
            QCOMPARE(back.occurrences[0].card.encode(), card.encode());
        }
    }

private:
    RadicaleServer m_server;
    QUrl m_calendar;
    int m_sent = 0;
};

QTEST_GUILESS_MAIN(TestCalendarRoundTrip)
#include "tst_calendarroundtrip.moc"
