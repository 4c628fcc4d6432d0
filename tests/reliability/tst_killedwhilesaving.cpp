#include "core/archive/ArchiveFile.h"
#include "services/backup/BackupCopies.h"
#include "tests/reliability/CardPattern.h"
#include "tests/support/ArchiveFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

// Copies of the program killed (SIGKILL) at random moments while they save, over and over: the
// archive keeps whole records only, and every save a copy reported is there.
class TestKilledWhileSaving : public QObject
{
    Q_OBJECT

private slots:
    void archiveLayerKilledAtRandom();
    void editorKilledAtRandom();
    void backupCopyKilledWhileWriting();
};

namespace {

// The environment the test started with: the copies keep their own files where they always do.
QProcessEnvironment& copyEnvironment()
{
    static QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return environment;
}

// Runs a copy, lets it save for a while after its first reported save, and kills it. Returns
// the saves it reported in whole lines.
QList<QByteArray> killWhileSaving(const QString& program, const QStringList& args, int maxDelayUs,
                                  QRandomGenerator& random)
{
    QProcess copy;
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.setProcessEnvironment(copyEnvironment());
    copy.start(program, args);
    if (!copy.waitForStarted(10000))
        qFatal("%s did not start", qPrintable(program));
    QByteArray output;
    while (!output.contains('\n') && copy.state() == QProcess::Running) {
        copy.waitForReadyRead(200);
        output += copy.readAllStandardOutput();
    }
    QThread::usleep(random.bounded(maxDelayUs));
    const bool stillRunning = copy.state() == QProcess::Running;
    copy.kill();
    copy.waitForFinished(10000);
    output += copy.readAllStandardOutput();
    if (!stillRunning)
        qFatal("the copy stopped by itself: %s", output.constData());
    QList<QByteArray> lines = output.split('\n');
    lines.removeLast(); // empty, or a line the kill cut short
    return lines;
}

// Records of the raw file that are no whole card, a trailing fragment included.
int tornRecords(const QByteArray& bytes)
{
    int torn = 0;
    for (qsizetype at = 0; at + TScheda::RecordSize <= bytes.size(); at += TScheda::RecordSize) {
        if (!CardPattern::stampOf(QByteArrayView(bytes).sliced(at, TScheda::RecordSize)))
            ++torn;
    }
    return torn + (bytes.size() % TScheda::RecordSize != 0 ? 1 : 0);
}

} // namespace

void TestKilledWhileSaving::archiveLayerKilledAtRandom()
{
    constexpr int Kills = 400;
    constexpr int MaxCards = 500;
    TestFolder folder;
    QRandomGenerator random(20250615);
    QMap<int, int> reported; // card -> last version reported saved
    QMap<int, int> found;    // card -> version found after the previous kill
    int saves = 0;
    int tornSeen = 0;

    for (int kill = 0; kill < Kills; ++kill) {
        const QList<QByteArray> lines =
            killWhileSaving(QStringLiteral(ARCHIVE_TOOL),
                            {QStringLiteral("save"), folder.archivePath(), QString::number(kill),
                             QString::number(MaxCards)},
                            20000, random);
        for (const QByteArray& line : lines) {
            const QList<QByteArray> parts = line.split(' ');
            QVERIFY2(parts.size() == 3 && (parts[0] == "A" || parts[0] == "U"), line.constData());
            reported[parts[1].toInt()] = parts[2].toInt();
            ++saves;
        }
        // What the kill left on disk, before any copy of the program opens the archive again.
        tornSeen += tornRecords(folder.archiveBytes());

        // What the program finds at its next opening.
        const qint64 count = ArchiveFile(ArchiveFile::Access::Read, folder.archivePath()).count();
        const QByteArray bytes = folder.archiveBytes();
        QCOMPARE(bytes.size(), count * TScheda::RecordSize);
        // Each copy makes at most one save it cannot report: the one the kill cut short or
        // that ended just before it. Everything else is known, reported or found last time.
        const int known = int(qMax(reported.isEmpty() ? 0 : reported.lastKey(),
                                   found.isEmpty() ? 0 : found.lastKey()));
        QVERIFY2(count == known || count == known + 1, qPrintable(QString::number(count)));
        for (qint64 n = 1; n <= count; ++n) {
            const auto stamp = CardPattern::stampOf(
                QByteArrayView(bytes).sliced((n - 1) * TScheda::RecordSize, TScheda::RecordSize));
            QVERIFY2(stamp && stamp->id == n,
                     qPrintable(QStringLiteral("card %1 after kill %2").arg(n).arg(kill + 1)));
            const int last = qMax(reported.value(int(n), 0), found.value(int(n), 0));
            QVERIFY2(stamp->version == last || stamp->version == last + 1,
                     qPrintable(QStringLiteral("card %1: version %2, reported %3")
                                    .arg(n)
                                    .arg(stamp->version)
                                    .arg(last)));
            found[int(n)] = stamp->version;
        }
    }
    qInfo("%d kills, %d saves reported, %d records found torn on disk and mended at the next "
          "opening, %d cards at the end",
          Kills, saves, tornSeen, int(found.size()));
}

void TestKilledWhileSaving::editorKilledAtRandom()
{
    constexpr int Kills = 12;
    TestFolder folder;
    QRandomGenerator random(15062025);
    QMap<qint64, QString> reported; // card -> reason last reported saved
    QMap<qint64, QString> found;    // card -> reason found after the previous kill
    int saves = 0;

    for (int kill = 0; kill < Kills; ++kill) {
        const QList<QByteArray> lines =
            killWhileSaving(QStringLiteral(EDITOR_SAVER),
                            {folder.path(), QStringLiteral("K%1").arg(kill),
                             QStringLiteral("100000"), QStringLiteral("2")},
                            400000, random);
        for (const QByteArray& line : lines) {
            const QList<QByteArray> parts = line.split(' ');
            QVERIFY2(parts.size() == 4 && parts[0] == "saved", line.constData());
            reported[parts[1].toLongLong()] = QString::fromUtf8(parts[2] + ' ' + parts[3]);
            ++saves;
        }

        ArchiveFile archive(ArchiveFile::Access::Read, folder.archivePath());
        QCOMPARE(folder.archiveBytes().size(), archive.count() * TScheda::RecordSize);
        QMap<qint64, QString> stored;
        archive.scan([&](qint64 n, const RecordView& record) {
            QVERIFY2(CardPattern::isWholeEditorCard(record), qPrintable(QString::number(n)));
            stored[n] = record.text(TScheda::Causale);
        });
        for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
            // The later of what was reported and what was found after the previous kill.
            QString last = it.value();
            const auto saved = CardPattern::parseReason(last);
            const auto before = CardPattern::parseReason(found.value(it.key()));
            if (saved && before && before->version > saved->version)
                last = found.value(it.key());
            QString whoLast, whoStored;
            const auto expected = CardPattern::parseReason(last, &whoLast);
            const auto now = CardPattern::parseReason(stored.value(it.key()), &whoStored);
            QVERIFY2(
                expected && now && whoLast == whoStored && expected->id == now->id &&
                    (now->version == expected->version || now->version == expected->version + 1),
                qPrintable(QStringLiteral("card %1: saved %2, stored %3")
                               .arg(it.key())
                               .arg(last, stored.value(it.key()))));
        }
        found = stored;
    }
    qInfo("%d kills, %d saves reported", Kills, saves);
}

namespace {

QByteArray gunzip(const QString& path)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    gzip.waitForFinished(60000);
    return gzip.exitCode() == 0 ? gzip.readAllStandardOutput() : QByteArray("not gzip");
}

} // namespace

// A copy of the program killed at a random moment while it writes the day's backup copy leaves
// either the whole copy or none under the day's name; the next start makes a whole one.
void TestKilledWhileSaving::backupCopyKilledWhileWriting()
{
    TestFolder folder;
    QByteArray archive;
    for (int n = 1; n <= 20000; ++n)
        archive += CardPattern::card(n, 1).encode();
    folder.writeArchiveBytes(archive);
    const QString copies = folder.file(QStringLiteral("Copie di sicurezza/"));
    const QDate day(2026, 12, 24);
    const QString copy = copies + BackupCopies::fileName(day);
    const QStringList args = {QStringLiteral("backup"), folder.archivePath(), copies,
                              day.toString(Qt::ISODate)};

    QRandomGenerator random(1265);
    int killedBeforeTheEnd = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        QProcess tool;
        tool.start(QStringLiteral(ARCHIVE_TOOL), args);
        QVERIFY(tool.waitForReadyRead(10000)); // "started"
        QThread::usleep(random.bounded(300000));
        tool.kill();
        tool.waitForFinished();
        if (QFileInfo::exists(copy)) {
            QVERIFY2(gunzip(copy) == archive, "a copy under the day's name is not whole");
            QVERIFY(QFile::remove(copy));
        } else {
            ++killedBeforeTheEnd;
        }
    }
    QVERIFY(killedBeforeTheEnd > 0);

    QProcess tool;
    tool.start(QStringLiteral(ARCHIVE_TOOL), args);
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY(tool.readAllStandardOutput().contains("done 0"));
    // The copy and its register, and no part of an earlier attempt.
    QCOMPARE(
        QDir(copies).entryList(QDir::Files, QDir::Name),
        QStringList({BackupCopies::fileName(day), QStringLiteral("Registro delle copie.txt")}));
    QVERIFY(gunzip(copy) == archive);
}

int main(int argc, char** argv)
{
    copyEnvironment(); // taken before the test folders move into memory
    // A folder in memory where there is one: with no disk to wait for, the saves follow each
    // other closely enough for kills to land inside the kernel's copy of a record.
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir() &&
        QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    QCoreApplication app(argc, argv);
    TestKilledWhileSaving test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedwhilesaving.moc"
