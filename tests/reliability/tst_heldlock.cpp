#include "app/Application.h"
#include "core/archive/LockWait.h"
#include "core/base/Clock.h"
#include "core/text/TextFormats.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/reliability/LockHolder.h"
#include "tests/screens/editor/EditorFixture.h"
#include "widgets/PictureCommand.h"
#include "widgets/Pictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

// Another program holds a lock on the archive (a hung copy, a backup tool): the start-up shows
// its window all the same, says it waits for the archive, then that the archive cannot be read,
// and lists the cards once the lock is let go; Salva waits away from the window and gives up
// after the wait's limit, saying that the card was not saved, the window drawing all along. Both
// kinds of lock a program may take: the classic record lock of a process and the lock of an open
// file.
class TestHeldLock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUp_data();
    void startUp();
    void startUpAfterALockLetGo_data();
    void startUpAfterALockLetGo();
    void salva_data();
    void salva();
};

namespace {

const QDate Today(2025, 6, 15);

void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("record lock of a process") << QStringLiteral("posix");
    QTest::addRow("lock of an open file") << QStringLiteral("ofd");
}

TScheda imminentCard()
{
    return appointment(TextFormats::dateText(Today), QStringLiteral("09:30"), QStringLiteral("0"),
                       QStringLiteral("Oggi"));
}

bool visible(const QWidget* screen, const char* picture)
{
    return isShown(screen, picture);
}

int listedLines(const QWidget* screen)
{
    const auto* list = named<QListView>(screen, "lstRecords");
    return list ? list->model()->rowCount() : -1;
}

} // namespace

void TestHeldLock::init()
{
    Clock::setNowForTesting(QDateTime(Today, QTime(10, 0)));
}

void TestHeldLock::cleanup()
{
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestHeldLock::startUp_data()
{
    addKinds();
}

void TestHeldLock::startUp()
{
    QFETCH(QString, kind);
    TestFolder folder;
    folder.writeArchive({imminentCard()});
    FakeAlertPlayer player;
    LockHolder holder(folder.archivePath(), kind);

    {
        const ProgramWindows windows(startFirstListing().imminent);
        TfrmAvvio* avvio = &windows.avvio();
        avvio->show();
        QVERIFY(QTest::qWaitForWindowExposed(avvio));
        QVERIFY(holder.holding()); // shown while the lock is still held
        // While it waits, the screen says so, never that there are no appointments.
        QVERIFY(visible(avvio, "imgAttesa"));
        QVERIFY(!visible(avvio, "imgAssenti") && !visible(avvio, "imgPresenti"));
        // Past the wait's limit, it says the archive could not be read, and no chime.
        QTRY_VERIFY_WITH_TIMEOUT(visible(avvio, "imgIlleggibile"),
                                 4 * int(LockWait::Limit.count()));
        QVERIFY(!visible(avvio, "imgAssenti") && !visible(avvio, "imgPresenti") &&
                !visible(avvio, "imgAttesa"));
        QCOMPARE(listedLines(avvio), 0);
        QVERIFY(holder.holding());
        QVERIFY(player.played.isEmpty());

        // Once the lock is let go, the list comes by itself, within a few seconds.
        holder.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(visible(avvio, "imgPresenti"), 3000);
        QVERIFY(!visible(avvio, "imgIlleggibile"));
        QCOMPARE(listedLines(avvio), 1);
        closeAllWindows();
    }
}

void TestHeldLock::startUpAfterALockLetGo_data()
{
    addKinds();
}

void TestHeldLock::startUpAfterALockLetGo()
{
    QFETCH(QString, kind);
    TestFolder folder;
    folder.writeArchive({imminentCard()});
    FakeAlertPlayer player;
    LockHolder holder(folder.archivePath(), kind);

    const ProgramWindows windows(startFirstListing().imminent);
    TfrmAvvio* avvio = &windows.avvio();
    avvio->show();
    QVERIFY(QTest::qWaitForWindowExposed(avvio));
    QCOMPARE(listedLines(avvio), 0);
    // A lock let go within the limit: the screen reads again by itself.
    holder.letGo();
    QTRY_COMPARE(listedLines(avvio), 1);
    QVERIFY(visible(avvio, "imgPresenti") && !visible(avvio, "imgIlleggibile"));
    QTRY_COMPARE(player.played.size(), 1);
    closeAllWindows();
}

void TestHeldLock::salva_data()
{
    addKinds();
}

void TestHeldLock::salva()
{
    QFETCH(QString, kind);
    EditorFixture f;
    f.folder.writeArchive(EditorFixture::numberedCards(2));
    const QByteArray before = f.folder.archiveBytes();
    f.fillRequired(QStringLiteral("Scheda nell'attesa"));
    LockHolder holder(f.folder.archivePath(), kind);

    // The window keeps drawing while Salva waits: a timer of its event loop goes on firing.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        const qint64 now = clock.elapsed();
        longestGap = qMax(longestGap, now - last);
        last = now;
        ++ticks;
    });
    ticker.start(10);
    clock.start();
    f.click("cmdSalva");
    // Salva waits for the archive away from the window, which takes no input meanwhile.
    QVERIFY(!f.editor()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(f.editor()->isEnabled(), 2 * int(LockWait::Limit.count()));
    ticker.stop();
    longestGap = qMax(longestGap, clock.elapsed() - last);

    QVERIFY(holder.holding()); // Salva gave up by itself
    QCOMPARE(f.boxes.texts(),
             QStringList{QStringLiteral(
                 u"Attenzione: l'archivio \u00E8 in uso da un altro programma e la scheda non "
                 u"\u00E8 stata salvata.\n\r\n\rRiprovare fra qualche istante; se il messaggio "
                 u"si ripete, chiudere l'altro programma o l'altra copia di Orbelia che lo sta "
                 u"usando.")});
    QCOMPARE(f.boxes.shown[0].kind, MessageKind::Error);
    QCOMPARE(f.position(), QString());
    QCOMPARE(f.folder.archiveBytes(), before);
    QVERIFY2(ticks > 1, qPrintable(QString::number(ticks)));
    // Frozen, the window would have missed the whole wait; it misses no more than a moment.
    QVERIFY2(longestGap < LockWait::Limit.count() / 3, qPrintable(QString::number(longestGap)));

    holder.letGo();
    f.boxes.shown.clear();
    f.click("cmdSalva");
    QCOMPARE(f.boxes.texts(),
             QStringList{QStringLiteral(u"La scheda corrente \u00E8 stata inserita in archivio.")});
    QCOMPARE(f.position(), QStringLiteral("3"));
}

QTEST_MAIN(TestHeldLock)
#include "tst_heldlock.moc"
