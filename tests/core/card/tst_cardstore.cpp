#include "core/archive/FileCalls.h"
#include "core/card/CardStore.h"
#include "tests/support/ArchiveFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

Q_DECLARE_METATYPE(TScheda)
Q_DECLARE_METATYPE(CardStore::Outcome)

// The store every maker of cards goes through: adding, replacing and deleting with the check
// that the card on disk is still the one read, each in one locked write, and nothing written
// when the lock is held elsewhere or the disk refuses.
class TestCardStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addNumbersAfterTheLastCard();
    void addAllIsOneWrite();
    void appendPlannedMakesEachCardAsItIsWritten();
    void replace_data();
    void replace();
    void replaceAnywayWritesAGoneCardAgain();
    void remove_data();
    void remove();
    void neighbourAfterADeletion();
    void applyLeavesOutTheChangesWhoseCheckFails();
    void aCardWithoutARequiredFieldIsRefused_data();
    void aCardWithoutARequiredFieldIsRefused();
    void nothingWrittenWhileTheLockIsHeld_data();
    void nothingWrittenWhileTheLockIsHeld();
    void aWaitForTheLockEnds();
    void aFullDiskLeavesTheArchiveAsItWas();
};

namespace {

QList<TScheda> cards(int n)
{
    QList<TScheda> list;
    for (int i = 1; i <= n; ++i)
        list.append(appointment(
            QStringLiteral("%1/01/2027").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
            QStringLiteral("09:00"), QStringLiteral("1"), QStringLiteral("Causale %1").arg(i)));
    return list;
}

TScheda read(const TestFolder& folder, qint64 n)
{
    ArchiveFile archive(ArchiveFile::Access::Read, folder.archivePath());
    return archive.read(n);
}

// Another program's exclusive lock on the archive, for as long as it lives.
class HeldElsewhere final
{
public:
    explicit HeldElsewhere(const TestFolder& folder)
        : m_fd(FileCalls::open(QFile::encodeName(folder.archivePath()), FileCalls::Open::ReadWrite))
    {
        if (FileCalls::tryLock(m_fd, FileCalls::LockKind::Exclusive) != FileCalls::LockTry::Taken)
            qFatal("the lock could not be taken");
    }
    ~HeldElsewhere() { FileCalls::close(m_fd); }

private:
    int m_fd;
};

// What another copy does to card 3 after this one read it: "change", "delete", or "cut" the
// archive short.
void actElsewhere(const TestFolder& folder, const QString& elsewhere, const TScheda& asRead)
{
    CardStore otherCopy(folder.archivePath());
    TScheda other = asRead;
    other[TScheda::Note] = QStringLiteral("dell'altra copia");
    if (elsewhere == u"change")
        otherCopy.replace(3, other, asRead);
    else if (elsewhere == u"delete")
        otherCopy.remove(3, asRead);
    else if (elsewhere == u"cut")
        folder.writeArchive(cards(2));
}

// The reason of the failure, or nothing when the call went through.
template <class Call> std::optional<ArchiveAccessError::Reason> failureOf(Call&& call)
{
    try {
        call();
    } catch (const ArchiveAccessError& error) {
        return error.reason();
    }
    return std::nullopt;
}

} // namespace

void TestCardStore::initTestCase()
{
    // A write past the file size limit fails instead of ending the test.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestCardStore::addNumbersAfterTheLastCard()
{
    TestFolder folder;
    folder.writeArchive(cards(2));
    CardStore store(folder.archivePath());
    TScheda card = cards(3).last();
    card[TScheda::Importo] = QString();
    QCOMPARE(store.add(card), 3);
    // Stored as Salva stores it.
    QCOMPARE(read(folder, 3)[TScheda::Importo], QStringLiteral("0,00"));
    QCOMPARE(folder.archiveBytes().size(), 3 * TScheda::RecordSize);
    QVERIFY(!QFile::exists(folder.archivePath() + QStringLiteral(".journal")));
}

void TestCardStore::addAllIsOneWrite()
{
    TestFolder folder;
    folder.writeArchive(cards(1));
    CardStore store(folder.archivePath());
    const QList<TScheda> series = cards(500);
    QCOMPARE(store.addAll(std::vector<TScheda>(series.begin(), series.end())), 2);
    QCOMPARE(folder.archiveBytes().size(), 501 * TScheda::RecordSize);
    QCOMPARE(read(folder, 2), series[0]);
    QCOMPARE(read(folder, 501), series[499]);
    QCOMPARE(store.addAll({}), 0);
}

void TestCardStore::appendPlannedMakesEachCardAsItIsWritten()
{
    TestFolder folder;
    folder.writeArchive(cards(2));
    const QByteArray before = folder.archiveBytes();
    const QList<TScheda> made = cards(700); // more than a block of the journal
    const QString beside = folder.file(QStringLiteral("Accanto.json"));
    CardStore store(folder.archivePath());
    // What stops the making, at any card, or what goes along, leaves nothing of the write.
    for (const qint64 stopAt : {qint64(0), qint64(300), qint64(699), qint64(-1)}) {
        const auto stopped = [&] {
            return store.appendPlanned(
                [&] {
                    return CardStore::Appending{700, [&](qint64 i) {
                                                    if (i == stopAt)
                                                        throw std::runtime_error("stop");
                                                    return made[i];
                                                }};
                },
                [&](qint64) -> std::vector<ArchiveFile::Companion> {
                    if (stopAt < 0)
                        throw std::runtime_error("stop");
                    return {{beside, "accanto"}};
                });
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, stopped());
        QCOMPARE(folder.archiveBytes(), before);
        QVERIFY(!QFile::exists(beside));
        QVERIFY(!QFile::exists(folder.archivePath() + QStringLiteral(".journal")));
    }

    // Made in order, once each, normalised as every card is, with the file beside.
    QList<qint64> asked;
    qint64 firstSeen = 0;
    const qint64 first = store.appendPlanned(
        [&] {
            return CardStore::Appending{700, [&](qint64 i) {
                                            asked.append(i);
                                            TScheda card = made[i];
                                            card[TScheda::Importo] = QString();
                                            return card;
                                        }};
        },
        [&](qint64 at) -> std::vector<ArchiveFile::Companion> {
            firstSeen = at;
            return {{beside, "accanto"}};
        });
    QCOMPARE(first, 3);
    QCOMPARE(firstSeen, 3);
    QCOMPARE(asked.size(), 700);
    QVERIFY(std::is_sorted(asked.begin(), asked.end()) && asked.last() == 699);
    const QByteArray after = folder.archiveBytes();
    QCOMPARE(after.size(), 702 * TScheda::RecordSize);
    QCOMPARE(after.left(before.size()), before);
    TScheda expected = made[699];
    expected[TScheda::Importo] = QStringLiteral("0,00");
    QCOMPARE(read(folder, 702), expected);
    QFile file(beside);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("accanto"));

    // None to make: nothing written, nothing asked beside.
    QCOMPARE(store.appendPlanned([] { return CardStore::Appending{}; },
                                 [](qint64) -> std::vector<ArchiveFile::Companion> {
                                     throw std::runtime_error("not asked");
                                 }),
             0);
    QCOMPARE(folder.archiveBytes(), after);
}

void TestCardStore::replace_data()
{
    QTest::addColumn<QString>("elsewhere"); // what another copy did meanwhile
    QTest::addColumn<CardStore::Outcome>("outcome");
    QTest::addRow("untouched") << QString() << CardStore::Outcome::Done;
    QTest::addRow("changed elsewhere")
        << QStringLiteral("change") << CardStore::Outcome::ChangedElsewhere;
    QTest::addRow("deleted elsewhere") << QStringLiteral("delete") << CardStore::Outcome::Gone;
    QTest::addRow("archive cut short") << QStringLiteral("cut") << CardStore::Outcome::Gone;
}

void TestCardStore::replace()
{
    QFETCH(QString, elsewhere);
    QFETCH(CardStore::Outcome, outcome);
    TestFolder folder;
    folder.writeArchive(cards(3));
    CardStore store(folder.archivePath());
    const TScheda asRead = read(folder, 3);
    actElsewhere(folder, elsewhere, asRead);
    const QByteArray before = folder.archiveBytes();

    TScheda mine = asRead;
    mine[TScheda::Note] = QStringLiteral("di questa copia");
    QCOMPARE(store.replace(3, mine, asRead), outcome);
    if (outcome == CardStore::Outcome::Done)
        QCOMPARE(read(folder, 3), mine);
    else
        QCOMPARE(folder.archiveBytes(), before);
}

void TestCardStore::replaceAnywayWritesAGoneCardAgain()
{
    TestFolder folder;
    folder.writeArchive(cards(3));
    CardStore store(folder.archivePath());
    const TScheda card = read(folder, 2);
    store.remove(2, card);
    QCOMPARE(store.replaceAnyway(2, card), 2);
    QCOMPARE(read(folder, 2), card);
    folder.writeArchive(cards(1));
    QCOMPARE(store.replaceAnyway(3, card), 2); // the archive no longer reaches it
}

void TestCardStore::remove_data()
{
    replace_data();
}

void TestCardStore::remove()
{
    QFETCH(QString, elsewhere);
    QFETCH(CardStore::Outcome, outcome);
    TestFolder folder;
    folder.writeArchive(cards(3));
    CardStore store(folder.archivePath());
    const TScheda asRead = read(folder, 3);
    actElsewhere(folder, elsewhere, asRead);
    const QByteArray before = folder.archiveBytes();

    QCOMPARE(store.remove(3, asRead), outcome);
    if (outcome == CardStore::Outcome::Done) {
        QCOMPARE(read(folder, 3), TScheda());
        QCOMPARE(folder.archiveBytes().size(), before.size()); // the numbers stay
    } else {
        QCOMPARE(folder.archiveBytes(), before);
    }
}

void TestCardStore::neighbourAfterADeletion()
{
    TestFolder folder;
    folder.writeArchive(cards(4));
    CardStore store(folder.archivePath());
    store.removeAnyway(3);
    QCOMPARE(store.neighbourOf(2)->first, 4);
    QCOMPARE(store.neighbourOf(4)->first, 2);
    store.removeAnyway(1);
    store.removeAnyway(2);
    store.removeAnyway(4);
    QVERIFY(!store.neighbourOf(4));
}

void TestCardStore::applyLeavesOutTheChangesWhoseCheckFails()
{
    TestFolder folder;
    folder.writeArchive(cards(3));
    CardStore store(folder.archivePath());
    const TScheda first = read(folder, 1);
    TScheda stale = read(folder, 2);
    stale[TScheda::Note] = QStringLiteral("come non era");
    TScheda changed = first;
    changed[TScheda::Luogo] = QStringLiteral("Roma");
    using Kind = CardStore::Change::Kind;
    const std::vector<CardStore::Applied> applied =
        store.apply({{Kind::Replace, 1, changed, first},
                     {Kind::Remove, 2, TScheda(), stale},
                     {Kind::Add, 0, cards(9).last(), std::nullopt},
                     {Kind::Remove, 3, TScheda(), read(folder, 3)}});
    QCOMPARE(applied.size(), std::size_t(4));
    QCOMPARE(applied[0].outcome, CardStore::Outcome::Done);
    QCOMPARE(applied[1].outcome, CardStore::Outcome::ChangedElsewhere);
    QCOMPARE(applied[2].number, 4);
    QCOMPARE(applied[3].outcome, CardStore::Outcome::Done);
    QCOMPARE(read(folder, 1), changed);
    QCOMPARE(read(folder, 2)[TScheda::Causale], QStringLiteral("Causale 2"));
    QCOMPARE(read(folder, 3), TScheda());
    QCOMPARE(read(folder, 4), cards(9).last());
}

// Every call that writes a card refuses one the editor would refuse, naming the field and the
// card, and writes nothing of the call; a deletion writes the free slot all the same.
void TestCardStore::aCardWithoutARequiredFieldIsRefused_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("index"); // of the card refused among the call's
    QTest::addRow("add, no date") << QStringLiteral("add") << int(TScheda::Data) << 0;
    QTest::addRow("add all, the third without a type")
        << QStringLiteral("add all") << int(TScheda::Tipologia) << 2;
    QTest::addRow("replace, a notice of blanks")
        << QStringLiteral("replace") << int(TScheda::Avviso) << 0;
    QTest::addRow("replace anyway, no reason")
        << QStringLiteral("replace anyway") << int(TScheda::Causale) << 0;
    QTest::addRow("apply, a change after a deletion")
        << QStringLiteral("apply") << int(TScheda::Causale) << 1;
    QTest::addRow("append planned, the third of four without a reason")
        << QStringLiteral("append planned") << int(TScheda::Causale) << 2;
}

void TestCardStore::aCardWithoutARequiredFieldIsRefused()
{
    QFETCH(QString, call);
    QFETCH(int, field);
    QFETCH(int, index);
    TestFolder folder;
    folder.writeArchive(cards(3));
    const TScheda asRead = read(folder, 2);
    const QByteArray before = folder.archiveBytes();
    TScheda refused = cards(4).last();
    refused[TScheda::Field(field)] = QStringLiteral(" \t\x7F");
    const std::vector<TScheda> fine(3, cards(5).last());
    using Kind = CardStore::Change::Kind;
    CardStore store(folder.archivePath());
    std::optional<CardStore::Refused> caught;
    try {
        if (call == u"add") {
            store.add(refused);
        } else if (call == u"add all") {
            std::vector<TScheda> series = fine;
            series.insert(series.begin() + index, refused);
            store.addAll(series);
        } else if (call == u"replace") {
            store.replace(2, refused, asRead);
        } else if (call == u"replace anyway") {
            store.replaceAnyway(2, refused);
        } else if (call == u"apply") {
            store.apply({{Kind::Remove, 1, TScheda(), read(folder, 1)},
                         {Kind::Replace, 2, refused, asRead},
                         {Kind::Add, 0, fine.front(), std::nullopt}},
                        [&](const std::vector<CardStore::Applied>&) {
                            return std::vector<ArchiveFile::Companion>{
                                {folder.file(QStringLiteral("accanto")), "con le schede"}};
                        });
        } else {
            store.appendPlanned(
                [&] {
                    return CardStore::Appending{4, [&](qint64 i) {
                                                    return i == index ? refused : fine.front();
                                                }};
                },
                [&](qint64) {
                    return std::vector<ArchiveFile::Companion>{
                        {folder.file(QStringLiteral("accanto")), "con le schede"}};
                });
        }
    } catch (const CardStore::Refused& refusal) {
        caught.emplace(refusal);
    }
    QVERIFY(caught);
    QCOMPARE(int(caught->missing().field), field);
    QCOMPARE(caught->missing().warning, CardRules::firstMissing(refused)->warning);
    QCOMPARE(int(caught->index()), index);
    QCOMPARE(folder.archiveBytes(), before);
    QVERIFY(!QFile::exists(folder.archivePath() + QStringLiteral(".journal")));
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("accanto"))));

    // A deletion is no card to refuse.
    QCOMPARE(store.remove(2, asRead), CardStore::Outcome::Done);
    QCOMPARE(read(folder, 2), TScheda());
}

void TestCardStore::nothingWrittenWhileTheLockIsHeld_data()
{
    QTest::addColumn<int>("call");
    QTest::addRow("add") << 0;
    QTest::addRow("add all") << 1;
    QTest::addRow("replace") << 2;
    QTest::addRow("remove") << 3;
}

void TestCardStore::nothingWrittenWhileTheLockIsHeld()
{
    QFETCH(int, call);
    TestFolder folder;
    folder.writeArchive(cards(2));
    const TScheda asRead = read(folder, 2);
    const QByteArray before = folder.archiveBytes();
    HeldElsewhere held(folder);
    CardStore store(folder.archivePath(), ArchiveFile::Patience::TryOnce);
    const auto reason = failureOf([&] {
        switch (call) {
        case 0:
            store.add(cards(3).last());
            break;
        case 1:
            store.addAll({cards(3).last(), cards(4).last()});
            break;
        case 2:
            store.replace(2, cards(3).last(), asRead);
            break;
        default:
            store.remove(2, asRead);
        }
    });
    QCOMPARE(reason, std::optional(ArchiveAccessError::Reason::Held));
    QCOMPARE(folder.archiveBytes(), before);
}

void TestCardStore::aWaitForTheLockEnds()
{
    TestFolder folder;
    folder.writeArchive(cards(1));
    HeldElsewhere held(folder);
    CardStore store(folder.archivePath(), ArchiveFile::Patience::WaitBriefly);
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(failureOf([&] { store.add(cards(2).last()); }),
             std::optional(ArchiveAccessError::Reason::Held));
    QVERIFY(waited.elapsed() >= 2900);
    QCOMPARE(folder.archiveBytes().size(), TScheda::RecordSize);
}

void TestCardStore::aFullDiskLeavesTheArchiveAsItWas()
{
    TestFolder folder;
    folder.writeArchive(cards(1000));
    const QByteArray before = folder.archiveBytes();
    CardStore store(folder.archivePath());
    const QList<TScheda> series = cards(500);
    // Room for the journal of the 500 cards, not for the cards themselves in the archive.
    struct rlimit limit
    {
    };
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t saved = limit.rlim_cur;
    limit.rlim_cur = rlim_t(before.size() + 250 * TScheda::RecordSize);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto reason =
        failureOf([&] { store.addAll(std::vector<TScheda>(series.begin(), series.end())); });
    limit.rlim_cur = saved;
    ::setrlimit(RLIMIT_FSIZE, &limit);

    // Told as a full disk, not as an archive that cannot be reached.
    QCOMPARE(reason, std::optional(ArchiveAccessError::Reason::NoRoom));
    QCOMPARE(folder.archiveBytes(), before);
    QVERIFY(!QFile::exists(folder.archivePath() + QStringLiteral(".journal")));
    // And the archive opens as it was: no journal left to add the cards later.
    ArchiveFile archive(ArchiveFile::Access::ReadWrite, folder.archivePath());
    QCOMPARE(archive.count(), 1000);
}

QTEST_GUILESS_MAIN(TestCardStore)
#include "tst_cardstore.moc"
