#include "services/backup/BackupCopies.h"
#include "tests/reliability/Unprivileged.h"
#include "tests/support/ArchiveFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The daily backup copies: one a day when the archive changed, whole, readable by gzip, the
// fourteen made last kept whatever the clock said when they were made; an archive left as it
// was not compared again; nothing but a failure when they cannot be written, and which failure.
class TestBackupCopies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void oncePerDayWhenChanged();
    void nothingToKeep_data();
    void nothingToKeep();
    void theNewestFourteenKept();
    void clockInThePast();
    void copyDatedInTheFuture();
    void unchangedArchiveIsNotComparedAgain_data();
    void unchangedArchiveIsNotComparedAgain();
    void leftoverOfAKilledCopyGoes();
    void unwritableFolderFails_data();
    void unwritableFolderFails();
    void archiveThatCannotBeCopied_data();
    void archiveThatCannotBeCopied();

private:
    QString copyOf(QDate day) const { return m_copies + BackupCopies::fileName(day); }
    BackupCopies::Outcome make(QDate day) const
    {
        const std::atomic_bool stop = false;
        return BackupCopies(m_folder->archivePath(), m_copies).makeDailyCopy(day, stop);
    }
    // What the folder holds but the register.
    QStringList copies() const
    {
        QStringList names = QDir(m_copies).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.removeAll(QStringLiteral("Registro delle copie.txt"));
        return names;
    }
    QString newest() const { return BackupCopies(m_folder->archivePath(), m_copies).newest(); }
    // Fourteen copies of days of 2026, each of another archive.
    void fourteenCopies();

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

// The archive's time of change, as a save of that time would have left it.
void setArchiveTime(const TestFolder& folder, const QDateTime& time)
{
    QFile archive(folder.archivePath());
    if (!archive.open(QIODevice::ReadWrite) ||
        !archive.setFileTime(time, QFileDevice::FileModificationTime))
        qFatal("cannot set the archive's time");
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

void TestBackupCopies::fourteenCopies()
{
    for (int day = 0; day < BackupCopies::Kept; ++day) {
        m_folder->writeArchive(cards(2, QStringLiteral("Giorno %1 ").arg(day)));
        QCOMPARE(make(Day.addDays(day)), BackupCopies::Outcome::Made);
    }
}

// The clock set years back: the copy just written is the one made last, kept and compared with;
// the first made of the others goes.
void TestBackupCopies::clockInThePast()
{
    fourteenCopies();
    const QDate past(2020, 1, 10);
    m_folder->writeArchive(cards(3, QStringLiteral("Nel passato ")));
    QCOMPARE(make(past), BackupCopies::Outcome::Made);
    const QStringList kept = copies();
    QCOMPARE(kept.size(), BackupCopies::Kept);
    QVERIFY(kept.contains(BackupCopies::fileName(past)));
    QVERIFY(!kept.contains(BackupCopies::fileName(Day)));
    QVERIFY(kept.contains(BackupCopies::fileName(Day.addDays(1))));
    QCOMPARE(gunzip(copyOf(past)), m_folder->archiveBytes());
    QCOMPARE(newest(), copyOf(past));

    QCOMPARE(make(past.addDays(1)), BackupCopies::Outcome::UpToDate); // equal to the last made
    m_folder->writeArchive(cards(4, QStringLiteral("Ancora nel passato ")));
    QCOMPARE(make(past.addDays(1)), BackupCopies::Outcome::Made);
    QCOMPARE(newest(), copyOf(past.addDays(1)));
    QVERIFY(copies().contains(BackupCopies::fileName(past)));
    QVERIFY(!copies().contains(BackupCopies::fileName(Day.addDays(1))));

    // Back on a day that has a copy from before: that copy gives way to today's archive.
    m_folder->writeArchive(cards(5, QStringLiteral("Di nuovo ")));
    QCOMPARE(make(Day.addDays(5)), BackupCopies::Outcome::Made);
    QCOMPARE(copies().size(), BackupCopies::Kept);
    QCOMPARE(newest(), copyOf(Day.addDays(5)));
    QCOMPARE(gunzip(copyOf(Day.addDays(5))), m_folder->archiveBytes());
    QCOMPARE(make(Day.addDays(5)), BackupCopies::Outcome::UpToDate);
}

// A copy made while the clock was years ahead is neither the newest nor the base of the
// comparison once the clock is right again, and goes in its turn.
void TestBackupCopies::copyDatedInTheFuture()
{
    const QDate future(2031, 6, 1);
    const QList<TScheda> then = cards(2, QStringLiteral("Nel futuro "));
    m_folder->writeArchive(then);
    QCOMPARE(make(future), BackupCopies::Outcome::Made);

    m_folder->writeArchive(cards(2, QStringLiteral("Oggi ")));
    QCOMPARE(make(Day), BackupCopies::Outcome::Made);
    QCOMPARE(newest(), copyOf(Day));
    // The archive as it was in the future copy differs from the copy made last.
    m_folder->writeArchive(then);
    QCOMPARE(make(Day.addDays(1)), BackupCopies::Outcome::Made);
    QCOMPARE(make(Day.addDays(2)), BackupCopies::Outcome::UpToDate);

    for (int day = 3; day < 3 + BackupCopies::Kept; ++day) {
        m_folder->writeArchive(cards(2, QStringLiteral("Giorno %1 ").arg(day)));
        QCOMPARE(make(Day.addDays(day)), BackupCopies::Outcome::Made);
    }
    QVERIFY(!copies().contains(BackupCopies::fileName(future)));
    QCOMPARE(copies().size(), BackupCopies::Kept);
    QCOMPARE(newest(), copyOf(Day.addDays(2 + BackupCopies::Kept)));
}

void TestBackupCopies::unchangedArchiveIsNotComparedAgain_data()
{
    QTest::addColumn<int>("secondsBefore"); // the archive's last change before the first copy
    QTest::addColumn<int>("touchedAfter");  // a later time of change given to it; 0: none
    QTest::addColumn<bool>("withoutRegister");
    QTest::addColumn<bool>("compared");

    QTest::addRow("left as it was") << 3600 << 0 << false << false;
    QTest::addRow("its time changed since") << 3600 << 1800 << false << true;
    QTest::addRow("changed a moment before the copy") << 0 << 0 << false << true;
    QTest::addRow("the register gone") << 3600 << 0 << true << true;
}

// The copy's inside is damaged and its end kept: where the archive is compared with it, the
// damage shows as a difference and a new copy is made; where it is not, the day is up to date.
void TestBackupCopies::unchangedArchiveIsNotComparedAgain()
{
    QFETCH(int, secondsBefore);
    QFETCH(int, touchedAfter);
    QFETCH(bool, withoutRegister);
    QFETCH(bool, compared);

    m_folder->writeArchive(cards(300));
    const QDateTime now = QDateTime::currentDateTime();
    if (secondsBefore > 0)
        setArchiveTime(*m_folder, now.addSecs(-secondsBefore));
    QCOMPARE(make(Day), BackupCopies::Outcome::Made);

    QFile copy(copyOf(Day));
    QVERIFY(copy.open(QIODevice::ReadWrite));
    QVERIFY(copy.size() > 100);
    QVERIFY(copy.seek(copy.size() / 2));
    QCOMPARE(copy.write(QByteArray(20, '\x55')), 20);
    copy.close();
    if (touchedAfter > 0)
        setArchiveTime(*m_folder, now.addSecs(-touchedAfter));
    if (withoutRegister)
        QVERIFY(QFile::remove(m_copies + QStringLiteral("Registro delle copie.txt")));

    QCOMPARE(make(Day.addDays(1)),
             compared ? BackupCopies::Outcome::Made : BackupCopies::Outcome::UpToDate);
    if (compared)
        QCOMPARE(gunzip(copyOf(Day.addDays(1))), m_folder->archiveBytes());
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

void TestBackupCopies::archiveThatCannotBeCopied_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<BackupCopies::Outcome>("outcome");
    QTest::addRow("another program holds its lock")
        << QStringLiteral("held") << BackupCopies::Outcome::InUse;
    QTest::addRow("a folder under its name")
        << QStringLiteral("folder") << BackupCopies::Outcome::NotAFile;
    QTest::addRow("a pipe under its name")
        << QStringLiteral("pipe") << BackupCopies::Outcome::NotAFile;
    QTest::addRow("not readable") << QStringLiteral("unreadable")
                                  << BackupCopies::Outcome::Unreadable;
}

void TestBackupCopies::archiveThatCannotBeCopied()
{
    QFETCH(QString, obstacle);
    QFETCH(BackupCopies::Outcome, outcome);
    const QByteArray path = QFile::encodeName(m_folder->archivePath());
    int holder = -1;
    if (obstacle == u"held") {
        m_folder->writeArchive(cards(2));
        // A lock of an open file, as another copy of the program takes it.
        holder = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        struct flock request
        {
        };
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;
        QVERIFY(holder >= 0 && ::fcntl(holder, F_OFD_SETLK, &request) == 0);
    } else if (obstacle == u"folder") {
        QVERIFY(QDir().mkpath(m_folder->archivePath()));
    } else if (obstacle == u"pipe") {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else {
        if (!Unprivileged::boundByPermissions())
            QSKIP("permissions do not bind root, and the run as nobody could not start");
        m_folder->writeArchive(cards(2));
        QVERIFY(QFile::setPermissions(m_folder->archivePath(), QFile::WriteOwner));
    }
    QCOMPARE(make(Day), outcome);
    if (holder >= 0)
        ::close(holder);
    QVERIFY(copies().isEmpty());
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
