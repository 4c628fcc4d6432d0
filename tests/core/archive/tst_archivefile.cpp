#include "core/archive/ArchiveFile.h"
#include "tests/support/ArchiveFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

// The archive file's operations on real files.
class TestArchiveFile : public QObject
{
    Q_OBJECT

private slots:
    void missingFileIsCreatedEmpty();
    void trailingFragmentIsNotACard();
    void readSetsThePosition();
    void readOutsideTheArchiveFails();
    void updateRewritesOnlyItsRecord();
    void appendAfterTheLastCard();
    void directoryInPlaceOfTheFile();
    void readOnlyArchive();
    void twoProcessesAppendingLoseNothing();
    void fileCutShortWhileScanned();
};

void TestArchiveFile::missingFileIsCreatedEmpty()
{
    TestFolder folder;
    QVERIFY(!folder.archiveExists());
    ArchiveFile archive;
    QCOMPARE(archive.count(), 0);
    QVERIFY(folder.archiveExists());
    QCOMPARE(folder.archiveBytes().size(), 0);
}

void TestArchiveFile::trailingFragmentIsNotACard()
{
    TestFolder folder;
    QByteArray bytes = appointment(QStringLiteral("01/01/2025"), QStringLiteral("08:00"),
                                   QStringLiteral("1"), QStringLiteral("uno"))
                           .encode() +
                       appointment(QStringLiteral("02/01/2025"), QStringLiteral("08:00"),
                                   QStringLiteral("1"), QStringLiteral("due"))
                           .encode();
    bytes += QByteArray(100, 'f');
    folder.writeArchiveBytes(bytes);

    ArchiveFile archive;
    QCOMPARE(archive.count(), 2);
    QStringList seen;
    archive.scan([&](qint64 n, const RecordView& record) {
        seen << QStringLiteral("%1:%2").arg(n).arg(record.text(TScheda::Causale));
    });
    QCOMPARE(seen, QStringList({QStringLiteral("1:uno"), QStringLiteral("2:due")}));

    const TScheda third = appointment(QStringLiteral("03/01/2025"), QStringLiteral("08:00"),
                                      QStringLiteral("1"), QStringLiteral("tre"));
    QCOMPARE(archive.append(third), 3);
    archive.close();
    const QByteArray after = folder.archiveBytes();
    QCOMPARE(after.size(), 3 * 1265);
    QCOMPARE(after.left(2530), bytes.left(2530));
    QCOMPARE(after.mid(2530), third.encode());
}

void TestArchiveFile::readSetsThePosition()
{
    TestFolder folder;
    folder.writeArchive({appointment(QStringLiteral("01/01/2025"), QStringLiteral("08:00"),
                                     QStringLiteral("1"), QStringLiteral("uno")),
                         appointment(QStringLiteral("02/01/2025"), QStringLiteral("09:15"),
                                     QStringLiteral("2"), QStringLiteral("due"))});
    ArchiveFile archive;
    const TScheda card = archive.read(2);
    QCOMPARE(archive.position(), 2);
    QCOMPARE(card[TScheda::Causale], QStringLiteral("due"));
    QCOMPARE(card[TScheda::Ora], QStringLiteral("09:15"));
}

void TestArchiveFile::readOutsideTheArchiveFails()
{
    TestFolder folder;
    folder.writeArchive({appointment(QStringLiteral("01/01/2025"), QStringLiteral("08:00"),
                                     QStringLiteral("1"), QStringLiteral("uno"))});
    ArchiveFile archive;
    QVERIFY_THROWS_EXCEPTION(ArchiveAccessError, archive.read(0));
    QVERIFY_THROWS_EXCEPTION(ArchiveAccessError, archive.read(2));
    QVERIFY_THROWS_EXCEPTION(ArchiveAccessError, archive.update(2, TScheda()));
}

void TestArchiveFile::updateRewritesOnlyItsRecord()
{
    TestFolder folder;
    QList<TScheda> cards;
    for (int i = 1; i <= 7; ++i)
        cards << appointment(QStringLiteral("0%1/01/2025").arg(i), QStringLiteral("08:00"),
                             QStringLiteral("1"), QStringLiteral("card %1").arg(i));
    folder.writeArchive(cards);
    const QByteArray before = folder.archiveBytes();

    TScheda changed = cards[2];
    changed[TScheda::Causale] = QStringLiteral("changed");
    {
        ArchiveFile archive;
        archive.update(3, changed);
        QCOMPARE(archive.position(), 3);
    }
    const QByteArray after = folder.archiveBytes();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(2530), before.left(2530));
    QCOMPARE(after.mid(2530, 1265), changed.encode());
    QCOMPARE(after.mid(3795), before.mid(3795));
}

void TestArchiveFile::appendAfterTheLastCard()
{
    TestFolder folder;
    ArchiveFile archive;
    QCOMPARE(archive.append(makeCard({{TScheda::Causale, QStringLiteral("a")}})), 1);
    QCOMPARE(archive.append(makeCard({{TScheda::Causale, QStringLiteral("b")}})), 2);
    QCOMPARE(archive.position(), 2);
    QCOMPARE(archive.count(), 2);
}

void TestArchiveFile::directoryInPlaceOfTheFile()
{
    TestFolder folder;
    QVERIFY(QDir().mkdir(folder.archivePath()));
    QVERIFY_THROWS_EXCEPTION(ArchiveAccessError, ArchiveFile());
    QVERIFY_THROWS_EXCEPTION(ArchiveAccessError, ArchiveFile(ArchiveFile::Access::Read));
}

void TestArchiveFile::readOnlyArchive()
{
    if (::geteuid() == 0)
        QSKIP("permissions do not bind root");
    TestFolder folder;
    folder.writeArchive({makeCard({{TScheda::Causale, QStringLiteral("a")}})});
    QFile::setPermissions(folder.archivePath(), QFile::ReadOwner);
    QCOMPARE(ArchiveFile(ArchiveFile::Access::Read).count(), 1);
    QVERIFY_THROWS_EXCEPTION(ArchiveAccessError, ArchiveFile());
}

// Two copies of the program appending into one archive: every card in its own slot.
void TestArchiveFile::twoProcessesAppendingLoseNothing()
{
    TestFolder folder;
    constexpr int PerProcess = 300;
    const auto appendMany = [&](const QString& who) {
        for (int i = 0; i < PerProcess; ++i) {
            ArchiveFile archive;
            archive.append(makeCard({{TScheda::Causale, QStringLiteral("%1 %2").arg(who).arg(i)},
                                     {TScheda::Note, QString(200, who.front())}}));
        }
    };
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        try {
            appendMany(QStringLiteral("figlio"));
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    appendMany(QStringLiteral("padre"));
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    QCOMPARE(folder.archiveBytes().size(), 2 * PerProcess * 1265);
    QSet<QString> seen;
    ArchiveFile archive(ArchiveFile::Access::Read);
    archive.scan([&](qint64, const RecordView& record) {
        const QString causale = record.text(TScheda::Causale);
        const QString note = record.text(TScheda::Note);
        QVERIFY(note == QString(200, causale.front()));
        seen.insert(causale);
    });
    QCOMPARE(seen.size(), 2 * PerProcess);
}

// A program that ignores the lock cuts the file while it is scanned: the scan fails like any
// failed read, and the program goes on.
void TestArchiveFile::fileCutShortWhileScanned()
{
    TestFolder folder;
    QList<TScheda> cards;
    for (int i = 0; i < 600; ++i)
        cards << makeCard({{TScheda::Causale, QStringLiteral("card %1").arg(i)}});
    folder.writeArchive(cards);
    ArchiveFile archive(ArchiveFile::Access::Read);
    qint64 seen = 0;
    QVERIFY_THROWS_EXCEPTION(ArchiveAccessError, archive.scan([&](qint64, const RecordView&) {
        if (++seen == 1)
            QVERIFY(::truncate(folder.archivePath().toLocal8Bit().constData(), 10 * 1265) == 0);
    }));
    QVERIFY(seen <= 256); // not a card of the pages that were gone
    ArchiveFile again(ArchiveFile::Access::Read);
    QCOMPARE(again.count(), 10);
}

QTEST_GUILESS_MAIN(TestArchiveFile)
#include "tst_archivefile.moc"
