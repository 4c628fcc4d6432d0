#include "core/archive/ArchiveFile.h"
#include "core/lists/Selections.h"
#include "tests/support/ArchiveFixture.h"

#include <QTest>

Q_DECLARE_METATYPE(Selection)

// Which cards each selection takes, on a fixed today of 15/06/2025.
class TestSelections : public QObject
{
    Q_OBJECT

private slots:
    void selections_data();
    void selections();
    void damagedCardsDoNotStopTheScan();
};

namespace {
const QDate Today(2025, 6, 15);

TScheda card(const QString& date, const QString& notice, const QString& flag)
{
    return makeCard(
        {{TScheda::Data, date}, {TScheda::Avviso, notice}, {TScheda::Ottemperata, flag}});
}
} // namespace

void TestSelections::selections_data()
{
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<TScheda>("card");
    QTest::addColumn<QDate>("chosen");
    QTest::addColumn<bool>("belongs");

    const QString no = TScheda::notFulfilled();
    const QString yes = TScheda::fulfilled();
    const QDate none;
    const QDate chosen(2024, 3, 5);

    QTest::addRow("imminent: 10 days ahead, notice 10")
        << Selection::Imminent << card(QStringLiteral("25/06/2025"), QStringLiteral("10"), no)
        << none << true;
    QTest::addRow("imminent: 10 days ahead, notice 9")
        << Selection::Imminent << card(QStringLiteral("25/06/2025"), QStringLiteral("9"), no)
        << none << false;
    QTest::addRow("imminent: notice 0 on its own day")
        << Selection::Imminent << card(QStringLiteral("15/06/2025"), QStringLiteral("0"), no)
        << none << true;
    QTest::addRow("imminent: notice 0 the day before")
        << Selection::Imminent << card(QStringLiteral("16/06/2025"), QStringLiteral("0"), no)
        << none << false;
    QTest::addRow("imminent: a year ago, not fulfilled")
        << Selection::Imminent << card(QStringLiteral("15/06/2024"), QStringLiteral("0"), no)
        << none << true;
    QTest::addRow("imminent: fulfilled")
        << Selection::Imminent << card(QStringLiteral("15/06/2025"), QStringLiteral("5"), yes)
        << none << false;
    QTest::addRow("imminent: leading zeros in the notice")
        << Selection::Imminent << card(QStringLiteral("20/06/2025"), QStringLiteral("005"), no)
        << none << true;
    QTest::addRow("imminent: empty flag")
        << Selection::Imminent << card(QStringLiteral("15/06/2025"), QStringLiteral("0"), QString())
        << none << false;
    QTest::addRow("imminent: date not valid")
        << Selection::Imminent << card(QStringLiteral("31/02/2025"), QStringLiteral("0"), no)
        << none << false;
    QTest::addRow("imminent: notice not a number")
        << Selection::Imminent << card(QStringLiteral("15/06/2025"), QStringLiteral("x1"), no)
        << none << false;
    QTest::addRow("imminent: notice empty")
        << Selection::Imminent << card(QStringLiteral("15/06/2025"), QString(), no) << none
        << false;

    QTest::addRow("to fulfil: future")
        << Selection::ToFulfil << card(QStringLiteral("01/01/2030"), QStringLiteral("0"), no)
        << none << true;
    QTest::addRow("to fulfil: past")
        << Selection::ToFulfil << card(QStringLiteral("01/01/2020"), QStringLiteral("0"), no)
        << none << true;
    QTest::addRow("to fulfil: unreadable date")
        << Selection::ToFulfil << card(QStringLiteral("??"), QStringLiteral("0"), no) << none
        << true;
    QTest::addRow("to fulfil: fulfilled")
        << Selection::ToFulfil << card(QStringLiteral("01/01/2020"), QStringLiteral("0"), yes)
        << none << false;
    QTest::addRow("to fulfil: flag in other case")
        << Selection::ToFulfil
        << card(QStringLiteral("01/01/2020"), QStringLiteral("0"), QStringLiteral("no")) << none
        << false;

    QTest::addRow("expired: yesterday")
        << Selection::Expired << card(QStringLiteral("14/06/2025"), QStringLiteral("0"), no) << none
        << true;
    QTest::addRow("expired: today is not")
        << Selection::Expired << card(QStringLiteral("15/06/2025"), QStringLiteral("0"), no) << none
        << false;
    QTest::addRow("expired: yesterday but fulfilled")
        << Selection::Expired << card(QStringLiteral("14/06/2025"), QStringLiteral("0"), yes)
        << none << false;

    QTest::addRow("fulfilled") << Selection::Fulfilled
                               << card(QStringLiteral("14/06/2025"), QStringLiteral("0"), yes)
                               << none << true;
    QTest::addRow("fulfilled: No")
        << Selection::Fulfilled << card(QStringLiteral("14/06/2025"), QStringLiteral("0"), no)
        << none << false;
    QTest::addRow("fulfilled: without accent")
        << Selection::Fulfilled
        << card(QStringLiteral("14/06/2025"), QStringLiteral("0"), QStringLiteral("Si")) << none
        << false;

    QTest::addRow("day: same day")
        << Selection::Day << card(QStringLiteral("05/03/2024"), QStringLiteral("0"), yes) << chosen
        << true;
    QTest::addRow("day: other day")
        << Selection::Day << card(QStringLiteral("06/03/2024"), QStringLiteral("0"), no) << chosen
        << false;
    QTest::addRow("day: single digits never match")
        << Selection::Day << card(QStringLiteral("5/3/2024"), QStringLiteral("0"), no) << chosen
        << false;
    QTest::addRow("month: first of the month")
        << Selection::Month << card(QStringLiteral("01/03/2024"), QStringLiteral("0"), no) << chosen
        << true;
    QTest::addRow("month: last of the month")
        << Selection::Month << card(QStringLiteral("31/03/2024"), QStringLiteral("x"), yes)
        << chosen << true;
    QTest::addRow("month: a year earlier")
        << Selection::Month << card(QStringLiteral("05/03/2023"), QStringLiteral("0"), no) << chosen
        << false;
    QTest::addRow("month: short date")
        << Selection::Month << card(QStringLiteral("05/03"), QStringLiteral("0"), no) << chosen
        << false;
}

void TestSelections::selections()
{
    QFETCH(Selection, selection);
    QFETCH(TScheda, card);
    QFETCH(QDate, chosen);
    QFETCH(bool, belongs);

    const Selector selector(selection, Today, chosen);
    QCOMPARE(selector(card), belongs);
    const QByteArray record = card.encode();
    QCOMPARE(selector(RecordView(record)), belongs);
}

// A card whose date or notice does not read takes part in no date selection, and every card
// after it is still looked at.
void TestSelections::damagedCardsDoNotStopTheScan()
{
    TestFolder folder;
    const QString no = TScheda::notFulfilled();
    folder.writeArchive(
        {card(QStringLiteral("01/06/2025"), QStringLiteral("0"), no),
         card(QStringLiteral("not a date"), QStringLiteral("0"), no),
         card(QStringLiteral("01/06/2025"), QStringLiteral("?"), TScheda::fulfilled()),
         card(QStringLiteral("02/06/2025"), QStringLiteral("0"), no)});
    const Selector imminent(Selection::Imminent, Today);
    QList<qint64> found;
    ArchiveFile archive(ArchiveFile::Access::Read);
    archive.scan([&](qint64 n, const RecordView& record) {
        if (imminent(record))
            found << n;
    });
    QCOMPARE(found, QList<qint64>({1, 4}));
}

QTEST_APPLESS_MAIN(TestSelections)
#include "tst_selections.moc"
