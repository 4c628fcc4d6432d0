#include "core/card/SeriesDates.h"
#include "core/text/TextFormats.h"

#include <QTest>

Q_DECLARE_METATYPE(SeriesDates::Interval)
Q_DECLARE_METATYPE(SeriesDates::Series)

using SeriesDates::Interval;

// The dates of a series: each counted from the first date, the last day of a shorter month
// taken where the day is missing, "Fino al" included, and what is refused.
class TestSeriesDates : public QObject
{
    Q_OBJECT

private slots:
    void byCount_data();
    void byCount();
    void monthsAlwaysCountFromTheFirstDate();
    void until_data();
    void until();
    void refusals_data();
    void refusals();
    void summary_data();
    void summary();
    void cardsAreTheFirstOnEachDateNotFulfilled();
};

namespace {

QDate day(const char* text)
{
    return *TextFormats::parseDate(QLatin1StringView(text));
}

QStringList texts(const QList<QDate>& dates)
{
    QStringList shown;
    for (QDate date : dates)
        shown << TextFormats::dateText(date);
    return shown;
}

QStringList list(std::initializer_list<const char*> dates)
{
    QStringList shown;
    for (const char* date : dates)
        shown << QString::fromLatin1(date);
    return shown;
}

} // namespace

void TestSeriesDates::byCount_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<Interval>("interval");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("dates");

    const auto row = [](const char* name, const char* first, Interval interval,
                        std::initializer_list<const char*> dates) {
        QTest::addRow("%s", name) << day(first) << interval << int(dates.size()) << list(dates);
    };
    row("day over a month's end", "28/02/2027", Interval::Day,
        {"01/03/2027", "02/03/2027", "03/03/2027"});
    row("day over a leap day", "28/02/2028", Interval::Day, {"29/02/2028", "01/03/2028"});
    row("day over a year's end", "30/12/2027", Interval::Day,
        {"31/12/2027", "01/01/2028", "02/01/2028"});
    row("week from the 29th", "29/01/2027", Interval::Week,
        {"05/02/2027", "12/02/2027", "19/02/2027", "26/02/2027", "05/03/2027"});
    row("week over a year's end", "28/12/2026", Interval::Week, {"04/01/2027", "11/01/2027"});
    row("two weeks from the 31st", "31/12/2026", Interval::TwoWeeks,
        {"14/01/2027", "28/01/2027", "11/02/2027"});
    row("two weeks from the 30th", "30/01/2028", Interval::TwoWeeks,
        {"13/02/2028", "27/02/2028", "12/03/2028"});
    row("month from the 28th", "28/01/2027", Interval::Month,
        {"28/02/2027", "28/03/2027", "28/04/2027"});
    row("month from the 29th", "29/01/2027", Interval::Month,
        {"28/02/2027", "29/03/2027", "29/04/2027"});
    row("month from the 30th", "30/01/2027", Interval::Month,
        {"28/02/2027", "30/03/2027", "30/04/2027"});
    row("month from the 31st", "31/01/2027", Interval::Month,
        {"28/02/2027", "31/03/2027", "30/04/2027"});
    row("month from the 31st in a leap year", "31/01/2028", Interval::Month,
        {"29/02/2028", "31/03/2028", "30/04/2028"});
    row("month over a year's end", "31/10/2027", Interval::Month,
        {"30/11/2027", "31/12/2027", "31/01/2028", "29/02/2028"});
    row("three months from the 30th", "30/11/2026", Interval::ThreeMonths,
        {"28/02/2027", "30/05/2027", "30/08/2027", "30/11/2027"});
    row("three months from the 31st", "31/05/2027", Interval::ThreeMonths,
        {"31/08/2027", "30/11/2027", "29/02/2028", "31/05/2028"});
    row("six months from the 29th", "29/08/2026", Interval::SixMonths,
        {"28/02/2027", "29/08/2027", "29/02/2028"});
    row("six months from the 31st", "31/08/2027", Interval::SixMonths,
        {"29/02/2028", "31/08/2028", "28/02/2029"});
    row("year from 29 February", "29/02/2028", Interval::Year,
        {"28/02/2029", "28/02/2030", "28/02/2031", "29/02/2032"});
    row("year from 28 February", "28/02/2027", Interval::Year, {"28/02/2028", "28/02/2029"});
    row("year from the 31st", "31/12/2027", Interval::Year, {"31/12/2028"});
}

void TestSeriesDates::byCount()
{
    QFETCH(QDate, first);
    QFETCH(Interval, interval);
    QFETCH(int, count);
    QFETCH(QStringList, dates);

    const SeriesDates::Series series = SeriesDates::byCount(first, interval, count);
    QCOMPARE(series.refusal, QString());
    QCOMPARE(texts(series.dates), dates);
}

// Every day from the 28th to the 31st of every month of two years, each month interval, two
// years of repetitions: the day of the first date where the month has it, else its last day.
void TestSeriesDates::monthsAlwaysCountFromTheFirstDate()
{
    const std::pair<Interval, int> intervals[] = {{Interval::Month, 1},
                                                  {Interval::ThreeMonths, 3},
                                                  {Interval::SixMonths, 6},
                                                  {Interval::Year, 12}};
    for (QDate first(2027, 1, 28); first < QDate(2029, 1, 1); first = first.addDays(1)) {
        if (first.day() < 28)
            continue;
        for (const auto& [interval, months] : intervals) {
            const int count = 24 / months;
            const QList<QDate> dates = SeriesDates::byCount(first, interval, count).dates;
            QCOMPARE(dates.size(), count);
            for (int k = 1; k <= count; ++k) {
                const int index = first.month() - 1 + k * months;
                const QDate month(first.year() + index / 12, index % 12 + 1, 1);
                const QDate expected(month.year(), month.month(),
                                     qMin(first.day(), month.daysInMonth()));
                QVERIFY2(dates.at(k - 1) == expected,
                         qPrintable(TextFormats::dateText(first) + u" + " +
                                    QString::number(k * months) + u" mesi: " +
                                    TextFormats::dateText(dates.at(k - 1))));
            }
        }
    }
}

void TestSeriesDates::until_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<Interval>("interval");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("dates");

    QTest::addRow("the last day included")
        << day("31/01/2027") << Interval::Month << day("30/04/2027")
        << list({"28/02/2027", "31/03/2027", "30/04/2027"});
    QTest::addRow("the day before a repetition")
        << day("31/01/2027") << Interval::Month << day("29/04/2027")
        << list({"28/02/2027", "31/03/2027"});
    QTest::addRow("exactly the first repetition")
        << day("31/01/2027") << Interval::Month << day("28/02/2027") << list({"28/02/2027"});
    QTest::addRow("weeks over a year's end")
        << day("24/12/2027") << Interval::Week << day("14/01/2028")
        << list({"31/12/2027", "07/01/2028", "14/01/2028"});
    QTest::addRow("years from 29 February")
        << day("29/02/2028") << Interval::Year << day("29/02/2032")
        << list({"28/02/2029", "28/02/2030", "28/02/2031", "29/02/2032"});
    QStringList days;
    for (int k = 1; k <= 500; ++k)
        days << TextFormats::dateText(QDate(2027, 1, 1).addDays(k));
    QTest::addRow("500 days, the most")
        << QDate(2027, 1, 1) << Interval::Day << QDate(2027, 1, 1).addDays(500) << days;
}

void TestSeriesDates::until()
{
    QFETCH(QDate, first);
    QFETCH(Interval, interval);
    QFETCH(QDate, last);
    QFETCH(QStringList, dates);

    const SeriesDates::Series series = SeriesDates::until(first, interval, last);
    QCOMPARE(series.refusal, QString());
    QCOMPARE(texts(series.dates), dates);
}

void TestSeriesDates::refusals_data()
{
    QTest::addColumn<SeriesDates::Series>("series");
    QTest::addColumn<QString>("refusal");

    const QDate first = day("31/01/2027");
    const QString beforeFirstRepetition = QStringLiteral(
        u"Nessun appuntamento da creare: la prima ripetizione cadrebbe il 28/02/2027, dopo la "
        u"data indicata in \u201CFino al\u201D.");
    QTest::addRow("until the day before the first repetition")
        << SeriesDates::until(first, Interval::Month, day("27/02/2027")) << beforeFirstRepetition;
    QTest::addRow("until the first date itself")
        << SeriesDates::until(first, Interval::Month, first) << beforeFirstRepetition;
    QTest::addRow("until a day before the first date")
        << SeriesDates::until(first, Interval::Month, day("01/01/2027")) << beforeFirstRepetition;
    QTest::addRow("until more than 500 repetitions")
        << SeriesDates::until(first, Interval::Day, first.addDays(501))
        << QStringLiteral(u"Fino al 15/06/2028 le ripetizioni sarebbero pi\u00F9 di 500, il "
                          u"massimo di una serie: indicare una data pi\u00F9 vicina o un "
                          u"intervallo pi\u00F9 lungo.");
    const QString count = QStringLiteral("Il numero di ripetizioni va da 1 a 500.");
    QTest::addRow("no repetition") << SeriesDates::byCount(first, Interval::Day, 0) << count;
    QTest::addRow("501 repetitions") << SeriesDates::byCount(first, Interval::Day, 501) << count;
    const QString tooFar = QStringLiteral(
        u"La serie andrebbe oltre il 31/12/9999, l'ultima data che l'archivio pu\u00F2 contenere: "
        u"indicare meno ripetizioni.");
    QTest::addRow("beyond the year 9999")
        << SeriesDates::byCount(day("31/12/9600"), Interval::Year, 400) << tooFar;
    QTest::addRow("no first date")
        << SeriesDates::byCount(QDate(), Interval::Month, 3)
        << QStringLiteral(u"La scheda corrente non ha una data valida da cui far partire la "
                          u"serie.");
}

void TestSeriesDates::refusals()
{
    QFETCH(SeriesDates::Series, series);
    QFETCH(QString, refusal);

    QCOMPARE(series.refusal, refusal);
    QVERIFY(series.dates.isEmpty());
}

void TestSeriesDates::summary_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<Interval>("interval");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("summary");

    QTest::addRow("a year of months")
        << day("31/12/2026") << Interval::Month << 12
        << QStringLiteral("12 appuntamenti, dal 31/01/2027 al 31/12/2027");
    QTest::addRow("one repetition") << day("31/01/2027") << Interval::Month << 1
                                    << QStringLiteral("1 appuntamento, il 28/02/2027");
    QTest::addRow("the most") << day("01/01/2027") << Interval::Day << 500
                              << QStringLiteral("500 appuntamenti, dal 02/01/2027 al 15/05/2028");
}

void TestSeriesDates::summary()
{
    QFETCH(QDate, first);
    QFETCH(Interval, interval);
    QFETCH(int, count);
    QFETCH(QString, summary);

    QCOMPARE(SeriesDates::summary(SeriesDates::byCount(first, interval, count).dates), summary);
}

void TestSeriesDates::cardsAreTheFirstOnEachDateNotFulfilled()
{
    TScheda first;
    for (int field = 0; field < TScheda::FieldCount; ++field)
        first.fields[field] = QStringLiteral("campo %1").arg(field);
    first[TScheda::Data] = QStringLiteral("31/01/2027");
    first[TScheda::Ottemperata] = TScheda::fulfilled();

    const std::vector<TScheda> cards =
        SeriesDates::cardsOf(first, {QDate(2027, 2, 28), QDate(2027, 3, 31)});
    QCOMPARE(cards.size(), std::size_t(2));
    for (const auto& [card, date] :
         {std::pair{cards[0], u"28/02/2027"_qs}, std::pair{cards[1], u"31/03/2027"_qs}}) {
        TScheda expected = first;
        expected[TScheda::Data] = date;
        expected[TScheda::Ottemperata] = TScheda::notFulfilled();
        QCOMPARE(card.fields, expected.fields);
    }
    QVERIFY(SeriesDates::cardsOf(first, {}).empty());
}

QTEST_APPLESS_MAIN(TestSeriesDates)
#include "tst_seriesdates.moc"
