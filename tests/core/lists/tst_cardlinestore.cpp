#include "core/lists/CardLineStore.h"
#include "core/lists/ListOrder.h"
#include "core/lists/SummaryLine.h"
#include "tests/support/ArchiveFixture.h"

#include <QTest>

#include <algorithm>

namespace {

QByteArray recordOf(const QString& causale, const QString& contatto, const QString& cel = {})
{
    TScheda card = appointment(QStringLiteral("05/03/2025"), QStringLiteral("09:30"),
                               QStringLiteral("3"), causale);
    card[TScheda::Contatto] = contatto;
    card[TScheda::Cel] = cel;
    return card.encode();
}

} // namespace

// The lines of a list as the archive's bytes: the same texts as the summary lines, each with its
// card's number, in the order of every sorted list.
class TestCardLineStore : public QObject
{
    Q_OBJECT

private slots:
    void linesAreTheSummaryLines();
    void manyLinesOverSeveralBlocks();
    void sortedInTheOrderOfTheCharacters();
};

void TestCardLineStore::linesAreTheSummaryLines()
{
    const QList<QByteArray> records = {
        recordOf(QStringLiteral(u"Caff\u00E8 e \u20AC 20"), QStringLiteral("Rossi"),
                 QString(30, u'9')),
        recordOf(QString(), QString()),
        recordOf(QString(80, u'x'), QString(60, u'y'), QStringLiteral("  333 1234567 ")),
    };
    CardLineStore store;
    for (int i = 0; i < records.size(); ++i)
        store.append(10 + i, RecordView(records[i]));
    QCOMPARE(store.size(), 3);
    for (int i = 0; i < records.size(); ++i) {
        const QString expected = RigaRiepilogo(TScheda::decode(records[i]));
        QCOMPARE(store.text(i), expected);
        QCOMPARE(store.bytes(i).toByteArray(), Windows1252::encode(expected));
        QCOMPARE(store.card(i), qint64(10 + i));
    }
    QCOMPARE(store.texts().size(), 3);
}

void TestCardLineStore::manyLinesOverSeveralBlocks()
{
    CardLineStore store;
    for (int i = 0; i < 20000; ++i) // some 3.4 MB of lines
        store.append(i + 1, RecordView(recordOf(QString::number(i), QString(30, u'c'),
                                                QString::number(i % 1000))));
    QCOMPARE(store.size(), 20000);
    for (int i = 0; i < 20000; i += 997) {
        QCOMPARE(store.card(i), qint64(i + 1));
        QVERIFY(store.text(i).contains(QStringLiteral("Causale: %1 ").arg(i)));
        QVERIFY(store.text(i).endsWith(QStringLiteral(" Cel. %1").arg(i % 1000)));
    }
}

// Lines of the same date and time go by their characters, not bytes: U+00E0 (byte E0) comes
// before the euro sign (byte 80), and lower-case letters are taken as capitals.
void TestCardLineStore::sortedInTheOrderOfTheCharacters()
{
    const QStringList reasons = {QStringLiteral(u"\u20AC"), QStringLiteral(u"\u00E0"),
                                 QStringLiteral("b"),       QStringLiteral("A"),
                                 QStringLiteral("a"),       QStringLiteral("Z")};
    CardLineStore store;
    QStringList expected;
    for (int i = 0; i < reasons.size() * 50; ++i) {
        const QByteArray record = recordOf(reasons[i % reasons.size()], QString::number(i % 7));
        store.append(i + 1, RecordView(record));
        expected.append(RigaRiepilogo(RecordView(record)));
    }
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return compareListLines(Windows1252::encode(a), Windows1252::encode(b)) < 0;
    });
    store.sortByListOrder();
    QCOMPARE(store.texts(), expected);
    QVERIFY(store.text(0).contains(QStringLiteral("Causale: A ")));
    QVERIFY(store.text(store.size() - 1).contains(QStringLiteral(u"Causale: \u20AC ")));
    // "A" for "0" (card 22) and "a" for "0" (card 29) are the same line: archive order.
    QCOMPARE(store.card(0), qint64(22));
    QCOMPARE(store.card(1), qint64(29));
}

QTEST_APPLESS_MAIN(TestCardLineStore)
#include "tst_cardlinestore.moc"
