#include "services/calendar/CardLinks.h"
#include "tests/support/ArchiveFixture.h"

#include <QFile>
#include <QTest>

// Which card came from which calendar appointment, kept across runs.
class TestCardLinks : public QObject
{
    Q_OBJECT

private slots:
    void keptAcrossRuns();
    void oneAppointmentToACard();
    void aDamagedFileIsNoLinks();
};

void TestCardLinks::keptAcrossRuns()
{
    TestFolder folder;
    CardLinks links = CardLinks::load();
    QVERIFY(links.all().isEmpty());
    const TScheda card = appointment(QStringLiteral("28/12/2026"), QStringLiteral("10:30"),
                                     QStringLiteral("1"), QStringLiteral("Dal telefono"));
    links.link({QStringLiteral("abc@telefono"), QString()}, {7, CardLinks::digestOf(card)});
    links.link({QStringLiteral("serie@telefono"), QStringLiteral("20270105T090000Z")}, {8, "x"});
    QVERIFY(links.save());

    const CardLinks again = CardLinks::load();
    QCOMPARE(again.all(), links.all());
    QCOMPARE(again.find({QStringLiteral("abc@telefono"), QString()})->card, 7);
    QCOMPARE(again.keyOf(8)->recurrenceId, QStringLiteral("20270105T090000Z"));
    QVERIFY(!again.find({QStringLiteral("serie@telefono"), QString()}));
}

void TestCardLinks::oneAppointmentToACard()
{
    CardLinks links;
    links.link({QStringLiteral("a"), QString()}, {3, "1"});
    links.link({QStringLiteral("b"), QString()}, {3, "2"}); // card 3 now comes from b
    QVERIFY(!links.find({QStringLiteral("a"), QString()}));
    QCOMPARE(links.keyOf(3)->uid, QStringLiteral("b"));
    links.unlink({QStringLiteral("b"), QString()});
    QVERIFY(!links.keyOf(3));
    QVERIFY(links.all().isEmpty());
}

void TestCardLinks::aDamagedFileIsNoLinks()
{
    TestFolder folder;
    QFile file(CardLinks::defaultPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"collegamenti\": [{\"uid\": \"x\", \"scheda\": -2}, 17, \"no\"");
    file.close();
    QVERIFY(CardLinks::load().all().isEmpty());
}

QTEST_GUILESS_MAIN(TestCardLinks)
#include "tst_cardlinks.moc"
