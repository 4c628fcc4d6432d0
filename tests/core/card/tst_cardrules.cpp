#include "core/card/CardRules.h"
#include "tests/support/ArchiveFixture.h"

#include <QTest>

Q_DECLARE_METATYPE(TScheda)

// What a card must hold and how it is stored, as every maker of cards applies it.
class TestCardRules : public QObject
{
    Q_OBJECT

private slots:
    void firstMissing_data();
    void firstMissing();
    void normalised_data();
    void normalised();
    void capacitiesAreTheArchives();
    void fitted_data();
    void fitted();
};

namespace {

TScheda complete()
{
    return appointment(QStringLiteral("28/12/2026"), QStringLiteral("10:30"), QStringLiteral("3"),
                       QStringLiteral("Controllo"));
}

} // namespace

void TestCardRules::firstMissing_data()
{
    QTest::addColumn<QList<int>>("emptied");
    QTest::addColumn<int>("missing"); // -1: none
    QTest::addRow("complete") << QList<int>{} << -1;
    QTest::addRow("date") << QList<int>{TScheda::Data} << int(TScheda::Data);
    QTest::addRow("notice") << QList<int>{TScheda::Avviso} << int(TScheda::Avviso);
    QTest::addRow("type") << QList<int>{TScheda::Tipologia} << int(TScheda::Tipologia);
    QTest::addRow("reason") << QList<int>{TScheda::Causale} << int(TScheda::Causale);
    QTest::addRow("date and reason: the date first")
        << QList<int>{TScheda::Causale, TScheda::Data} << int(TScheda::Data);
    QTest::addRow("type and reason: the type first")
        << QList<int>{TScheda::Causale, TScheda::Tipologia} << int(TScheda::Tipologia);
    QTest::addRow("details are not required") << QList<int>{TScheda::Dettagli} << -1;
}

void TestCardRules::firstMissing()
{
    QFETCH(QList<int>, emptied);
    QFETCH(int, missing);
    TScheda card = complete();
    for (int field : emptied)
        card[TScheda::Field(field)] = QStringLiteral(" \t ");
    const auto found = CardRules::firstMissing(card);
    QCOMPARE(found ? int(found->field) : -1, missing);
    if (found)
        QVERIFY(found->warning.startsWith(u"Attenzione: per salvare la scheda \u00E8 necessario"));
}

void TestCardRules::normalised_data()
{
    QTest::addColumn<TScheda>("card");
    QTest::addColumn<TScheda>("stored");

    TScheda stored = complete();
    QTest::addRow("as saved already") << complete() << stored;

    TScheda card = complete();
    card[TScheda::Importo] = QString();
    QTest::addRow("empty amount") << card << stored;

    card = complete();
    card[TScheda::Ora] = QStringLiteral("99:99");
    QTest::addRow("time composed from hour and minute") << card << stored;

    card = complete();
    card[TScheda::OreApp] = QString();
    stored = complete();
    stored[TScheda::OreApp] = QString();
    stored[TScheda::Ora] = QStringLiteral(":30");
    QTest::addRow("an empty hour stays empty") << card << stored;

    card = complete();
    card[TScheda::Ottemperata] = QStringLiteral("forse");
    QTest::addRow("a tick neither Si nor No is No") << card << complete();

    card = complete();
    card[TScheda::Causale] = QStringLiteral("  Controllo\tannuale\n");
    stored = complete();
    stored[TScheda::Causale] = QStringLiteral("Controllo annuale");
    QTest::addRow("control characters and blanks") << card << stored;

    card = complete();
    card[TScheda::Tipologia] = QString(60, u'x');
    stored = complete();
    stored[TScheda::Tipologia] = QString(50, u'x');
    QTest::addRow("cut to the field") << card << stored;
}

void TestCardRules::normalised()
{
    QFETCH(TScheda, card);
    QFETCH(TScheda, stored);
    QCOMPARE(CardRules::normalised(card), stored);
    QCOMPARE(CardRules::normalised(stored), stored);
}

void TestCardRules::capacitiesAreTheArchives()
{
    QCOMPARE(CardRules::capacity(TScheda::Data), 10);
    QCOMPARE(CardRules::capacity(TScheda::Avviso), 3);
    QCOMPARE(CardRules::capacity(TScheda::Causale), 250);
    QCOMPARE(CardRules::capacity(TScheda::Importo), 15);
}

void TestCardRules::fitted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fitted");
    QTest::addColumn<bool>("cut");
    QTest::addRow("short") << QStringLiteral("Visita") << QStringLiteral("Visita") << false;
    QTest::addRow("exactly full") << QString(50, u'a') << QString(50, u'a') << false;
    QTest::addRow("one more") << QString(51, u'a') << QString(50, u'a') << true;
    QTest::addRow("accents count once")
        << QString(50, u'\u00E8') << QString(50, u'\u00E8') << false;
    QTest::addRow("the cut trims")
        << QString(49, u'a') + QStringLiteral(" b") << QString(49, u'a') << true;
}

void TestCardRules::fitted()
{
    QFETCH(QString, text);
    QFETCH(QString, fitted);
    QFETCH(bool, cut);
    bool wasCut = !cut;
    QCOMPARE(CardRules::fitted(TScheda::Tipologia, text, &wasCut), fitted);
    QCOMPARE(wasCut, cut);
}

QTEST_GUILESS_MAIN(TestCardRules)
#include "tst_cardrules.moc"
