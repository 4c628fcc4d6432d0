#include "core/archive/ArchiveFile.h"
#include "core/archive/FileCalls.h"
#include "tests/support/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

Q_DECLARE_METATYPE(ArchiveFile::Step)

// The journal of the archive's writes: a batch of any size, and the files that change with its
// cards, reach the disk all together or not at all, wherever the writing copy stops; journals
// of the earlier forms left by a killed copy are still played.
class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aBatchAndItsCompanionsLandTogether();
    void stoppedAtEachStep_data();
    void stoppedAtEachStep();
    void olderJournalsArePlayed_data();
    void olderJournalsArePlayed();
    void aJournalThatIsNotWholeOrNotOursIsDropped_data();
    void aJournalThatIsNotWholeOrNotOursIsDropped();
    void aCompanionThatCannotBeWrittenWritesNothing_data();
    void aCompanionThatCannotBeWrittenWritesNothing();
};

namespace {

struct Stopped
{
};
ArchiveFile::Step stopAt = ArchiveFile::Step::JournalBegun;
// As a copy killed there: nothing after it runs, and the lock goes with the copy.
void stopThere(ArchiveFile::Step step)
{
    if (step == stopAt)
        throw Stopped();
}

QList<TScheda> numbered(int from, int to, const QString& what)
{
    QList<TScheda> cards;
    for (int n = from; n <= to; ++n)
        cards.append(appointment(QStringLiteral("%1/03/2027").arg(n % 28 + 1, 2, 10, QChar(u'0')),
                                 QStringLiteral("10:00"), QStringLiteral("1"),
                                 QStringLiteral("%1 %2").arg(what).arg(n)));
    return cards;
}

QByteArray recordsOf(const QList<TScheda>& cards)
{
    QByteArray bytes;
    for (const TScheda& card : cards)
        bytes += card.encode();
    return bytes;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A batch that replaces cards 2 and 3, appends 600 cards (more than a block of the journal)
// and replaces the file beside the archive with 700 KB.
ArchiveFile::Batch batchFor(const TestFolder& folder)
{
    ArchiveFile::Batch batch;
    const QList<TScheda> changed = numbered(2, 3, QStringLiteral("Cambiata"));
    batch.writes.push_back({2, changed[0]});
    batch.writes.push_back({3, changed[1]});
    qint64 number = 5;
    for (const TScheda& card : numbered(5, 604, QStringLiteral("Nuova")))
        batch.writes.push_back({number++, card});
    batch.companions.push_back(
        {folder.file(QStringLiteral("Accanto.json")), QByteArray(700 * 1024, 'n')});
    return batch;
}

QByteArray expectedAfter(const QByteArray& before)
{
    return before.left(TScheda::RecordSize) +
           recordsOf(numbered(2, 3, QStringLiteral("Cambiata"))) +
           before.mid(3 * TScheda::RecordSize) +
           recordsOf(numbered(5, 604, QStringLiteral("Nuova")));
}

void write(const TestFolder& folder, const ArchiveFile::Batch& batch)
{
    ArchiveFile archive(ArchiveFile::Access::ReadWrite, folder.archivePath());
    archive.writeBatch([&](const ArchiveFile::Locked&) { return batch; });
}

// What the folder holds but the archive and the file beside it.
QStringList othersIn(const TestFolder& folder)
{
    QStringList names =
        QDir(folder.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    names.removeAll(ArchiveFile::fileName());
    names.removeAll(QStringLiteral("Accanto.json"));
    return names;
}

void put(QByteArray& bytes, quint64 value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

quint64 fnv(const QByteArray& bytes)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

struct FileId
{
    quint64 device;
    quint64 inode;
};
FileId idOf(const QString& path)
{
    struct stat info
    {
    };
    ::stat(QFile::encodeName(path).constData(), &info);
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

void TestJournal::initTestCase()
{
    // A file past its size limit fails its write instead of ending the test.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestJournal::cleanup()
{
    ArchiveFile::setStepHookForTesting(nullptr);
}

void TestJournal::aBatchAndItsCompanionsLandTogether()
{
    TestFolder folder;
    folder.writeArchive(numbered(1, 4, QStringLiteral("Prima")));
    const QByteArray before = folder.archiveBytes();
    write(folder, batchFor(folder));
    QVERIFY(folder.archiveBytes() == expectedAfter(before));
    QVERIFY(contentsOf(folder.file(QStringLiteral("Accanto.json"))) == QByteArray(700 * 1024, 'n'));
    QCOMPARE(othersIn(folder), QStringList()); // no journal, nothing staged left behind

    // A batch of the companion alone touches no card.
    const QByteArray written = folder.archiveBytes();
    write(folder, {{}, {{folder.file(QStringLiteral("Accanto.json")), "solo"}}});
    QVERIFY(folder.archiveBytes() == written);
    QCOMPARE(contentsOf(folder.file(QStringLiteral("Accanto.json"))), QByteArray("solo"));
}

void TestJournal::stoppedAtEachStep_data()
{
    QTest::addColumn<ArchiveFile::Step>("step");
    QTest::addColumn<bool>("written"); // what the next opening finds: the whole batch or none
    using Step = ArchiveFile::Step;
    QTest::addRow("journal begun") << Step::JournalBegun << false;
    QTest::addRow("journal written") << Step::JournalWritten << true;
    QTest::addRow("companions staged") << Step::CompanionsStaged << true;
    QTest::addRow("cards appended") << Step::CardsAppended << true;
    QTest::addRow("cards replaced") << Step::CardsReplaced << true;
    QTest::addRow("companions placed") << Step::CompanionsPlaced << true;
}

void TestJournal::stoppedAtEachStep()
{
    QFETCH(ArchiveFile::Step, step);
    QFETCH(bool, written);
    TestFolder folder;
    folder.writeArchive(numbered(1, 4, QStringLiteral("Prima")));
    const QString beside = folder.file(QStringLiteral("Accanto.json"));
    {
        QFile file(beside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("com'era");
    }
    const QByteArray before = folder.archiveBytes();
    stopAt = step;
    ArchiveFile::setStepHookForTesting(stopThere);
    bool stopped = false;
    try {
        write(folder, batchFor(folder));
    } catch (const Stopped&) {
        stopped = true;
    }
    ArchiveFile::setStepHookForTesting(nullptr);
    QVERIFY(stopped);

    // The next opening, even one that only reads, finishes or forgets the write.
    QCOMPARE(ArchiveFile(ArchiveFile::Access::Read, folder.archivePath()).count(),
             written ? 604 : 4);
    QVERIFY(folder.archiveBytes() == (written ? expectedAfter(before) : before));
    QVERIFY(contentsOf(beside) == (written ? QByteArray(700 * 1024, 'n') : "com'era"));
    QCOMPARE(othersIn(folder), QStringList());
}

void TestJournal::olderJournalsArePlayed_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addRow("one record") << QByteArray("OrbJrnl1");
    QTest::addRow("a batch of records") << QByteArray("OrbJrnl2");
}

void TestJournal::olderJournalsArePlayed()
{
    QFETCH(QByteArray, mark);
    TestFolder folder;
    folder.writeArchive(numbered(1, 3, QStringLiteral("Prima")));
    const QByteArray before = folder.archiveBytes();
    const TScheda changed = numbered(2, 2, QStringLiteral("Dal giornale")).front();
    const FileId id = idOf(folder.archivePath());
    QByteArray journal = mark;
    put(journal, id.device);
    put(journal, id.inode);
    if (mark.endsWith('1')) {
        put(journal, quint64(TScheda::RecordSize)); // card 2
    } else {
        put(journal, quint64(before.size()));
        put(journal, 1);
        put(journal, quint64(TScheda::RecordSize));
    }
    journal += changed.encode();
    put(journal, fnv(journal));
    QFile file(folder.archivePath() + QStringLiteral(".journal"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(journal);
    file.close();

    QCOMPARE(ArchiveFile(ArchiveFile::Access::ReadWrite, folder.archivePath()).count(), 3);
    QVERIFY(folder.archiveBytes() == before.left(TScheda::RecordSize) + changed.encode() +
                                         before.mid(2 * TScheda::RecordSize));
    QCOMPARE(othersIn(folder), QStringList());
}

void TestJournal::aJournalThatIsNotWholeOrNotOursIsDropped_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addRow("cut short") << QStringLiteral("cut");
    QTest::addRow("one byte changed") << QStringLiteral("flip");
    QTest::addRow("of another archive") << QStringLiteral("other");
    QTest::addRow("naming the archive as its companion") << QStringLiteral("archive");
}

void TestJournal::aJournalThatIsNotWholeOrNotOursIsDropped()
{
    QFETCH(QString, damage);
    TestFolder folder;
    folder.writeArchive(numbered(1, 4, QStringLiteral("Prima")));
    const QByteArray before = folder.archiveBytes();
    // A whole journal of a batch, as a copy stopped after writing it leaves it.
    stopAt = ArchiveFile::Step::JournalWritten;
    ArchiveFile::setStepHookForTesting(stopThere);
    ArchiveFile::Batch batch = batchFor(folder);
    batch.writes.erase(batch.writes.begin() + 5, batch.writes.end());
    if (damage == u"archive")
        batch.companions = {{folder.file(QStringLiteral("Accanto.json")), "no archive"}};
    try {
        write(folder, batch);
    } catch (const Stopped&) {
    }
    ArchiveFile::setStepHookForTesting(nullptr);
    const QString path = folder.archivePath() + QStringLiteral(".journal");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray journal = file.readAll();
    file.close();
    if (damage == u"cut") {
        journal.chop(1);
    } else if (damage == u"flip") {
        journal[journal.size() / 2] = char(journal[journal.size() / 2] ^ 1);
    } else if (damage == u"other") {
        const quint64 inode = idOf(folder.archivePath()).inode + 1;
        std::memcpy(journal.data() + 16, &inode, 8);
    } else {
        // The companion's name made the archive's own, the checksum made again.
        const QByteArray name = "Accanto.json";
        const QByteArray own = ArchiveFile::fileName().toLocal8Bit();
        const qsizetype at = journal.lastIndexOf(name);
        quint64 length = quint64(own.size());
        std::memcpy(journal.data() + at - 16, &length, 8);
        journal.replace(at, name.size(), own);
        journal.chop(8);
        put(journal, fnv(journal));
    }
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(journal);
    file.close();

    QCOMPARE(ArchiveFile(ArchiveFile::Access::ReadWrite, folder.archivePath()).count(), 4);
    QVERIFY(folder.archiveBytes() == before);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("Accanto.json"))));
}

void TestJournal::aCompanionThatCannotBeWrittenWritesNothing_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<ArchiveAccessError::Reason>("reason");
    QTest::addRow("a folder in its place")
        << QStringLiteral("folder") << ArchiveAccessError::Reason::Access;
    QTest::addRow("no room for the cards once it is staged")
        << QStringLiteral("room") << ArchiveAccessError::Reason::NoRoom;
}

void TestJournal::aCompanionThatCannotBeWrittenWritesNothing()
{
    QFETCH(QString, obstacle);
    QFETCH(ArchiveAccessError::Reason, reason);
    TestFolder folder;
    const int cards = obstacle == u"folder" ? 4 : 2000;
    folder.writeArchive(numbered(1, cards, QStringLiteral("Prima")));
    const QByteArray before = folder.archiveBytes();
    ArchiveFile::Batch batch = batchFor(folder);
    struct rlimit limit
    {
    };
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t saved = limit.rlim_cur;
    if (obstacle == u"folder") {
        QVERIFY(QDir().mkdir(folder.file(QStringLiteral("Accanto.json"))));
    } else {
        // Files may grow to the archive's length and a little more: room for the journal and
        // the companion staged beside it, not for the archive's 600 new cards.
        batch.writes.clear();
        qint64 number = cards + 1;
        for (const TScheda& card : numbered(1, 600, QStringLiteral("Nuova")))
            batch.writes.push_back({number++, card});
        limit.rlim_cur = rlim_t(before.size() + 300 * TScheda::RecordSize);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::optional<ArchiveAccessError::Reason> failed;
    try {
        write(folder, batch);
    } catch (const ArchiveAccessError& error) {
        failed = error.reason();
    }
    limit.rlim_cur = saved;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    QCOMPARE(failed, std::optional(reason));
    QVERIFY(folder.archiveBytes() == before);
    ArchiveFile(ArchiveFile::Access::ReadWrite, folder.archivePath());
    QVERIFY(folder.archiveBytes() == before); // no journal left to play the batch later
    QCOMPARE(othersIn(folder), QStringList());
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
