#include "core/text/TextFormats.h"

#include <QLocale>
#include <QTest>

// Dates and numbers read and write the same whatever the regional settings.
class TestTextFormats : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void dateTextIgnoresTheLocale();
    void parseDate_data();
    void parseDate();
    void numbers_data();
    void numbers();
    void parseNumber_data();
    void parseNumber();
    void wholeNumbers_data();
    void wholeNumbers();
};

void TestTextFormats::dateTextIgnoresTheLocale()
{
    QCOMPARE(TextFormats::dateText(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(TextFormats::dateText(QDate(999, 12, 31)), QStringLiteral("31/12/0999"));
}

void TestTextFormats::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addRow("dd/mm/yyyy") << QStringLiteral("05/03/2025") << QDate(2025, 3, 5);
    QTest::addRow("single digits") << QStringLiteral("5/3/2025") << QDate(2025, 3, 5);
    QTest::addRow("leap day") << QStringLiteral("29/02/2024") << QDate(2024, 2, 29);
    QTest::addRow("not a leap year") << QStringLiteral("29/02/2025") << QDate();
    QTest::addRow("month 13") << QStringLiteral("01/13/2025") << QDate();
    QTest::addRow("American order") << QStringLiteral("12/31/2025") << QDate();
    QTest::addRow("dashes") << QStringLiteral("05-03-2025") << QDate();
    QTest::addRow("two-digit year") << QStringLiteral("05/03/25") << QDate();
    QTest::addRow("empty") << QString() << QDate();
    QTest::addRow("blank inside") << QStringLiteral("05/ 3/2025") << QDate();
}

void TestTextFormats::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(TextFormats::parseDate(QStringView(text)).value_or(QDate()), date);
    const QByteArray bytes = text.toLatin1();
    QCOMPARE(TextFormats::parseDate(QByteArrayView(bytes)).value_or(QDate()), date);
}

void TestTextFormats::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("whole") << 12.0 << QStringLiteral("12");
    QTest::addRow("decimals") << 12.35 << QStringLiteral("12,35");
    QTest::addRow("no thousands separator") << 1234567.5 << QStringLiteral("1234567,5");
    QTest::addRow("fifteen nines") << 999999999999999.0 << QStringLiteral("999999999999999");
    QTest::addRow("zero") << 0.0 << QStringLiteral("0");
}

void TestTextFormats::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TextFormats::numberText(value), text);
}

void TestTextFormats::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::addRow("comma") << QStringLiteral("2,5") << true << 2.5;
    QTest::addRow("leading comma") << QStringLiteral(",5") << true << 0.5;
    QTest::addRow("trailing comma") << QStringLiteral("7,") << true << 7.0;
    QTest::addRow("two commas") << QStringLiteral("1,2,3") << false << 0.0;
    QTest::addRow("point is not a separator") << QStringLiteral("2.5") << false << 0.0;
    QTest::addRow("letters") << QStringLiteral("12a") << false << 0.0;
    QTest::addRow("comma alone") << QStringLiteral(",") << false << 0.0;
}

void TestTextFormats::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto parsed = TextFormats::parseNumber(text);
    QCOMPARE(parsed.has_value(), ok);
    if (ok)
        QCOMPARE(*parsed, value);
}

// The one digit reader and the notice's reader on it, on texts and on the archive's bytes alike.
void TestTextFormats::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("digits");
    QTest::addColumn<std::optional<int>>("whole");
    const std::optional<qint64> noDigits;
    const std::optional<int> noNumber;
    QTest::addRow("empty") << QString() << noDigits << noNumber;
    QTest::addRow("zero") << QStringLiteral("0") << std::optional<qint64>(0) << std::optional(0);
    QTest::addRow("leading zeros")
        << QStringLiteral("007") << std::optional<qint64>(7) << std::optional(7);
    QTest::addRow("plus") << QStringLiteral("+5") << noDigits << std::optional(5);
    QTest::addRow("minus") << QStringLiteral("-5") << noDigits << std::optional(-5);
    QTest::addRow("a sign alone") << QStringLiteral("-") << noDigits << noNumber;
    QTest::addRow("two signs") << QStringLiteral("--5") << noDigits << noNumber;
    QTest::addRow("a blank") << QStringLiteral(" 5") << noDigits << noNumber;
    QTest::addRow("another script's digit") << QStringLiteral(u"٥") << noDigits << noNumber;
    QTest::addRow("nine digits") << QStringLiteral("999999999") << std::optional<qint64>(999999999)
                                 << std::optional(999999999);
    QTest::addRow("ten digits: past the notice's reading")
        << QStringLiteral("1000000000") << std::optional<qint64>(1000000000) << noNumber;
    QTest::addRow("eighteen digits") << QStringLiteral("999999999999999999")
                                     << std::optional<qint64>(999999999999999999LL) << noNumber;
    QTest::addRow("nineteen digits: past 64 bits' reach")
        << QStringLiteral("9999999999999999999") << noDigits << noNumber;
}

void TestTextFormats::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, digits);
    QFETCH(std::optional<int>, whole);
    QCOMPARE(TextFormats::parseDigits(QStringView(text)), digits);
    QCOMPARE(TextFormats::parseWholeNumber(QStringView(text)), whole);
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(TextFormats::parseDigits(QByteArrayView(bytes)), digits);
    QCOMPARE(TextFormats::parseWholeNumber(QByteArrayView(bytes)), whole);
}

QTEST_APPLESS_MAIN(TestTextFormats)
#include "tst_textformats.moc"
