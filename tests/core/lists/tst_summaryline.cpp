#include "core/lists/CardLineStore.h"
#include "core/lists/ListOrder.h"
#include "core/lists/SummaryLine.h"
#include "core/text/TextFormats.h"
#include "core/text/Windows1252.h"
#include "tests/support/ArchiveFixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>
#include <tuple>

namespace {

struct Dated
{
    const char* date;
    const char* time;
    const char* causale;
};

} // namespace

Q_DECLARE_METATYPE(Dated)

// The list line of a card and the order of sorted lists.
class TestSummaryLine : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void sameLineFromRecordAndCard();
    void fittingCutsAndFills_data();
    void fittingCutsAndFills();
    void order_data();
    void order();
    void calendarOrder_data();
    void calendarOrder();
    void calendarOrderOfALongList();
};

void TestSummaryLine::workedExample()
{
    const TScheda card = makeCard({{TScheda::Data, QStringLiteral("05/03/2025")},
                                   {TScheda::Ora, QStringLiteral("09:30")},
                                   {TScheda::Causale, QStringLiteral("Tagliando auto")},
                                   {TScheda::Contatto, QStringLiteral("Officina")}});
    const QString line = RigaRiepilogo(card);
    QCOMPARE(line.size(), 141);
    QCOMPARE(line.left(6), QStringLiteral("Data: "));
    QCOMPARE(line.mid(6, 10), QStringLiteral("05/03/2025"));
    QCOMPARE(line.mid(16, 7), QStringLiteral("  Ora: "));
    QCOMPARE(line.mid(23, 5), QStringLiteral("09:30"));
    QCOMPARE(line.mid(28, 11), QStringLiteral("  Causale: "));
    QCOMPARE(line.mid(39, 14), QStringLiteral("Tagliando auto"));
    QCOMPARE(line.mid(53, 40), QString(40, u' '));
    QCOMPARE(line.mid(93, 12), QStringLiteral("  Contatto: "));
    QCOMPARE(line.mid(105, 8), QStringLiteral("Officina"));
    QCOMPARE(line.mid(113, 22), QString(22, u' '));
    QCOMPARE(line.mid(135), QStringLiteral(" Cel. "));
}

void TestSummaryLine::sameLineFromRecordAndCard()
{
    const TScheda card = makeCard({{TScheda::Data, QStringLiteral("31/12/2026")},
                                   {TScheda::Ora, QStringLiteral("23:59")},
                                   {TScheda::Causale, QString(80, u'\u00E8')},
                                   {TScheda::Contatto, QStringLiteral(u"Caff\u00E8 \u20AC")},
                                   {TScheda::Cel, QStringLiteral("  333 1234567 ")}});
    const QByteArray record = card.encode();
    const QString fromRecord = RigaRiepilogo(RecordView(record));
    QCOMPARE(fromRecord, RigaRiepilogo(TScheda::decode(record)));
    QCOMPARE(fromRecord, RigaRiepilogo(card));
    QVERIFY(fromRecord.endsWith(QStringLiteral(" Cel. 333 1234567")));
}

void TestSummaryLine::fittingCutsAndFills_data()
{
    QTest::addColumn<QString>("causale");
    QTest::addColumn<QString>("contatto");
    QTest::addColumn<QString>("piece"); // positions 40 to 135

    QTest::addRow("60-character reason shows 54")
        << QString(54, u'a') + QStringLiteral("bcdefg") << QStringLiteral("X")
        << QString(54, u'a') + QStringLiteral("  Contatto: X") + QString(29, u' ');
    QTest::addRow("blanks around do not shift the columns")
        << QStringLiteral("   Visita  ") << QStringLiteral("\tUgo ")
        << QStringLiteral("Visita") + QString(48, u' ') + QStringLiteral("  Contatto: Ugo") +
               QString(27, u' ');
    QTest::addRow("35-character contact shows 30")
        << QStringLiteral("r") << QString(30, u'k') + QStringLiteral("lmnop")
        << QStringLiteral("r") + QString(53, u' ') + QStringLiteral("  Contatto: ") +
               QString(30, u'k');
}

void TestSummaryLine::fittingCutsAndFills()
{
    QFETCH(QString, causale);
    QFETCH(QString, contatto);
    QFETCH(QString, piece);
    const QString line =
        RigaRiepilogo(makeCard({{TScheda::Causale, causale}, {TScheda::Contatto, contatto}}));
    QCOMPARE(line.mid(39, 96), piece);
    QCOMPARE(line.size(), 141);
}

void TestSummaryLine::order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::addRow("equal") << QStringLiteral("abc") << QStringLiteral("abc") << 0;
    QTest::addRow("a-z folded to A-Z") << QStringLiteral("abc") << QStringLiteral("ABC") << 0;
    QTest::addRow("prefix first") << QStringLiteral("Data") << QStringLiteral("Data:") << -1;
    QTest::addRow("by character code") << QStringLiteral("B") << QStringLiteral("a") << 1;
    // Letters compare as capitals, so they come before '_' (0x5F).
    QTest::addRow("letters as capitals") << QStringLiteral("a") << QStringLiteral("_") << -1;
    QTest::addRow("accents are not folded")
        << QStringLiteral(u"\u00E8") << QStringLiteral(u"\u00C8") << 1;
}

void TestSummaryLine::order()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(compareListLines(Windows1252::encode(a), Windows1252::encode(b)), expected);
    QCOMPARE(compareListLines(Windows1252::encode(b), Windows1252::encode(a)), -expected);
}

namespace {

// The lines of the cards, numbered from 1 in the order given, sorted as the lists sort them.
CardLineStore sortedLines(const QList<Dated>& cards)
{
    CardLineStore store;
    for (int i = 0; i < cards.size(); ++i) {
        const TScheda card = makeCard({{TScheda::Data, QString::fromUtf8(cards[i].date)},
                                       {TScheda::Ora, QString::fromUtf8(cards[i].time)},
                                       {TScheda::Causale, QString::fromUtf8(cards[i].causale)}});
        store.append(i + 1, RecordView(card.encode()));
    }
    store.sortByListOrder();
    return store;
}

QList<qint64> cardsOf(const CardLineStore& store)
{
    QList<qint64> numbers;
    for (qsizetype row = 0; row < store.size(); ++row)
        numbers.append(store.card(row));
    return numbers;
}

} // namespace

// Each row: the cards in archive order and the card numbers in the order the list shows them.
void TestSummaryLine::calendarOrder_data()
{
    QTest::addColumn<QList<Dated>>("cards");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addRow("the 2nd of a later month after the 15th of an earlier one")
        << QList<Dated>{{"02/03/2025", "10:00", "marzo"}, {"15/01/2025", "10:00", "gennaio"}}
        << QList<qint64>{2, 1};
    QTest::addRow("a later year after every month of the earlier")
        << QList<Dated>{{"01/01/2027", "08:00", "a"}, {"31/12/2026", "23:59", "b"}}
        << QList<qint64>{2, 1};
    QTest::addRow("the same day by time") << QList<Dated>{{"05/03/2025", "15:30", "a"},
                                                          {"05/03/2025", "09:05", "b"},
                                                          {"05/03/2025", "09:00", "c"}}
                                          << QList<qint64>{3, 2, 1};
    QTest::addRow("a time of one digit is read as a time")
        << QList<Dated>{{"05/03/2025", "10:00", "a"}, {"05/03/2025", "9:30", "b"}}
        << QList<qint64>{2, 1};
    QTest::addRow("a time that does not read after the times of its day")
        << QList<Dated>{{"05/03/2025", ":", "a"},
                        {"05/03/2025", "23:59", "b"},
                        {"06/03/2025", "00:00", "c"}}
        << QList<qint64>{2, 1, 3};
    QTest::addRow("the same date and time by text, a-z as A-Z")
        << QList<Dated>{{"05/03/2025", "09:00", "visita"},
                        {"05/03/2025", "09:00", "Auto"},
                        {"05/03/2025", "09:00", "banca"}}
        << QList<qint64>{2, 3, 1};
    QTest::addRow("the same line by card number") << QList<Dated>{{"05/03/2025", "09:00", "Visita"},
                                                                  {"05/03/2025", "09:00", "visita"},
                                                                  {"05/03/2025", "09:00", "Visita"}}
                                                  << QList<qint64>{1, 2, 3};
    QTest::addRow("a date that does not read last, among them by text")
        << QList<Dated>{{"31/02/2025", "09:00", "b"},
                        {"", "09:00", "a"},
                        {"01/01/2099", "09:00", "c"},
                        {"5-3-2025", "09:00", "a"}}
        << QList<qint64>{3, 2, 1, 4};
    QTest::addRow("one-digit day and month as the same day")
        << QList<Dated>{{"05/03/2025", "10:00", "a"}, {"5/3/2025", "09:00", "b"}}
        << QList<qint64>{2, 1};
}

void TestSummaryLine::calendarOrder()
{
    QFETCH(QList<Dated>, cards);
    QFETCH(QList<qint64>, expected);
    QCOMPARE(cardsOf(sortedLines(cards)), expected);
}

// Long lists are dealt into buckets before each is sorted: many dates, times and texts, a few
// without a date, come out exactly as one comparison of date, time, text and number orders them.
void TestSummaryLine::calendarOrderOfALongList()
{
    QRandomGenerator random(1265);
    const char* const reasons[] = {"Visita", "visita", "Banca", "Auto", "Dentista"};
    QList<QByteArray> dates, times;
    QList<Dated> cards;
    for (int i = 0; i < 40000; ++i) {
        const QDate date = QDate(2020, 1, 1).addDays(random.bounded(3000));
        dates.append(i % 500 == 0 ? QByteArray("??") : TextFormats::dateText(date).toUtf8());
        times.append(QStringLiteral("%1:%2")
                         .arg(random.bounded(24), 2, 10, QLatin1Char('0'))
                         .arg(random.bounded(4) * 15, 2, 10, QLatin1Char('0'))
                         .toUtf8());
    }
    for (int i = 0; i < 40000; ++i)
        cards.append({dates[i].constData(), times[i].constData(), reasons[random.bounded(5)]});
    const CardLineStore store = sortedLines(cards);
    QCOMPARE(store.size(), 40000);
    const auto keyOf = [&](qsizetype row) {
        const Dated& card = cards[store.card(row) - 1];
        const auto date = TextFormats::parseDate(QByteArrayView(card.date));
        return std::tuple(date ? date->toJulianDay() : std::numeric_limits<qint64>::max(),
                          QByteArray(card.time));
    };
    for (qsizetype row = 1; row < store.size(); ++row) {
        const auto before = keyOf(row - 1);
        const auto after = keyOf(row);
        QVERIFY2(before <= after, qPrintable(store.text(row)));
        if (before == after) {
            const int byText = compareListLines(store.bytes(row - 1), store.bytes(row));
            QVERIFY(byText < 0 || (byText == 0 && store.card(row - 1) < store.card(row)));
        }
    }
    QVERIFY(store.text(store.size() - 1).startsWith(QStringLiteral("Data: ??")));
}

QTEST_APPLESS_MAIN(TestSummaryLine)
#include "tst_summaryline.moc"
