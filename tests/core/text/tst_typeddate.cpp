#include "core/text/TypedDate.h"

#include <QTest>

Q_DECLARE_METATYPE(TypedDate::Reading)

// The forms in which a date may be typed, and what each becomes.
class TestTypedDate : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void notADateNamesWhatWasTyped();
};

void TestTypedDate::read_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("dateForm");
    QTest::addColumn<QDate>("date"); // invalid: no such day

    const auto date = [](const char* name, const char* typed, QDate expected) {
        QTest::addRow("%s", name) << QString::fromLatin1(typed) << true << expected;
    };
    const auto noDay = [](const char* name, const char* typed) {
        QTest::addRow("%s", name) << QString::fromLatin1(typed) << true << QDate();
    };
    const auto notDate = [](const char* name, const char* typed) {
        QTest::addRow("%s", name) << QString::fromLatin1(typed) << false << QDate();
    };
    date("whole", "28/12/2026", QDate(2026, 12, 28));
    date("single digits, short year", "5/1/27", QDate(2027, 1, 5));
    date("single digits, long year", "5/1/2027", QDate(2027, 1, 5));
    date("eight digits", "28122026", QDate(2026, 12, 28));
    date("six digits", "281226", QDate(2026, 12, 28));
    date("day and month: this year", "3/4", QDate(2026, 4, 3));
    date("blanks around", "  28/12/2026 ", QDate(2026, 12, 28));
    date("leap day", "29/02/2028", QDate(2028, 2, 29));
    date("dots", "5.1.27", QDate(2027, 1, 5));
    date("dashes", "05-01-2027", QDate(2027, 1, 5));
    date("day and month with a dot", "3.4", QDate(2026, 4, 3));
    noDay("dots, no such day", "31.4.27");
    noDay("29 February of a common year", "29/02/2027");
    noDay("31 April", "31/04/2027");
    noDay("day zero", "00/01/2027");
    noDay("month 13", "12/13/2026");
    noDay("eight digits, no such day", "31022026");
    notDate("empty", "");
    notDate("letters", "domani");
    notDate("three slashes", "1/2/3/4");
    notDate("seven digits", "2812202");
    notDate("three-digit year", "28/12/202");
    notDate("three-digit day", "128/12/2026");
    notDate("empty day", "/12/2026");
    notDate("two kinds of separator", "5.1/27");
    notDate("a dash alone", "-");
}

void TestTypedDate::read()
{
    QFETCH(QString, typed);
    QFETCH(bool, dateForm);
    QFETCH(QDate, date);
    const auto result = TypedDate::read(typed, QDate(2026, 12, 25));
    QCOMPARE(result.has_value(), dateForm);
    if (!result)
        return;
    QCOMPARE(result->reading,
             date.isValid() ? TypedDate::Reading::Date : TypedDate::Reading::NoSuchDay);
    QCOMPARE(result->date, date);
}

void TestTypedDate::notADateNamesWhatWasTyped()
{
    QVERIFY(TypedDate::notADateText(u" 31/02/2027 ").contains(u"\u201C31/02/2027\u201D"));
}

QTEST_GUILESS_MAIN(TestTypedDate)
#include "tst_typeddate.moc"
