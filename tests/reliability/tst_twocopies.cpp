#include "core/archive/ArchiveFile.h"
#include "tests/reliability/CardPattern.h"
#include "tests/support/ArchiveFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <memory>

// Two copies of the program saving new cards into one archive at the same time through the card
// editor, while a third one reads it over and over.
class TestTwoCopies : public QObject
{
    Q_OBJECT

private slots:
    void twoEditorsAndAReader();
    void oneDeletingWhileAnotherSaves();
};

namespace {

std::unique_ptr<QProcess> start(const QString& program, const QStringList& args)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, args);
    if (!process->waitForStarted(10000))
        qFatal("%s did not start", qPrintable(program));
    return process;
}

QByteArray finish(QProcess& process, int* exitCode)
{
    process.waitForFinished(240000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

} // namespace

void TestTwoCopies::twoEditorsAndAReader()
{
    constexpr int PerCopy = 1000;
    TestFolder folder;
    const QString stop = folder.file(QStringLiteral("stop"));
    auto reader =
        start(QStringLiteral(ARCHIVE_TOOL), {QStringLiteral("read"), folder.archivePath(), stop});
    auto first = start(QStringLiteral(EDITOR_SAVER),
                       {folder.path(), QStringLiteral("A"), QString::number(PerCopy)});
    auto second = start(QStringLiteral(EDITOR_SAVER),
                        {folder.path(), QStringLiteral("B"), QString::number(PerCopy)});

    int firstExit = 0;
    int secondExit = 0;
    const QList<QByteArray> saved =
        finish(*first, &firstExit).split('\n') + finish(*second, &secondExit).split('\n');
    QFile(stop).open(QIODevice::WriteOnly);
    int readerExit = 0;
    const QByteArray readerSaw = finish(*reader, &readerExit).trimmed();
    QCOMPARE(firstExit, 0);
    QCOMPARE(secondExit, 0);
    qInfo("reader: %s", readerSaw.constData());
    QCOMPARE(readerExit, 0);
    QVERIFY(readerSaw.endsWith(" bad 0"));

    // Every confirmed save names its own card, and the card holds what was saved.
    QMap<qint64, QString> reported;
    for (const QByteArray& line : saved) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(' ');
        QVERIFY2(parts.size() == 4 && parts[0] == "saved", line.constData());
        QVERIFY2(!reported.contains(parts[1].toLongLong()), line.constData());
        reported[parts[1].toLongLong()] = QString::fromUtf8(parts[2] + ' ' + parts[3]);
    }
    QCOMPARE(reported.size(), 2 * PerCopy);

    QCOMPARE(folder.archiveBytes().size(), 2 * PerCopy * TScheda::RecordSize);
    QSet<QString> reasons;
    ArchiveFile archive(ArchiveFile::Access::Read, folder.archivePath());
    archive.scan([&](qint64 n, const RecordView& record) {
        QVERIFY2(CardPattern::isWholeEditorCard(record), qPrintable(QString::number(n)));
        QCOMPARE(record.text(TScheda::Causale), reported.value(n));
        reasons.insert(record.text(TScheda::Causale));
    });
    for (int i = 1; i <= PerCopy; ++i) {
        QVERIFY(reasons.contains(CardPattern::reason(QStringLiteral("A"), i, 1)));
        QVERIFY(reasons.contains(CardPattern::reason(QStringLiteral("B"), i, 1)));
    }
}

// One copy deletes every other card it saves while another appends: a deleted card's record is
// all zeros in its own slot, every other card keeps its number and what was saved in it.
void TestTwoCopies::oneDeletingWhileAnotherSaves()
{
    constexpr int PerCopy = 300;
    TestFolder folder;
    auto deleting = start(QStringLiteral(EDITOR_SAVER),
                          {folder.path(), QStringLiteral("A"), QString::number(PerCopy),
                           QStringLiteral("2"), QStringLiteral("delete")});
    auto saving = start(QStringLiteral(EDITOR_SAVER),
                        {folder.path(), QStringLiteral("B"), QString::number(PerCopy)});
    int deletingExit = 0;
    int savingExit = 0;
    const QList<QByteArray> lines =
        finish(*deleting, &deletingExit).split('\n') + finish(*saving, &savingExit).split('\n');
    QCOMPARE(deletingExit, 0);
    QCOMPARE(savingExit, 0);

    QMap<qint64, QString> saved;
    QSet<qint64> deleted;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 4 && parts[0] == "saved")
            saved[parts[1].toLongLong()] = QString::fromUtf8(parts[2] + ' ' + parts[3]);
        else if (parts.size() == 2 && parts[0] == "deleted")
            deleted.insert(parts[1].toLongLong());
        else
            QVERIFY2(line.isEmpty(), line.constData());
    }
    QCOMPARE(saved.size(), 2 * PerCopy);
    QCOMPARE(deleted.size(), PerCopy / 2);

    const QByteArray bytes = folder.archiveBytes();
    QCOMPARE(bytes.size(), 2 * PerCopy * TScheda::RecordSize);
    for (qint64 n = 1; n <= 2 * PerCopy; ++n) {
        const QByteArrayView record =
            QByteArrayView(bytes).sliced((n - 1) * TScheda::RecordSize, TScheda::RecordSize);
        QVERIFY2(saved.contains(n), qPrintable(QString::number(n)));
        if (deleted.contains(n)) {
            QVERIFY2(record == QByteArray(TScheda::RecordSize, '\0'),
                     qPrintable(QString::number(n)));
            QVERIFY(saved[n].startsWith(u'A'));
        } else {
            QVERIFY2(CardPattern::isWholeEditorCard(RecordView(record)),
                     qPrintable(QString::number(n)));
            QCOMPARE(RecordView(record).text(TScheda::Causale), saved[n]);
        }
    }
}

QTEST_GUILESS_MAIN(TestTwoCopies)
#include "tst_twocopies.moc"
