#include "core/base/Clock.h"
#include "core/lists/LiveRefresh.h"
#include "core/lists/SummaryLine.h"
#include "core/text/TextFormats.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/HeldWorkers.h"
#include "tests/support/ProgramScreens.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2025, 6, 15);

QString day(int fromToday)
{
    return TextFormats::dateText(Today.addDays(fromToday));
}

QString nameOnBus()
{
    return u"org.freedesktop.Notifications"_s;
}

bool serviceOnBus()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(nameOnBus()).value();
}

// Every message the program prints while a test runs.
QStringList printed;
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    printed.append(text);
}

} // namespace

// The start screen left open: it follows the date and the archive on disk, and tells the user of
// appointments that have become imminent meanwhile, with the chime and a desktop notice.
class TestLiveWarnings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void midnightBringsTheNewDaysCards();
    void wakingIntoAnotherDay();
    void endlessSavesStillRebuild();
    void saveFromAnotherProcess();
    void burstOfSavesGivesOneRebuild();
    void clickOnTheNoticeBringsTheScreenForward();
    void hiddenScreenCatchesUpWhenShown();
    void aSaveWhileShownAgainIsNoNews();
    void aRebuildUnderWayGoesWhenTheEditorOpens();
    void withoutServiceNothingFailsNorPrints();

private:
    void startService();
    void stopService();
    void showScreen();
    void saveElsewhere(int fromToday, int count);
    QStringList shownLines() const;
    QList<QJsonObject> notices() const;

    std::unique_ptr<ProgramScreens> m_screens;
    std::unique_ptr<QProcess> m_service;
    QByteArray m_serviceOutput;
};

void TestLiveWarnings::init()
{
    Clock::setNowForTesting(QDateTime(Today, QTime(10, 0)));
    m_screens = std::make_unique<ProgramScreens>();
    m_serviceOutput.clear();
    if (QDBusConnection::sessionBus().isConnected())
        startService();
}

void TestLiveWarnings::cleanup()
{
    qInstallMessageHandler(nullptr);
    m_screens.reset();
    stopService();
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestLiveWarnings::startService()
{
    m_service = std::make_unique<QProcess>();
    m_service->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_service.get(), &QProcess::readyReadStandardOutput, this,
            [this] { m_serviceOutput += m_service->readAllStandardOutput(); });
    m_service->start(QStringLiteral(FAKE_NOTIFICATIONS), {});
    QTRY_VERIFY(m_serviceOutput.startsWith("ready\n"));
    QTRY_VERIFY(serviceOnBus());
}

void TestLiveWarnings::stopService()
{
    if (!m_service)
        return;
    m_service->kill();
    m_service->waitForFinished();
    m_service.reset();
    QTRY_VERIFY(!serviceOnBus());
}

// The lines come from a worker a moment after the screen shows: the user waits for them.
void TestLiveWarnings::showScreen()
{
    m_screens->avvio()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screens->avvio()));
    QTRY_VERIFY(!reading(m_screens->avvio()));
}

void TestLiveWarnings::saveElsewhere(int fromToday, int count)
{
    QProcess copy;
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(QStringLiteral(ARCHIVE_APPENDER),
               {m_screens->folder.archivePath(), day(fromToday), QString::number(count)});
    // The screen goes on meanwhile, as it does beside another copy of the program.
    QTRY_COMPARE(copy.state(), QProcess::NotRunning);
    QCOMPARE(copy.exitCode(), 0);
}

QStringList TestLiveWarnings::shownLines() const
{
    const auto* list = named<QListView>(m_screens->avvio(), "lstRecords");
    if (!list)
        return {};
    const QAbstractItemModel* model = list->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.append(model->index(row, 0).data().toString());
    return lines;
}

QList<QJsonObject> TestLiveWarnings::notices() const
{
    QList<QJsonObject> sent;
    for (const QByteArray& line : m_serviceOutput.split('\n')) {
        if (line.startsWith('{'))
            sent.append(QJsonDocument::fromJson(line).object());
    }
    return sent;
}

void TestLiveWarnings::midnightBringsTheNewDaysCards()
{
    // Imminent from tomorrow: two days ahead with one day of notice.
    const TScheda tomorrows = appointment(day(2), u"08:00"_s, u"1"_s, u"Dal giorno dopo"_s);
    const TScheda todays = appointment(day(0), u"09:30"_s, u"0"_s, u"Di oggi"_s);
    m_screens->folder.writeArchive({todays, tomorrows});
    Clock::setNowForTesting(QDateTime(Today, QTime(23, 59, 59, 700)));
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    QCOMPARE(shownLines(), QStringList{RigaRiepilogo(todays)});
    auto* calendar = NAMED(QCalendarWidget, m_screens->avvio(), "calAppuntamenti");
    calendar->setSelectedDate(Today.addDays(-3)); // the user's day
    QCOMPARE(calendar->dateTextFormat(Today).fontWeight(), int(QFont::Bold));

    Clock::setNowForTesting(QDateTime(Today.addDays(1), QTime(0, 0, 0, 200)));

    QTRY_COMPARE(shownLines(), QStringList({RigaRiepilogo(todays), RigaRiepilogo(tomorrows)}));
    QTRY_COMPARE(m_screens->player.played.size(), 2);
    QCOMPARE(calendar->selectedDate(), Today.addDays(-3));
    QCOMPARE(calendar->dateTextFormat(Today.addDays(1)).fontWeight(), int(QFont::Bold));
    QVERIFY(calendar->dateTextFormat(Today).fontWeight() != int(QFont::Bold));
    if (m_service) {
        QTRY_COMPARE(notices().size(), 1);
        QCOMPARE(notices()[0][u"body"_s].toString(), RigaRiepilogo(tomorrows).simplified());
    }
}

// A timer does not count the time the machine slept: the date is looked at now and then.
void TestLiveWarnings::wakingIntoAnotherDay()
{
    LiveRefresh refresh(m_screens->folder.archivePath(), LiveRefresh::Timing{250, 2000, 50});
    QSignalSpy due(&refresh, &LiveRefresh::refreshDue);
    refresh.resume();
    Clock::setNowForTesting(QDateTime(Today.addDays(2), QTime(10, 0))); // two days asleep
    QVERIFY(due.wait());
    QCOMPARE(due.size(), 1);
}

// Saves that never pause for long still bring a rebuild, a little while after the first.
void TestLiveWarnings::endlessSavesStillRebuild()
{
    m_screens->folder.writeArchive({});
    LiveRefresh refresh(m_screens->folder.archivePath(), LiveRefresh::Timing{300, 600, 60000});
    QSignalSpy due(&refresh, &LiveRefresh::refreshDue);
    refresh.resume();
    int saves = 0;
    QTimer saver;
    connect(&saver, &QTimer::timeout, this, [&] {
        ++saves;
        QFile archive(m_screens->folder.archivePath());
        QVERIFY(archive.open(QIODevice::Append));
        archive.write(QByteArray(TScheda::RecordSize, '\0'));
    });
    saver.start(50); // closer together than the quiet the refresh waits for
    QVERIFY(due.wait(5000));
    saver.stop();
    QVERIFY2(saves < 60, qPrintable(QString::number(saves)));
}

void TestLiveWarnings::saveFromAnotherProcess()
{
    if (!m_service)
        QSKIP("no session bus of the test's own");
    showScreen();
    QCOMPARE(shownLines(), QStringList());

    saveElsewhere(-1, 1);

    const TScheda saved = appointment(day(-1), u"09:00"_s, u"0"_s, u"Da un'altra copia 1"_s);
    QTRY_COMPARE(shownLines(), QStringList{RigaRiepilogo(saved)});
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    QVERIFY(NAMED(QWidget, m_screens->avvio(), "imgPresenti")->isVisible());
    QTRY_COMPARE(notices().size(), 1);
    const QJsonObject notice = notices()[0];
    QCOMPARE(notice[u"app"_s].toString(), u"Orbelia"_s);
    QCOMPARE(notice[u"summary"_s].toString(), u"Orbelia: nuovi appuntamenti imminenti"_s);
    QCOMPARE(notice[u"body"_s].toString(),
             u"Data: %1 Ora: 09:00 Causale: Da un'altra copia 1 Contatto: Cel."_s.arg(day(-1)));
    QCOMPARE(notice[u"actions"_s].toArray().first().toString(), u"default"_s);
}

void TestLiveWarnings::burstOfSavesGivesOneRebuild()
{
    if (!m_service)
        QSKIP("no session bus of the test's own");
    showScreen();

    saveElsewhere(0, 8);

    QTRY_COMPARE(shownLines().size(), 8);
    QTRY_COMPARE(notices().size(), 1);
    QStringList lines;
    for (int i = 1; i <= 3; ++i)
        lines << u"Data: %1 Ora: 09:00 Causale: Da un'altra copia %2 Contatto: Cel."_s.arg(day(0))
                     .arg(i);
    QCOMPARE(notices()[0][u"body"_s].toString(), lines.join(u'\n') + u"\ne altri 5 appuntamenti"_s);
    // One more save later: had the burst given two rebuilds, this would be the third.
    saveElsewhere(0, 1);
    QTRY_COMPARE(shownLines().size(), 9);
    QTRY_COMPARE(notices().size(), 2);
    QCOMPARE(m_screens->player.played.size(), 2);
    // The second replaces the first on the desktop.
    QCOMPARE(notices()[1][u"replaces"_s], notices()[0][u"id"_s]);
}

void TestLiveWarnings::clickOnTheNoticeBringsTheScreenForward()
{
    if (!m_service)
        QSKIP("no session bus of the test's own");
    showScreen();
    m_screens->avvio()->showMinimized();
    QTRY_VERIFY(m_screens->avvio()->isMinimized());
    saveElsewhere(-1, 1);
    QTRY_COMPARE(notices().size(), 1);
    QTRY_COMPARE(shownLines().size(), 1); // minimised, it still follows the archive

    QDBusMessage click =
        QDBusMessage::createMethodCall(nameOnBus(), u"/org/freedesktop/Notifications"_s,
                                       u"org.freedesktop.Notifications"_s, u"Click"_s);
    click << uint(notices()[0][u"id"_s].toInteger());
    QVERIFY(QDBusConnection::sessionBus().send(click));

    QTRY_VERIFY(!m_screens->avvio()->isMinimized());
    QVERIFY(m_screens->avvio()->isVisible());
}

// While the card editor is open the start screen is hidden and reads nothing; shown again, it
// reads the archive once, as every showing does, and keeps the user's day.
void TestLiveWarnings::hiddenScreenCatchesUpWhenShown()
{
    if (!m_service)
        QSKIP("no session bus of the test's own");
    showScreen();
    auto* calendar = NAMED(QCalendarWidget, m_screens->avvio(), "calAppuntamenti");
    calendar->setSelectedDate(Today.addDays(5));
    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), "btnArchivio"), Qt::LeftButton);
    QVERIFY(!m_screens->avvio()->isVisible());

    saveElsewhere(-1, 1);
    Clock::setNowForTesting(QDateTime(Today.addDays(1), QTime(10, 0)));
    m_screens->editor()->close();

    QVERIFY(m_screens->avvio()->isVisible());
    QTRY_VERIFY(!reading(m_screens->avvio()));
    QCOMPARE(shownLines().size(), 1);
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    QCOMPARE(calendar->selectedDate(), Today.addDays(5));
    QCOMPARE(calendar->dateTextFormat(Today.addDays(1)).fontWeight(), int(QFont::Bold));
    // A later save is told of as ever.
    saveElsewhere(0, 1);
    QTRY_COMPARE(notices().size(), 1);
    QVERIFY(notices()[0][u"body"_s].toString().contains(u"Da un'altra copia 1"_s));
    QCOMPARE(shownLines().size(), 2);
}

// The screen is shown again and another copy saves before the list has been read: the showing
// lists the new card with its chime, as every showing does, and the rebuild due meanwhile comes
// after it, against its lines, and finds no news. The next save is told of alone.
void TestLiveWarnings::aSaveWhileShownAgainIsNoNews()
{
    if (!m_service)
        QSKIP("no session bus of the test's own");
    const TScheda mine = appointment(day(-2), u"08:00"_s, u"0"_s, u"Dal dentista"_s);
    m_screens->folder.writeArchive({mine});
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    TfrmAvvio* avvio = m_screens->avvio();
    QSignalSpy due(avvio->findChild<LiveRefresh*>(), &LiveRefresh::refreshDue);
    QTest::mouseClick(NAMED(QWidget, avvio, "btnArchivio"), Qt::LeftButton);
    {
        HeldWorkers held; // the reading waits its turn
        m_screens->editor()->close();
        QVERIFY(reading(avvio));
        saveElsewhere(-1, 1);
        QVERIFY(due.wait());
    }
    QTRY_VERIFY(!reading(avvio));
    const TScheda saved = appointment(day(-1), u"09:00"_s, u"0"_s, u"Da un'altra copia 1"_s);
    QCOMPARE(shownLines(), QStringList({RigaRiepilogo(mine), RigaRiepilogo(saved)}));
    QTRY_COMPARE(m_screens->player.played.size(), 2);

    saveElsewhere(0, 1);
    QTRY_COMPARE(shownLines().size(), 3);
    QTRY_COMPARE(notices().size(), 1);
    QCOMPARE(notices()[0][u"body"_s].toString(),
             u"Data: %1 Ora: 09:00 Causale: Da un'altra copia 1 Contatto: Cel."_s.arg(day(0)));
    QCOMPARE(m_screens->player.played.size(), 3);
}

// A rebuild still reading when the card editor opens is of no more use: the hidden screen takes
// nothing from it, neither lines nor chime nor notice, and its next showing reads afresh.
void TestLiveWarnings::aRebuildUnderWayGoesWhenTheEditorOpens()
{
    if (!m_service)
        QSKIP("no session bus of the test's own");
    const TScheda mine = appointment(day(-2), u"08:00"_s, u"0"_s, u"Dal dentista"_s);
    m_screens->folder.writeArchive({mine});
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    TfrmAvvio* avvio = m_screens->avvio();
    QSignalSpy due(avvio->findChild<LiveRefresh*>(), &LiveRefresh::refreshDue);
    {
        HeldWorkers held;
        saveElsewhere(-1, 1);
        QVERIFY(due.wait());
        QTest::mouseClick(NAMED(QWidget, avvio, "btnArchivio"), Qt::LeftButton);
        QVERIFY(!avvio->isVisible());
    }
    QVERIFY(Async::workers()->waitForDone(10000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(shownLines(), QStringList{RigaRiepilogo(mine)});
    QCOMPARE(m_screens->player.played.size(), 1);

    m_screens->editor()->close();
    QTRY_VERIFY(!reading(avvio));
    const TScheda saved = appointment(day(-1), u"09:00"_s, u"0"_s, u"Da un'altra copia 1"_s);
    QCOMPARE(shownLines(), QStringList({RigaRiepilogo(mine), RigaRiepilogo(saved)}));
    QTRY_COMPARE(m_screens->player.played.size(), 2);
    // Had the rebuild told of its card, this notice would be the second.
    saveElsewhere(0, 1);
    QTRY_COMPARE(notices().size(), 1);
    QCOMPARE(notices()[0][u"body"_s].toString(),
             u"Data: %1 Ora: 09:00 Causale: Da un'altra copia 1 Contatto: Cel."_s.arg(day(0)));
}

void TestLiveWarnings::withoutServiceNothingFailsNorPrints()
{
    stopService();
    showScreen();
    printed.clear();
    qInstallMessageHandler(recordMessage);

    saveElsewhere(-1, 1);

    QTRY_COMPARE(shownLines().size(), 1);
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    // The answer that no one serves the name has come and gone by the next save's rebuild.
    saveElsewhere(-1, 1);
    QTRY_COMPARE(shownLines().size(), 2);
    QTRY_COMPARE(m_screens->player.played.size(), 2);
    qInstallMessageHandler(nullptr);
    QCOMPARE(printed, QStringList());
}

QTEST_MAIN(TestLiveWarnings)
#include "tst_livewarnings.moc"
