#include "core/archive/DamagedCards.h"
#include "core/lists/CardLines.h"
#include "core/lists/ImminentNews.h"
#include "core/lists/Selections.h"
#include "tests/support/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>

namespace {

QByteArray archiveOf(int cards)
{
    QByteArray bytes;
    for (int i = 0; i < cards; ++i) {
        TScheda card = appointment(QStringLiteral("%1/06/2025").arg(1 + i % 28, 2, 10, QChar(u'0')),
                                   QStringLiteral("09:30"), QString::number(i % 31),
                                   QStringLiteral("Visita %1").arg(i), i % 3 == 0);
        bytes += card.encode();
    }
    return bytes;
}

// The lines and their cards' numbers, one text per line.
QStringList described(const CardLines& listed)
{
    QStringList all;
    for (qsizetype row = 0; row < listed.lines.size(); ++row)
        all.append(QString::number(listed.lines.card(row)) + u' ' + listed.lines.text(row));
    return all;
}

} // namespace

// Listing the cards a screen selects, in one reading or in stretches read at once.
class TestCardLines : public QObject
{
    Q_OBJECT

private slots:
    void stretchesListWhatOneReadingLists_data();
    void stretchesListWhatOneReadingLists();
    void unopenableArchiveListsNothing();
    void aReaderThatStopsEndsTheReadingWithinABlock();
    void theFirstReadingFindsTheDamagedCardsOnItsWay_data();
    void theFirstReadingFindsTheDamagedCardsOnItsWay();
};

void TestCardLines::stretchesListWhatOneReadingLists_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<QByteArray>("tail"); // a fragment a killed copy may leave
    QTest::addRow("empty archive") << 0 << QByteArray();
    QTest::addRow("one card, more stretches than cards") << 1 << QByteArray();
    QTest::addRow("seven cards and a fragment") << 7 << QByteArray(100, 'x');
    QTest::addRow("lines over several blocks") << 20011 << QByteArray();
}

void TestCardLines::stretchesListWhatOneReadingLists()
{
    QFETCH(int, cards);
    QFETCH(QByteArray, tail);
    TestFolder folder;
    folder.writeArchiveBytes(archiveOf(cards) + tail);
    const Selector notFulfilled(Selection::ToFulfil, QDate(2025, 6, 15));
    const CardLines once = listCardLines(notFulfilled, folder.archivePath());
    QCOMPARE(once.outcome, CardLines::Outcome::Complete);
    QCOMPARE(once.lines.size(), qsizetype(cards - (cards + 2) / 3));
    for (const int parts : {2, 3, 8}) {
        const CardLines inStretches = listCardLines(notFulfilled, folder.archivePath(), parts);
        QCOMPARE(inStretches.outcome, CardLines::Outcome::Complete);
        QCOMPARE(described(inStretches), described(once));
    }
}

void TestCardLines::unopenableArchiveListsNothing()
{
    TestFolder folder;
    QVERIFY(QDir().mkdir(folder.archivePath())); // a folder where the archive should be
    const Selector all(Selection::All, QDate(2025, 6, 15));
    for (const int parts : {1, 2}) {
        const CardLines listed = listCardLines(all, folder.archivePath(), parts);
        QCOMPARE(listed.outcome, CardLines::Outcome::NotOpened);
        QCOMPARE(listed.lines.size(), 0);
    }
}

// A window closed while its lines are read: the reading ends at the next block of 256 cards of
// each stretch, not at the end of the archive.
void TestCardLines::aReaderThatStopsEndsTheReadingWithinABlock()
{
    TestFolder folder;
    constexpr int Cards = 20011;
    folder.writeArchiveBytes(archiveOf(Cards));
    for (const int parts : {1, 4}) {
        std::atomic_bool stopped = false;
        std::atomic_int looked = 0;
        const auto belongs = [&](const RecordView&) {
            if (++looked == 300)
                stopped = true;
            return true;
        };
        const CardLines listed = listCardLines(belongs, folder.archivePath(), parts,
                                               ArchiveFile::Patience::WaitBriefly, stopped);
        QCOMPARE(listed.outcome, CardLines::Outcome::CutShort);
        QVERIFY2(looked <= 300 + parts * 256, qPrintable(QString::number(looked)));
    }
}

void TestCardLines::theFirstReadingFindsTheDamagedCardsOnItsWay_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("damagedEvery"); // 0: none
    QTest::addColumn<QByteArray>("tail");
    QTest::addRow("none damaged") << 3000 << 0 << QByteArray();
    QTest::addRow("some in every stretch, more than ten, and a fragment")
        << 20011 << 997 << QByteArray(7, 'x');
    QTest::addRow("every card damaged") << 5000 << 1 << QByteArray();
}

// The start's first reading, in stretches at once, lists what the start screen lists and finds
// the damaged cards that their own reading finds: the lowest ten numbers whatever stretch met
// them first.
void TestCardLines::theFirstReadingFindsTheDamagedCardsOnItsWay()
{
    QFETCH(int, cards);
    QFETCH(int, damagedEvery);
    QFETCH(QByteArray, tail);
    QByteArray bytes = archiveOf(cards);
    for (int i = 0; damagedEvery > 0 && i < cards; i += damagedEvery) {
        TScheda card =
            TScheda::decode(bytes.mid(qsizetype(i) * TScheda::RecordSize, TScheda::RecordSize));
        card[i % 2 ? TScheda::Data : TScheda::Avviso] = QStringLiteral("x");
        bytes.replace(qsizetype(i) * TScheda::RecordSize, TScheda::RecordSize, card.encode());
    }
    TestFolder folder;
    folder.writeArchiveBytes(bytes + tail);
    const QDate today(2025, 6, 15);
    const DamagedCards alone = DamagedCards::find(folder.archivePath());
    QCOMPARE(alone.count, damagedEvery > 0 ? (cards + damagedEvery - 1) / damagedEvery : 0);
    const CardLines imminent = ImminentNews::imminentLines(today, folder.archivePath());
    for (const int parts : {1, 4, 8}) {
        const ImminentNews::WithDamaged read =
            ImminentNews::imminentAndDamaged(today, folder.archivePath(), parts);
        QCOMPARE(described(read.imminent), described(imminent));
        QVERIFY(read.damaged);
        QCOMPARE(read.damaged->count, alone.count);
        QCOMPARE(read.damaged->first, alone.first);
        QCOMPARE(read.damaged->fragment, !tail.isEmpty());
    }

    QVERIFY(QFile::remove(folder.archivePath()));
    QVERIFY(QDir().mkdir(folder.archivePath())); // not read to its end: nothing known
    QVERIFY(!ImminentNews::imminentAndDamaged(today, folder.archivePath(), 4).damaged);
}

QTEST_APPLESS_MAIN(TestCardLines)
#include "tst_cardlines.moc"
