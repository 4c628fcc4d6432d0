#include "core/base/Clock.h"
#include "core/card/CardStore.h"
#include "screens/export/ExportGrid.h"
#include "screens/export/ExportProgress.h"
#include "screens/start/TfrmAvvio.h"
#include "services/calendar/ArchiveIdentity.h"
#include "services/calendar/CalendarEvents.h"
#include "services/calendar/CardUid.h"
#include "tests/screens/export/GridOpening.h"
#include "tests/services/calendar/IcalReader.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/HeldWorkers.h"
#include "widgets/ProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

const QString Question = u"Si vuole aprire il file del calendario?"_s;
const QString Done =
    u"Gli appuntamenti sono stati esportati con successo nel file del calendario.\r\n\r\n"_s;

// The UID card `number` of the archive in the program's folder is published under: the file
// names each card as the calendar in the network does.
QString ownUid(qint64 number)
{
    return CardUid::of(ArchiveIdentity::id(), number);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// In archive order: cards 1 to 5; the clock says 15/12/2024.
QList<TScheda> cards()
{
    TScheda visit = appointment(u"25/12/2024"_s, u"09:30"_s, u"15"_s, u"Controllo annuale"_s);
    visit[TScheda::OreApp] = u"09"_s;
    visit[TScheda::MinutiApp] = u"30"_s;
    visit[TScheda::Tipologia] = u"Salute"_s;
    visit[TScheda::Contatto] = u"Studio Bianchi"_s;
    visit[TScheda::Luogo] = u"Citt\u00E0 di Castello"_s;
    TScheda wholeDay = makeCard({{TScheda::Data, u"20/12/2024"_s},
                                 {TScheda::Avviso, u"5"_s},
                                 {TScheda::Causale, u"Rinnovo polizza"_s},
                                 {TScheda::Ottemperata, TScheda::notFulfilled()}});
    TScheda fulfilled = appointment(u"18/12/2024"_s, u"10:00"_s, u"0"_s, u"Pagato"_s, true);
    TScheda unreadable = appointment(u"32/12/2024"_s, u"10:00"_s, u"0"_s, u"Data errata"_s);
    TScheda today = appointment(u"15/12/2024"_s, u"08:00"_s, u"0"_s, u"Perch\u00E9; s\u00EC, \\"_s);
    today[TScheda::OreApp] = u"08"_s;
    today[TScheda::MinutiApp] = u"00"_s;
    today[TScheda::Note] = u"prima riga\r\nseconda riga"_s;
    return {visit, wholeDay, fulfilled, unreadable, today};
}

// More rows than an export writes without a progress window: the five cards over and over.
constexpr int Repeats = 1200;
constexpr qint64 LongGridRows = 5 * Repeats;
static_assert(LongGridRows > ExportProgress::QuietRows);

QByteArray longArchive()
{
    QByteArray five;
    for (const TScheda& card : cards())
        five += card.encode();
    return five.repeated(Repeats);
}

struct Expected
{
    QString uid;
    QString start;
    QString summary;
    QString trigger; // empty: no alarm
};

} // namespace

// The calendar export of the four grids: the file each writes, read back as a calendar program
// reads it, and what the user is told.
class TestCalendarExport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_boxes = std::make_unique<FakeMessageBoxes>();
        m_player = std::make_unique<FakeAlertPlayer>();
        m_opened = std::make_unique<OpenedTargets>();
        Clock::setNowForTesting(QDateTime(QDate(2024, 12, 15), QTime(10, 0)));
        m_avvio = std::make_unique<TfrmAvvio>();
    }
    void cleanup()
    {
        closeAllWindows();
        m_avvio.reset();
        Clock::resetForTesting();
        m_opened.reset();
        m_player.reset();
        m_boxes.reset();
        m_folder.reset();
    }

    void eachGridWritesItsCardsInItsOrder_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::addColumn<QString>("leftOut");

        const QString none;
        const QString oneLeftOut = u"Una scheda non \u00E8 stata esportata perch\u00E9 la sua "
                                   u"data non \u00E8 valida.\r\n\r\n"_s;
        QTest::addRow("TfrmExpScadenzario")
            << factory<TfrmExpScadenzario>() << u"Riepilogo_Appuntamenti.ics"_s
            << QList<qint64>{1, 2, 3, 5} << oneLeftOut;
        QTest::addRow("TfrmExpImminenti")
            << factory<TfrmExpImminenti>() << u"Appuntamenti_Imminenti.ics"_s
            << QList<qint64>{5, 2, 1} << none;
        QTest::addRow("TfrmExpGiornaliere")
            << factory<TfrmExpGiornaliere>() << u"Appuntamenti_Giornalieri.ics"_s
            << QList<qint64>{5} << none;
        QTest::addRow("TfrmExpMensili")
            << factory<TfrmExpMensili>() << u"Appuntamenti_Mensili.ics"_s
            << QList<qint64>{5, 3, 2, 1} << oneLeftOut;
    }
    void eachGridWritesItsCardsInItsOrder()
    {
        QFETCH(Factory, make);
        QFETCH(QString, fileName);
        QFETCH(QList<qint64>, numbers);
        QFETCH(QString, leftOut);
        m_folder->writeArchive(cards());
        const QMap<qint64, Expected> expected = {
            {1, {ownUid(1), u"20241225T093000"_s, u"Controllo annuale"_s, u"-P15D"_s}},
            {2, {ownUid(2), u"20241220"_s, u"Rinnovo polizza"_s, u"-P5D"_s}},
            {3, {ownUid(3), u"20241218T100000"_s, u"Pagato"_s, QString()}},
            {5, {ownUid(5), u"20241215T080000"_s, u"Perch\u00E9; s\u00EC, \\"_s, u"PT0S"_s}},
        };

        const auto window = open(make);
        exportCalendar(window.get());

        QCOMPARE(m_boxes->texts(), QStringList{Done + leftOut + Question});
        QCOMPARE(m_boxes->shown[0].kind, MessageKind::Confirmation);
        const QString path = m_folder->file(fileName);
        QCOMPARE(m_opened->targets, QStringList{u'"' + path + u'"'});
        QStringList errors;
        const QList<ReadEvent> events = readCalendar(fileBytes(path), &errors);
        QCOMPARE(errors, QStringList());
        QCOMPARE(events.size(), numbers.size());
        for (qsizetype i = 0; i < events.size(); ++i) {
            const ReadEvent& e = events[i];
            const Expected& x = expected[numbers[i]];
            QCOMPARE(e.uid, x.uid);
            QCOMPARE(e.start, x.start);
            QCOMPARE(e.summary, x.summary);
            QCOMPARE(e.alarms, x.trigger.isEmpty() ? 0 : 1);
            QCOMPARE(e.trigger, x.trigger);
            QCOMPARE(e.stamp, Clock::now().toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s));
        }
    }

    // Typed cells reach the calendar as they reach the spreadsheet; another export of the same
    // archive, with a card added meanwhile, keeps every identifier.
    void typedTextsAndStableIdentifiers()
    {
        m_folder->writeArchive(cards());
        auto window = open(factory<TfrmExpImminenti>());
        auto* grid = NAMED(QTableView, window.get(), "grdRecords");
        QApplication::setActiveWindow(window.get());
        const QModelIndex contact = grid->model()->index(2, 6); // card 1, last by date
        grid->scrollTo(contact);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(contact).center());
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), u"  Dott. Rossi "_s);
        m_boxes->answerNext(MessageAnswer::No);
        exportCalendar(window.get());
        QVERIFY(m_opened->targets.isEmpty());

        const QString path = m_folder->file(u"Appuntamenti_Imminenti.ics"_s);
        QStringList errors;
        const QList<ReadEvent> first = readCalendar(fileBytes(path), &errors);
        QCOMPARE(errors, QStringList());
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[2].uid, ownUid(1));
        QCOMPARE(first[2].description, u"Persona o Ditta: Dott. Rossi"_s);
        QCOMPARE(first[2].location, u"Citt\u00E0 di Castello"_s);
        QCOMPARE(first[2].categories, QStringList{u"Salute"_s});

        QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsci"), Qt::LeftButton);
        window.reset();
        QList<TScheda> more = cards();
        more.append(appointment(u"14/12/2024"_s, u"00:00"_s, u"0"_s, u"Nuova"_s));
        m_folder->writeArchive(more);
        Clock::setNowForTesting(QDateTime(QDate(2024, 12, 16), QTime(11, 0)));
        window = open(factory<TfrmExpImminenti>());
        exportCalendar(window.get());
        const QList<ReadEvent> second = readCalendar(fileBytes(path), &errors);
        QCOMPARE(errors, QStringList());
        QStringList uids;
        for (const ReadEvent& e : second)
            uids << e.uid;
        QCOMPARE(uids, QStringList({ownUid(6), ownUid(5), ownUid(2), ownUid(1)}));
        QCOMPARE(second[3].description, u"Persona o Ditta: Studio Bianchi"_s);
    }

    // Both files of one grid come from what the grid shows: a card another copy changed or
    // deleted since the grid was filled is exported as the grid shows it, in both.
    void bothFilesAgreeAfterAnotherCopysChange()
    {
        m_folder->writeArchive(cards());
        const auto window = open(factory<TfrmExpScadenzario>());
        CardStore otherCopy(m_folder->archivePath());
        TScheda changed = cards()[0];
        changed[TScheda::Causale] = u"Cambiata altrove"_s;
        otherCopy.replaceAnyway(1, changed);
        otherCopy.removeAnyway(2);

        m_boxes->answerNext(MessageAnswer::Yes); // export now
        m_boxes->answerNext(MessageAnswer::No);  // not opened
        QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);
        m_boxes->answerNext(MessageAnswer::No);
        exportCalendar(window.get());
        QCOMPARE(m_boxes->texts().last(),
                 Done +
                     u"Una scheda non \u00E8 stata esportata perch\u00E9 la sua data non "
                     u"\u00E8 valida.\r\n\r\n"_s +
                     Question); // the fourth card only

        const QByteArray spreadsheet = fileBytes(m_folder->file(u"Riepilogo_Appuntamenti.xls"_s));
        QVERIFY(spreadsheet.contains("Controllo annuale"));
        QVERIFY(spreadsheet.contains("Rinnovo polizza"));
        QVERIFY(!spreadsheet.contains("Cambiata altrove"));
        QStringList errors;
        const QList<ReadEvent> events =
            readCalendar(fileBytes(m_folder->file(u"Riepilogo_Appuntamenti.ics"_s)), &errors);
        QCOMPARE(errors, QStringList());
        QStringList summaries;
        for (const ReadEvent& e : events)
            summaries << e.summary;
        QCOMPARE(summaries, QStringList({u"Controllo annuale"_s, u"Rinnovo polizza"_s, u"Pagato"_s,
                                         u"Perch\u00E9; s\u00EC, \\"_s}));
        QCOMPARE(events[0].start, u"20241225T093000"_s);
        QCOMPARE(events[0].trigger, u"-P15D"_s);
    }

    // A card whose hour runs past the year 9999 is no calendar's: left out, and named.
    void aCardPastTheLastYearIsNamed()
    {
        TScheda pastIt = appointment(u"31/12/9999"_s, u"23:30"_s, u"0"_s, u"Fine dei tempi"_s);
        pastIt[TScheda::OreApp] = u"23"_s;
        pastIt[TScheda::MinutiApp] = u"30"_s;
        TScheda lastYear = pastIt;
        lastYear[TScheda::OreApp] = u"10"_s;
        lastYear[TScheda::MinutiApp] = u"00"_s;
        lastYear[TScheda::Ora] = u"10:00"_s;
        m_folder->writeArchive({cards().first(), pastIt, lastYear, pastIt});
        const auto window = open(factory<TfrmExpScadenzario>());
        exportCalendar(window.get());
        QCOMPARE(m_boxes->texts(),
                 QStringList{Done +
                             u"Le schede 2 e 4 non sono state esportate perch\u00E9 il loro "
                             u"appuntamento va oltre l'anno 9999, che il calendario non pu\u00F2 "
                             u"contenere.\r\n\r\n"_s +
                             Question});
        QStringList errors;
        const QList<ReadEvent> events =
            readCalendar(fileBytes(m_folder->file(u"Riepilogo_Appuntamenti.ics"_s)), &errors);
        QCOMPARE(errors, QStringList());
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[1].start, u"99991231T100000"_s);
    }

    void refusedFileLeavesThePreviousOne()
    {
        m_folder->writeArchive(cards());
        const QString path = m_folder->file(u"Appuntamenti_Imminenti.ics"_s);
        QVERIFY(QDir().mkpath(path)); // a folder where the file goes
        const auto window = open(factory<TfrmExpImminenti>());
        exportCalendar(window.get());
        QCOMPARE(m_boxes->texts(),
                 QStringList{u"Attenzione: il sistema non permette di esportare gli appuntamenti "
                             u"nel file del calendario.\r\n\r\nAccertarsi che il disco non sia "
                             u"pieno e che la cartella del programma sia scrivibile."_s});
        QCOMPARE(m_boxes->shown[0].kind, MessageKind::Plain);
        QVERIFY(m_opened->targets.isEmpty());
        QVERIFY(QFileInfo(path).isDir());
        // Beside the archive, only its identifier in the calendar's settings.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({u"Archivio_Appuntamenti.pro"_s, u"Calendario_in_rete.ini"_s}));
    }

    // A long export shows how far it has got, over the grid, until its last row.
    void longExportShowsItsProgressToTheEnd()
    {
        m_folder->writeArchiveBytes(longArchive());
        const auto window = open(factory<TfrmExpScadenzario>());
        m_boxes->answerNext(MessageAnswer::No);
        QTest::mouseClick(NAMED(QWidget, window.get(), "cmdCalendario"), Qt::LeftButton);
        auto* progress = NAMED(ProgressWindow, window.get(), "frmEsportazioneInCorso");
        QCOMPARE(progress->windowTitle(), u" Esportazione in corso"_s);
        QVERIFY(progress->isModal());
        auto* bar = NAMED(QProgressBar, progress, "prgEsportazione");
        QCOMPARE(bar->maximum(), LongGridRows);
        auto* label = NAMED(QLabel, progress, "lblAvanzamento");
        QSignalSpy values(bar, &QProgressBar::valueChanged);
        QSignalSpy finished(progress, &QDialog::finished);
        QString lastText;
        connect(bar, &QProgressBar::valueChanged, label, [&] { lastText = label->text(); });

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished[0][0].toInt(), int(QDialog::Accepted));
        QVERIFY(!values.isEmpty());
        QCOMPARE(values.last()[0].toInt(), LongGridRows);
        QCOMPARE(lastText, u"Schede esportate: %1 di %1"_s.arg(LongGridRows));
        QTRY_VERIFY(!window->findChild<ProgressWindow*>());
        QCOMPARE(m_boxes->texts(),
                 QStringList{Done +
                             u"%1 schede non sono state esportate perch\u00E9 la loro data non "
                             u"\u00E8 valida.\r\n\r\n"_s.arg(Repeats) +
                             Question});
        QVERIFY(window->isEnabled());
        const QByteArray file = fileBytes(m_folder->file(u"Riepilogo_Appuntamenti.ics"_s));
        QCOMPARE(file.count("BEGIN:VEVENT"), 4 * Repeats);
        QVERIFY(file.endsWith("END:VCALENDAR\r\n"));
    }

    void cancellingLeavesTheFileOfBefore_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::addRow("Annulla") << false;
        QTest::addRow("Escape") << true;
    }
    void cancellingLeavesTheFileOfBefore()
    {
        QFETCH(bool, byEscape);
        m_folder->writeArchiveBytes(longArchive());
        const QString path = m_folder->file(u"Riepilogo_Appuntamenti.ics"_s);
        const QByteArray before("BEGIN:VCALENDAR\r\nthe export of before\r\n");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        const auto window = open(factory<TfrmExpScadenzario>());
        HeldWorkers held; // the writing waits until Annulla is pressed
        QTest::mouseClick(NAMED(QWidget, window.get(), "cmdCalendario"), Qt::LeftButton);
        auto* progress = NAMED(ProgressWindow, window.get(), "frmEsportazioneInCorso");
        auto* annulla = NAMED(QPushButton, progress, "btnAnnulla");
        QSignalSpy finished(progress, &QDialog::finished);
        if (byEscape)
            QTest::keyClick(progress, Qt::Key_Escape);
        else
            QTest::mouseClick(annulla, Qt::LeftButton);
        QVERIFY(!annulla->isEnabled());
        QCOMPARE(NAMED(QLabel, progress, "lblAvanzamento")->text(),
                 u"Annullamento dell'esportazione\u2026"_s);
        held.release();

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished[0][0].toInt(), int(QDialog::Rejected));
        QTRY_VERIFY(!window->findChild<ProgressWindow*>());
        QVERIFY(m_boxes->shown.isEmpty());
        QVERIFY(m_opened->targets.isEmpty());
        QVERIFY(window->isEnabled());
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({u"Archivio_Appuntamenti.pro"_s, u"Calendario_in_rete.ini"_s,
                              u"Riepilogo_Appuntamenti.ics"_s}));
    }

    void statusLineHint()
    {
        const auto window = open(factory<TfrmExpMensili>());
        auto* command = NAMED(QWidget, window.get(), "cmdCalendario");
        QCOMPARE(command->geometry(), QRect(618, 15, 49, 50));
        QTest::mouseMove(command, command->rect().center());
        QApplication::processEvents();
        QCOMPARE(NAMED(QLabel, window.get(), "panInfo")->text(),
                 u"Esporta gli appuntamenti in formato iCalendar (.ics) per il telefono o un "
                 u"altro calendario."_s);
    }

private:
    std::unique_ptr<ExportGrid> open(const Factory& make) { return openGrid(make, m_avvio.get()); }
    // Clicks the command and waits for the export's closing message.
    void exportCalendar(QWidget* window)
    {
        const qsizetype before = m_boxes->shown.size();
        QTest::mouseClick(NAMED(QWidget, window, "cmdCalendario"), Qt::LeftButton);
        QVERIFY(!window->isEnabled() || m_boxes->shown.size() > before);
        QTRY_VERIFY(m_boxes->shown.size() > before);
        QVERIFY(window->isEnabled());
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FakeMessageBoxes> m_boxes;
    std::unique_ptr<FakeAlertPlayer> m_player;
    std::unique_ptr<OpenedTargets> m_opened;
    std::unique_ptr<TfrmAvvio> m_avvio;
};

QTEST_MAIN(TestCalendarExport)
#include "tst_calendarexport.moc"
