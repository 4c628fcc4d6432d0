#include "services/backup/BackupCopies.h"
#include "tests/reliability/Unprivileged.h"
#include "tests/support/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// The daily backup copies: one a day when the archive changed, whole, readable by gzip, the
// newest fourteen kept; nothing but a failure when they cannot be written.
class TestBackupCopies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void oncePerDayWhenChanged();
    void nothingToKeep_data();
    void nothingToKeep();
    void theNewestFourteenKept();
    void leftoverOfAKilledCopyGoes();
    void unwritableFolderFails_data();
    void unwritableFolderFails();

private:
    QString copyOf(QDate day) const { return m_copies + BackupCopies::fileName(day); }
    BackupCopies::Outcome make(QDate day) const
    {
        const std::atomic_bool stop = false;
        return BackupCopies(m_folder->archivePath(), m_copies).makeDailyCopy(day, stop);
    }
    QStringList copies() const
    {
        return QDir(m_copies).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::unique_ptr<TestFolder> m_folder;
    QString m_copies;
};

namespace {

const QDate Day(2026, 12, 24);

QByteArray gunzip(const QString& path)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    gzip.waitForFinished();
    return gzip.exitCode() == 0 ? gzip.readAllStandardOutput() : QByteArray("not gzip");
}

QList<TScheda> cards(int n, const QString& reason = QStringLiteral("Visita"))
{
    QList<TScheda> all;
    for (int i = 1; i <= n; ++i)
        all.append(appointment(QStringLiteral("05/03/2025"), QStringLiteral("09:30"),
                               QStringLiteral("3"), reason + QString::number(i)));
    return all;
}

} // namespace

void TestBackupCopies::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_copies = m_folder->file(QStringLiteral("Copie di sicurezza/"));
}

void TestBackupCopies::oncePerDayWhenChanged()
{
    QList<TScheda> archive = cards(3);
    archive[1] = TScheda(); // a deleted card's free slot is copied too: the numbers stay
    m_folder->writeArchive(archive);
    // A fragment after the last whole record is not kept.
    m_folder->writeArchiveBytes(m_folder->archiveBytes() + QByteArray("frammento"));
    const QByteArray records = m_folder->archiveBytes().left(3 * TScheda::RecordSize);

    QCOMPARE(make(Day), BackupCopies::Outcome::Made);
    QCOMPARE(copies(), QStringList{QStringLiteral("Archivio_Appuntamenti 2026-12-24.pro.gz")});
    QCOMPARE(gunzip(copyOf(Day)), records);
    QVERIFY(QFileInfo(copyOf(Day)).size() < records.size() / 10);

    m_folder->writeArchive(cards(4));
    QCOMPARE(make(Day), BackupCopies::Outcome::UpToDate); // once a day
    QCOMPARE(copies().size(), 1);
    m_folder->writeArchive(archive);
    QCOMPARE(make(Day.addDays(1)), BackupCopies::Outcome::UpToDate); // equal to the newest
    QCOMPARE(copies().size(), 1);
    m_folder->writeArchive(cards(4));
    QCOMPARE(make(Day.addDays(2)), BackupCopies::Outcome::Made);
    QCOMPARE(gunzip(copyOf(Day.addDays(2))), m_folder->archiveBytes());
    QCOMPARE(BackupCopies(m_folder->archivePath(), m_copies).newest(), copyOf(Day.addDays(2)));
}

void TestBackupCopies::nothingToKeep_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("free slots only") << QByteArray(2 * TScheda::RecordSize, '\0');
    QTest::addRow("a fragment only") << QByteArray("frammento");
}

void TestBackupCopies::nothingToKeep()
{
    QFETCH(QByteArray, archive);
    m_folder->writeArchiveBytes(archive);
    QCOMPARE(make(Day), BackupCopies::Outcome::NoCards);
    QVERIFY(!QFileInfo::exists(m_copies));
}

// Copies of days of use: a day without a change makes none and removes none.
void TestBackupCopies::theNewestFourteenKept()
{
    for (int day = 0; day < 20; ++day) {
        m_folder->writeArchive(cards(2, QStringLiteral("Giorno %1 ").arg(day)));
        QCOMPARE(make(Day.addDays(3 * day)), BackupCopies::Outcome::Made);
    }
    const QStringList kept = copies();
    QCOMPARE(kept.size(), BackupCopies::Kept);
    QCOMPARE(kept.first(), BackupCopies::fileName(Day.addDays(3 * 6)));
    QCOMPARE(kept.last(), BackupCopies::fileName(Day.addDays(3 * 19)));
}

void TestBackupCopies::leftoverOfAKilledCopyGoes()
{
    m_folder->writeArchive(cards(2));
    QDir().mkpath(m_copies);
    const QString leftover = copyOf(Day) + QStringLiteral(".Ab12Cd");
    const QString mine = m_copies + QStringLiteral("Note mie.txt");
    for (const QString& path : {leftover, mine}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mezza copia");
    }
    QCOMPARE(make(Day), BackupCopies::Outcome::Made);
    QCOMPARE(copies(), (QStringList{BackupCopies::fileName(Day), QStringLiteral("Note mie.txt")}));
}

void TestBackupCopies::unwritableFolderFails_data()
{
    QTest::addColumn<bool>("readOnly"); // else a file stands where the folder should be
    QTest::addRow("read-only folder") << true;
    QTest::addRow("a file in the folder's place") << false;
}

void TestBackupCopies::unwritableFolderFails()
{
    QFETCH(bool, readOnly);
    if (readOnly && !Unprivileged::boundByPermissions())
        QSKIP("permissions do not bind root, and the run as nobody could not start");
    m_folder->writeArchive(cards(2));
    const QByteArray before = m_folder->archiveBytes();
    if (readOnly) {
        QDir().mkpath(m_copies);
        QFile::setPermissions(m_copies, QFile::ReadOwner | QFile::ExeOwner);
    } else {
        QFile blocker(m_folder->file(QStringLiteral("Copie di sicurezza")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QCOMPARE(make(Day), BackupCopies::Outcome::Failed);
    QCOMPARE(m_folder->archiveBytes(), before);
    if (readOnly) {
        QVERIFY(copies().isEmpty());
        QFile::setPermissions(m_copies, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

int main(int argc, char** argv)
{
    if (const int code = Unprivileged::runAsNobody(argv); code >= 0)
        return code;
    QCoreApplication app(argc, argv);
    TestBackupCopies test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backupcopies.moc"
