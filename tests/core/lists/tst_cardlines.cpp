#include "core/lists/CardLines.h"
#include "core/lists/Selections.h"
#include "tests/support/ArchiveFixture.h"

#include <QDir>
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

QTEST_APPLESS_MAIN(TestCardLines)
#include "tst_cardlines.moc"
