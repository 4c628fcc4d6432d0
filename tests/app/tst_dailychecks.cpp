#include "app/Application.h"
#include "app/DailyChecks.h"
#include "core/base/Clock.h"
#include "services/backup/BackupCopies.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// After the start screen's first paint: today's backup copy, and the report of the cards that
// no dated list shows, at most once a day; the copy of a new day at its first save; a copy not
// made said as what kept it from being made.
class TestDailyChecks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportOncePerDayWithTheCopy();
    void reportTakesTheFirstReadingsCards();
    void reportTexts_data();
    void reportTexts();
    void reportOncePerDayWhereTheCopiesCannotBeWritten();
    void outcomeTexts_data();
    void outcomeTexts();
    void copyThatCannotBeMadeIsSaidAsItIs_data();
    void copyThatCannotBeMadeIsSaidAsItIs();
    void newDayWhileOpenIsCopiedAtItsFirstSave();
    void archiveInUseIsCopiedAtTheNextSave();
    void nothingToSay();

private:
    // One start: a start screen painted, the checks done; the texts said meanwhile.
    QStringList oneStart();
    // The checks' work started by a save, and its end; the texts said meanwhile.
    QStringList save(DailyChecks& checks);
    QString copyOf(QDate day) const
    {
        return m_folder->file(QStringLiteral("Copie di sicurezza/")) + BackupCopies::fileName(day);
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FakeMessageBoxes> m_boxes;
};

namespace {

const QDate Today(2026, 12, 24);

TScheda dated(const QString& date, const QString& notice = QStringLiteral("3"))
{
    return appointment(date, QStringLiteral("09:30"), notice, QStringLiteral("Visita"));
}

// Another program's lock on the archive, as a second copy of Orbelia takes it.
class HeldLock final
{
public:
    explicit HeldLock(const QString& archive)
        : m_fd(::open(QFile::encodeName(archive).constData(), O_RDWR | O_CLOEXEC))
    {
        struct flock request
        {
        };
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;
        if (m_fd < 0 || ::fcntl(m_fd, F_OFD_SETLK, &request) != 0)
            qFatal("cannot lock the archive");
    }
    ~HeldLock() { letGo(); }
    void letGo()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

QString inUseText()
{
    return QStringLiteral(u"Attenzione: non \u00E8 stato possibile fare la copia di sicurezza "
                          u"giornaliera dell'archivio, perch\u00E9 un altro programma sta usando "
                          u"l'archivio.\r\n\r\nLa copia sar\u00E0 tentata di nuovo al prossimo "
                          u"salvataggio di una scheda o al prossimo avvio del programma.");
}

QString notAFileText()
{
    return QStringLiteral(u"Attenzione: non \u00E8 stato possibile fare la copia di sicurezza "
                          u"giornaliera dell'archivio: nella cartella del programma, "
                          u"\"Archivio_Appuntamenti.pro\" non \u00E8 un file che si possa "
                          u"copiare, ma una cartella o un file speciale.");
}

} // namespace

void TestDailyChecks::init()
{
    Clock::setNowForTesting(QDateTime(Today, QTime(8, 0)));
    m_folder = std::make_unique<TestFolder>();
    m_boxes = std::make_unique<FakeMessageBoxes>();
}

void TestDailyChecks::cleanup()
{
    m_boxes.reset();
    m_folder.reset();
    Clock::resetForTesting();
}

QStringList TestDailyChecks::oneStart()
{
    m_boxes->shown.clear();
    QWidget startScreen;
    DailyChecks checks(&startScreen);
    QSignalSpy finished(&checks, &DailyChecks::finished);
    startScreen.show();
    if (!finished.wait(20000))
        qWarning("the daily checks did not finish");
    return m_boxes->texts();
}

QStringList TestDailyChecks::save(DailyChecks& checks)
{
    m_boxes->shown.clear();
    QSignalSpy finished(&checks, &DailyChecks::finished);
    checks.archiveChanged();
    if (!finished.wait(20000))
        qWarning("the copy at the save did not finish");
    return m_boxes->texts();
}

void TestDailyChecks::reportOncePerDayWithTheCopy()
{
    QList<TScheda> cards;
    for (int n = 1; n <= 14; ++n)
        cards.append(dated(QStringLiteral("05/03/2025")));
    cards[2] = dated(QStringLiteral("31/02/2025"));                      // no such day
    cards[4] = dated(QStringLiteral("05/03/2025"), QStringLiteral("x")); // no notice days
    cards[6] = TScheda();                                                // a free slot
    m_folder->writeArchive(cards);

    const QString report = DailyChecks::damagedText(2, {3, 5}, false, true);
    QCOMPARE(oneStart(), QStringList{report});
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Copie di sicurezza/")) +
                          BackupCopies::fileName(Today)));
    QCOMPARE(m_boxes->shown[0].kind, MessageKind::Information);

    QCOMPARE(oneStart(), QStringList()); // the same day: said already
    Clock::setNowForTesting(QDateTime(Today.addDays(1), QTime(8, 0)));
    QCOMPARE(oneStart(), QStringList{report});
}

// The start screen's first reading has found the damaged cards already: the report takes them
// from it and does not read the archive again (a change made since goes unseen until the next
// start).
void TestDailyChecks::reportTakesTheFirstReadingsCards()
{
    m_folder->writeArchive({dated(QStringLiteral("05/03/2025")), dated(QStringLiteral("x")),
                            dated(QStringLiteral("06/03/2025"), QStringLiteral("y"))});
    FirstListing first = startFirstListing();
    first.imminent.waitForFinished();
    m_folder->writeArchive({dated(QStringLiteral("05/03/2025")), dated(QStringLiteral("x"))});

    QWidget startScreen;
    DailyChecks checks(&startScreen, std::move(first.damaged));
    QSignalSpy finished(&checks, &DailyChecks::finished);
    startScreen.show();
    QVERIFY(finished.wait(20000));
    QCOMPARE(m_boxes->texts(), QStringList{DailyChecks::damagedText(2, {2, 3}, false, true)});
}

void TestDailyChecks::reportTexts_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QList<qint64>>("first");
    QTest::addColumn<bool>("fragment");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("text");
    const QString mend = QStringLiteral(
        u"\r\n\r\nPer correggerle, aprire l'archivio appuntamenti, scorrere fino al numero della "
        u"scheda, correggere la data o i giorni di preavviso e premere Salva.");
    const QString copy = QStringLiteral(
        u"\r\n\r\nUna copia di sicurezza dell'archivio si trova nella cartella \"Copie di "
        u"sicurezza\", accanto al programma.");
    const QString fragment = QStringLiteral(
        u"In fondo all'archivio si trova inoltre il frammento di una scheda incompleta, che il "
        u"programma non legge.");
    QTest::addRow("one card")
        << qint64(1) << QList<qint64>{7} << false << true
        << QStringLiteral(u"L'archivio contiene una scheda con la data o i giorni di preavviso "
                          u"non leggibili, che gli elenchi non mostrano: la scheda numero 7.") +
               mend + copy;
    QTest::addRow("twelve cards, the first ten named, no copy")
        << qint64(12) << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << false << false
        << QStringLiteral(u"L'archivio contiene 12 schede con la data o i giorni di preavviso "
                          u"non leggibili, che gli elenchi non mostrano. Le prime dieci sono le "
                          u"schede numero 1, 2, 3, 4, 5, 6, 7, 8, 9, 10.") +
               mend;
    QTest::addRow("a fragment alone")
        << qint64(0) << QList<qint64>{} << true << true << fragment + copy;
    QTest::addRow("two cards and a fragment")
        << qint64(2) << QList<qint64>{3, 9} << true << false
        << QStringLiteral(u"L'archivio contiene 2 schede con la data o i giorni di preavviso "
                          u"non leggibili, che gli elenchi non mostrano. Sono le schede numero "
                          u"3, 9.") +
               mend + u"\r\n\r\n" + fragment;
}

void TestDailyChecks::reportTexts()
{
    QFETCH(qint64, count);
    QFETCH(QList<qint64>, first);
    QFETCH(bool, fragment);
    QFETCH(bool, copy);
    QFETCH(QString, text);
    QCOMPARE(DailyChecks::damagedText(count, first, fragment, copy), text);
}

// The day of the report is kept beside the program when the folder of the copies refuses it.
void TestDailyChecks::reportOncePerDayWhereTheCopiesCannotBeWritten()
{
    m_folder->writeArchive({dated(QStringLiteral("31/02/2025"))});
    QFile blocker(m_folder->file(QStringLiteral("Copie di sicurezza")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString report = DailyChecks::damagedText(1, {1}, false, false);
    QCOMPARE(oneStart(), QStringList({DailyChecks::copyFailedText(), report}));
    QCOMPARE(oneStart(), QStringList{DailyChecks::copyFailedText()});
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("Ultimo avviso schede.txt"))));
    Clock::setNowForTesting(QDateTime(Today.addDays(1), QTime(8, 0)));
    QCOMPARE(oneStart(), QStringList({DailyChecks::copyFailedText(), report}));
}

void TestDailyChecks::outcomeTexts_data()
{
    using Outcome = BackupCopies::Outcome;
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("text");
    QTest::addRow("the copy cannot be written")
        << Outcome::Failed
        << QStringLiteral(u"Attenzione: non \u00E8 stato possibile scrivere la copia di "
                          u"sicurezza giornaliera dell'archivio nella cartella \"Copie di "
                          u"sicurezza\".\r\n\r\nAccertarsi di possedere i privilegi di "
                          u"scrittura nella cartella di installazione del programma e che il "
                          u"disco non sia pieno.");
    QTest::addRow("another program holds the archive") << Outcome::InUse << inUseText();
    QTest::addRow("no file to copy") << Outcome::NotAFile << notAFileText();
    QTest::addRow("the archive cannot be read")
        << Outcome::Unreadable
        << QStringLiteral(u"Attenzione: non \u00E8 stato possibile fare la copia di sicurezza "
                          u"giornaliera dell'archivio, perch\u00E9 l'archivio non pu\u00F2 essere "
                          u"letto.\r\n\r\nAccertarsi di possedere i privilegi di lettura "
                          u"dell'archivio nella cartella di installazione del programma.");
    for (const Outcome silent :
         {Outcome::Made, Outcome::UpToDate, Outcome::NoCards, Outcome::Stopped})
        QTest::addRow("nothing to say %d", int(silent)) << silent << QString();
}

void TestDailyChecks::outcomeTexts()
{
    QFETCH(BackupCopies::Outcome, outcome);
    QFETCH(QString, text);
    QCOMPARE(DailyChecks::outcomeText(outcome), text);
}

void TestDailyChecks::copyThatCannotBeMadeIsSaidAsItIs_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("text");
    QTest::addRow("a file where the folder of the copies should be")
        << QStringLiteral("copies") << DailyChecks::copyFailedText();
    QTest::addRow("another program holds the archive's lock")
        << QStringLiteral("held") << inUseText();
    QTest::addRow("a folder under the archive's name")
        << QStringLiteral("folder") << notAFileText();
    QTest::addRow("a pipe under the archive's name") << QStringLiteral("pipe") << notAFileText();
}

// A warning at each start, saying what stood in the way; the archive is left as it was.
void TestDailyChecks::copyThatCannotBeMadeIsSaidAsItIs()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, text);
    std::unique_ptr<HeldLock> lock;
    QByteArray before;
    if (obstacle == u"folder") {
        QVERIFY(QDir().mkpath(m_folder->archivePath()));
    } else if (obstacle == u"pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(m_folder->archivePath()).constData(), 0600), 0);
    } else {
        m_folder->writeArchive({dated(QStringLiteral("05/03/2025"))});
        before = m_folder->archiveBytes();
        if (obstacle == u"held") {
            lock = std::make_unique<HeldLock>(m_folder->archivePath());
        } else {
            QFile blocker(m_folder->file(QStringLiteral("Copie di sicurezza")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
    }
    QCOMPARE(oneStart(), QStringList{text});
    QCOMPARE(m_boxes->shown[0].kind, MessageKind::Warning);
    if (!before.isEmpty())
        QCOMPARE(m_folder->archiveBytes(), before);
}

// Left open past midnight: the first save of the new day makes its copy, with what was saved;
// the report of the damaged cards waits for the next start.
void TestDailyChecks::newDayWhileOpenIsCopiedAtItsFirstSave()
{
    m_folder->writeArchive({dated(QStringLiteral("05/03/2025")), dated(QStringLiteral("x"))});
    QWidget startScreen;
    DailyChecks checks(&startScreen);
    QSignalSpy finished(&checks, &DailyChecks::finished);
    startScreen.show();
    QVERIFY(finished.wait(20000));
    QVERIFY(QFile::exists(copyOf(Today)));

    Clock::setNowForTesting(QDateTime(Today.addDays(1), QTime(0, 5)));
    m_folder->writeArchive({dated(QStringLiteral("05/03/2025")), dated(QStringLiteral("x")),
                            dated(QStringLiteral("06/03/2025"))});
    QCOMPARE(save(checks), QStringList());
    QVERIFY(QFile::exists(copyOf(Today.addDays(1))));
    QCOMPARE(
        BackupCopies(m_folder->archivePath(), m_folder->file(QStringLiteral("Copie di sicurezza")))
            .newest(),
        copyOf(Today.addDays(1)));
}

// Another program's hold puts the copy off, said once; the next save makes it.
void TestDailyChecks::archiveInUseIsCopiedAtTheNextSave()
{
    m_folder->writeArchive({dated(QStringLiteral("05/03/2025"))});
    HeldLock lock(m_folder->archivePath());
    QWidget startScreen;
    DailyChecks checks(&startScreen);
    QSignalSpy finished(&checks, &DailyChecks::finished);
    startScreen.show();
    QVERIFY(finished.wait(20000));
    QCOMPARE(m_boxes->texts(), QStringList{inUseText()});
    QCOMPARE(save(checks), QStringList()); // still held: not said again
    QVERIFY(!QFile::exists(copyOf(Today)));

    lock.letGo();
    QCOMPARE(save(checks), QStringList());
    QVERIFY(QFile::exists(copyOf(Today)));
}

void TestDailyChecks::nothingToSay()
{
    m_folder->writeArchive({dated(QStringLiteral("05/03/2025"))});
    QCOMPARE(oneStart(), QStringList());
    QCOMPARE(oneStart(), QStringList());
}

QTEST_MAIN(TestDailyChecks)
#include "tst_dailychecks.moc"
