#include "core/text/AmountRule.h"

#include <QTest>

// The amount as the card editor stores it, decided on the double's exact value.
class TestAmountRule : public QObject
{
    Q_OBJECT

private slots:
    void normalised_data();
    void normalised();
};

void TestAmountRule::normalised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::addRow("whole number gains decimals") << QStringLiteral("12") << QStringLiteral("12,00");
    QTest::addRow("one decimal gains a zero") << QStringLiteral("12,5") << QStringLiteral("12,50");
    QTest::addRow("leading zeros go") << QStringLiteral("007") << QStringLiteral("7,00");
    QTest::addRow("exact half goes up") << QStringLiteral("0,125") << QStringLiteral("0,13");
    QTest::addRow("just above the half goes up")
        << QStringLiteral("12,345") << QStringLiteral("12,35");
    QTest::addRow("2,675 lies below the half") << QStringLiteral("2,675") << QStringLiteral("2,67");
    QTest::addRow("0,015 lies below the half") << QStringLiteral("0,015") << QStringLiteral("0,01");
    QTest::addRow("1,005 lies below the half") << QStringLiteral("1,005") << QStringLiteral("1,00");
    QTest::addRow("1,125 is exact and goes up")
        << QStringLiteral("1,125") << QStringLiteral("1,13");
    QTest::addRow("rounding carries into the units")
        << QStringLiteral("9,999") << QStringLiteral("10,00");
    QTest::addRow("two decimals kept") << QStringLiteral("125,50") << QStringLiteral("125,50");
    QTest::addRow("trailing zeros kept to two")
        << QStringLiteral("3,100") << QStringLiteral("3,10");
    QTest::addRow("comma first") << QStringLiteral(",5") << QStringLiteral("0,50");
    QTest::addRow("comma last") << QStringLiteral("5,") << QStringLiteral("5,00");
    QTest::addRow("zero") << QStringLiteral("0") << QStringLiteral("0,00");
    QTest::addRow("below half a cent") << QStringLiteral("0,004") << QStringLiteral("0,00");
    QTest::addRow("blanks at the ends") << QStringLiteral("  4,2 ") << QStringLiteral("4,20");
    QTest::addRow("fifteen nines")
        << QStringLiteral("999999999999999") << QStringLiteral("999999999999999,00");
    QTest::addRow("empty") << QString() << QStringLiteral("0,00");
    QTest::addRow("only blanks") << QStringLiteral("   ") << QStringLiteral("0,00");
    QTest::addRow("two commas") << QStringLiteral("1,2,3") << QStringLiteral("0,00");
    QTest::addRow("comma alone") << QStringLiteral(",") << QStringLiteral("0,00");
    QTest::addRow("decimal point") << QStringLiteral("12.50") << QStringLiteral("0,00");
    QTest::addRow("blank inside") << QStringLiteral("1 000") << QStringLiteral("0,00");
    QTest::addRow("minus sign") << QStringLiteral("-5") << QStringLiteral("0,00");
    QTest::addRow("letters") << QStringLiteral("abc") << QStringLiteral("0,00");
    QTest::addRow("too large for cents") << QString(400, u'9') << QStringLiteral("0,00");
}

void TestAmountRule::normalised()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(normalisedAmount(typed), stored);
}

QTEST_APPLESS_MAIN(TestAmountRule)
#include "tst_amountrule.moc"
