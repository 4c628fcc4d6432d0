#include "core/archive/ArchiveFile.h"
#include "core/archive/CardsInUse.h"
#include "core/export/ExportGridFiller.h"
#include "core/lists/CardLines.h"
#include "core/lists/SearchCriteria.h"
#include "core/lists/Selections.h"
#include "tests/support/ArchiveFixture.h"

#include <QTest>

// The slot of a deleted card (every byte zero) belongs to no list, search or grid, while every
// other card keeps its number.
class TestFreeSlots : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void inNoListSearchOrGrid();
    void pagingFindsTheCardsInUse_data();
    void pagingFindsTheCardsInUse();
    void freeOnTheRecordAsOnTheCard_data();
    void freeOnTheRecordAsOnTheCard();

private:
    std::unique_ptr<TestFolder> m_folder;
};

namespace {

const QDate Today(2025, 6, 15);

// Cards 1 to 600, every one in every selection but the fulfilled one; 2, 300 to 599 free (the
// last stretch of free slots is longer than a block read at once).
QList<TScheda> cardsWithFreeSlots()
{
    QList<TScheda> cards;
    for (int n = 1; n <= 600; ++n) {
        const bool free = n == 2 || (n >= 300 && n < 600);
        cards.append(free ? TScheda()
                          : appointment(QStringLiteral("15/06/2025"), QStringLiteral("10:00"),
                                        QStringLiteral("0"), QStringLiteral("Visita %1").arg(n)));
    }
    return cards;
}

QList<qint64> expectedNumbers()
{
    QList<qint64> numbers{1};
    for (qint64 n = 3; n < 300; ++n)
        numbers.append(n);
    numbers.append(600);
    return numbers;
}

template <class Test> QList<qint64> listed(const Test& test, const QString& path)
{
    const CardLines lines = listCardLines(test, path);
    QList<qint64> numbers;
    for (qsizetype row = 0; row < lines.lines.size(); ++row)
        numbers.append(lines.lines.card(row));
    return numbers;
}

} // namespace

void TestFreeSlots::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_folder->writeArchive(cardsWithFreeSlots());
}

void TestFreeSlots::inNoListSearchOrGrid()
{
    const QString path = m_folder->archivePath();
    for (Selection selection : {Selection::All, Selection::Imminent, Selection::ToFulfil,
                                Selection::Day, Selection::Month})
        QCOMPARE(listed(Selector(selection, Today, Today), path), expectedNumbers());
    QCOMPARE(listed(Selector(Selection::Fulfilled, Today), path), QList<qint64>());
    const SearchCriteria everything; // no criterion: every card
    QCOMPARE(listed([&](const RecordView& r) { return everything.matches(r); }, path),
             expectedNumbers());

    for (ExportScreen screen :
         {ExportScreen::Archive, ExportScreen::Imminent, ExportScreen::Day, ExportScreen::Month}) {
        const ExportRows rows =
            ExportGridFiller::fill(ExportProfile::of(screen), Today, Today, path);
        QCOMPARE(rows.size(), qint64(expectedNumbers().size()));
        if (screen == ExportScreen::Archive) { // the whole archive shows the cards' numbers
            QCOMPARE(rows.number(0), 1u);
            QCOMPARE(rows.number(1), 3u);
            QCOMPARE(rows.number(rows.size() - 1), 600u);
        }
    }
}

void TestFreeSlots::pagingFindsTheCardsInUse_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("found"); // 0: none
    QTest::addRow("first") << true << qint64(0) << qint64(1);
    QTest::addRow("over one free slot") << true << qint64(1) << qint64(3);
    QTest::addRow("over a long stretch") << true << qint64(299) << qint64(600);
    QTest::addRow("none after the last") << true << qint64(600) << qint64(0);
    QTest::addRow("last") << false << qint64(1000) << qint64(600);
    QTest::addRow("back over a long stretch") << false << qint64(600) << qint64(299);
    QTest::addRow("back over one free slot") << false << qint64(3) << qint64(1);
    QTest::addRow("none before the first") << false << qint64(1) << qint64(0);
}

void TestFreeSlots::pagingFindsTheCardsInUse()
{
    QFETCH(bool, forward);
    QFETCH(qint64, from);
    QFETCH(qint64, found);
    ArchiveFile archive(ArchiveFile::Access::Read, m_folder->archivePath());
    const std::optional<qint64> number =
        forward ? CardsInUse::firstAfter(archive, from) : CardsInUse::lastBefore(archive, from);
    QCOMPARE(number.value_or(0), found);
}

// A record is free exactly when the card it reads as is: every part of the program (lists,
// paging, the store's check, the calendar) tells the same slots apart.
void TestFreeSlots::freeOnTheRecordAsOnTheCard_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("free");
    const QByteArray zeros(TScheda::RecordSize, '\0');
    QTest::addRow("all zeros") << zeros << true;
    QByteArray remains(TScheda::RecordSize, 'x'); // spare bytes of other cards, every length 0
    for (const TScheda::Slot slot : TScheda::Layout)
        remains[slot.offset] = '\0';
    QTest::addRow("remains of other cards after lengths of 0") << remains << true;
    QByteArray blanks = zeros; // every field holds blanks and control bytes only
    for (const TScheda::Slot slot : TScheda::Layout) {
        blanks[slot.offset] = char(slot.capacity);
        for (qsizetype i = 1; i <= slot.capacity; ++i)
            blanks[slot.offset + i] = i % 2 ? ' ' : '\t';
    }
    QTest::addRow("blanks in every field") << blanks << true;
    QByteArray note = zeros;
    note[TScheda::Layout[TScheda::Note].offset] = 2;
    note[TScheda::Layout[TScheda::Note].offset + 2] = '.';
    QTest::addRow("one character in the notes") << note << false;
    QByteArray control = zeros; // DEL reads as a character, not as a blank
    control[TScheda::Layout[TScheda::Tel].offset] = 1;
    control[TScheda::Layout[TScheda::Tel].offset + 1] = '\x7F';
    QTest::addRow("a DEL in the telephone") << control << false;
}

void TestFreeSlots::freeOnTheRecordAsOnTheCard()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, free);
    QCOMPARE(RecordView(record).isFree(), free);
    QCOMPARE(RecordView::isFree(TScheda::decode(record)), free);

    const QList<TScheda> around = cardsWithFreeSlots().mid(0, 1);
    m_folder->writeArchiveBytes(around[0].encode() + record + around[0].encode());
    const QList<qint64> expected = free ? QList<qint64>{1, 3} : QList<qint64>{1, 2, 3};
    QCOMPARE(listed(Selector(Selection::All, Today), m_folder->archivePath()), expected);
    ArchiveFile archive(ArchiveFile::Access::Read, m_folder->archivePath());
    QCOMPARE(CardsInUse::firstAfter(archive, 1), std::optional<qint64>(free ? 3 : 2));
}

QTEST_APPLESS_MAIN(TestFreeSlots)
#include "tst_freeslots.moc"
