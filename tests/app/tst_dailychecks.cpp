#include "app/DailyChecks.h"
#include "core/base/Clock.h"
#include "services/backup/BackupCopies.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

// After the start screen's first paint: today's backup copy, and the report of the cards that
// no dated list shows, at most once a day.
class TestDailyChecks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportOncePerDayWithTheCopy();
    void reportTexts_data();
    void reportTexts();
    void copyThatCannotBeMadeIsSaidOnce();
    void nothingToSay();

private:
    // One start: a start screen painted, the checks done; the texts said meanwhile.
    QStringList oneStart();

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FakeMessageBoxes> m_boxes;
};

namespace {

const QDate Today(2026, 12, 24);

TScheda dated(const QString& date, const QString& notice = QStringLiteral("3"))
{
    return appointment(date, QStringLiteral("09:30"), notice, QStringLiteral("Visita"));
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

// A file where the folder of the copies should be: the copy cannot be made, which is said in a
// warning at each start; the archive is left as it was.
void TestDailyChecks::copyThatCannotBeMadeIsSaidOnce()
{
    m_folder->writeArchive({dated(QStringLiteral("05/03/2025"))});
    const QByteArray before = m_folder->archiveBytes();
    QFile blocker(m_folder->file(QStringLiteral("Copie di sicurezza")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(oneStart(), QStringList{DailyChecks::copyFailedText()});
    QCOMPARE(m_boxes->shown[0].kind, MessageKind::Warning);
    QCOMPARE(m_folder->archiveBytes(), before);
}

void TestDailyChecks::nothingToSay()
{
    m_folder->writeArchive({dated(QStringLiteral("05/03/2025"))});
    QCOMPARE(oneStart(), QStringList());
    QCOMPARE(oneStart(), QStringList());
}

QTEST_MAIN(TestDailyChecks)
#include "tst_dailychecks.moc"
