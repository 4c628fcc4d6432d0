#include "app/Application.h"
#include "core/base/Clock.h"
#include "core/base/Maker.h"
#include "core/lists/SummaryLine.h"
#include "core/text/TextFormats.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/HeldWorkers.h"
#include "tests/support/ProgramScreens.h"
#include "widgets/AlertPlayer.h"
#include "widgets/PictureCommand.h"
#include "widgets/Pictures.h"
#include "widgets/report/ReportOutput.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// The start screen as the user meets it: the imminent appointments, the two pairs of pictures,
// the chime, the calendar and the commands that open the rest of the program.
class TestAvvio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void picturesFitTheirControls();
    void presence_data();
    void presence();
    void linesInCalendarOrder();
    void notice_data();
    void notice();
    void aCardEntersTheListOnItsFirstNoticeDay();
    void rebuiltAtEveryReturnFromTheEditor();
    void shownAgainReadsOffTheGuiThread();
    void hiddenWhileReadingTakesNoLines();
    void damagedCardsAreSkipped();
    void unreadableArchiveIsSaidPlainly();
    void closingStopsTheChime();
    void chimeOnlyOnceTheListIsPaintedWhole();
    void exitCommandClosesTheScreen();
    void realPlayerWithoutSoundFile();
    void calendarIsItalianFromMonday();
    void calendarKeepsItsDayAcrossTheEditor();
    void opensTheEditor_data();
    void opensTheEditor();
    void opensItsDialogs_data();
    void opensItsDialogs();
    void gridsListTheChosenDate_data();
    void gridsListTheChosenDate();
    void makerBannerOpensTheWebSite();
    void printsItsLines();
    void hundredThousandCards();

private:
    void showScreen();
    void backFromTheEditor();
    QStringList shownLines() const;
    bool presentPictures() const;
    bool absentPictures() const;
    QString sound() const { return m_screens->folder.file(QStringLiteral("Avviso.mp3")); }

    std::unique_ptr<ProgramScreens> m_screens;
};

namespace {

const QDate Today(2025, 6, 15);

QString day(int fromToday)
{
    return TextFormats::dateText(Today.addDays(fromToday));
}

TScheda imminent(const QString& causale, int fromToday = -1)
{
    return appointment(day(fromToday), QStringLiteral("09:30"), QStringLiteral("0"), causale);
}

TScheda future(const QString& causale)
{
    return appointment(day(30), QStringLiteral("09:30"), QStringLiteral("2"), causale);
}

QStringList linesOf(const QList<TScheda>& cards)
{
    QStringList lines;
    for (const TScheda& card : cards)
        lines.append(RigaRiepilogo(card));
    return lines;
}

// Calls back at every paint of a control or of any of its parts.
class PaintWatch final : public QObject
{
public:
    PaintWatch(QWidget* control, std::function<void()> painted)
        : m_control(control)
        , m_painted(std::move(painted))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == m_control || m_control->isAncestorOf(static_cast<QWidget*>(watched))))
            m_painted();
        return false;
    }

private:
    QWidget* m_control;
    std::function<void()> m_painted;
};

} // namespace

void TestAvvio::initTestCase()
{
    // The calendar must be Italian whatever language the process defaults to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestAvvio::init()
{
    Clock::setNowForTesting(QDateTime(Today, QTime(10, 0)));
    m_screens = std::make_unique<ProgramScreens>();
}

void TestAvvio::cleanup()
{
    ReportOutput::setHandlerForTesting({});
    m_screens.reset();
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// The lines come from a worker a moment after the screen shows: the user waits for them.
void TestAvvio::showScreen()
{
    m_screens->avvio()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screens->avvio()));
    QTRY_VERIFY(!reading(m_screens->avvio()));
}

void TestAvvio::backFromTheEditor()
{
    m_screens->editor()->close();
    QVERIFY(QTest::qWaitForWindowExposed(m_screens->avvio()));
    QTRY_VERIFY(!reading(m_screens->avvio()));
}

QStringList TestAvvio::shownLines() const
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

bool TestAvvio::presentPictures() const
{
    const TfrmAvvio* avvio = m_screens->avvio();
    return isShown(avvio, "imgPresenti") && isShown(avvio, "imgAppuntamentiSI") &&
           !isShown(avvio, "imgAssenti") && !isShown(avvio, "imgAppuntamentiNO");
}

bool TestAvvio::absentPictures() const
{
    const TfrmAvvio* avvio = m_screens->avvio();
    return !isShown(avvio, "imgPresenti") && !isShown(avvio, "imgAppuntamentiSI") &&
           isShown(avvio, "imgAssenti") && isShown(avvio, "imgAppuntamentiNO");
}

// A picture drawn at another shape than its control would come out stretched.
void TestAvvio::picturesFitTheirControls()
{
    const QList<Picture*> pictures = m_screens->avvio()->findChildren<Picture*>();
    QVERIFY(!pictures.isEmpty());
    for (const Picture* picture : pictures) {
        QSvgRenderer* drawing = Pictures::renderer(picture->pictureName());
        QVERIFY2(drawing->isValid(), qPrintable(picture->objectName()));
        QCOMPARE(drawing->defaultSize(), picture->size());
        QVERIFY2(drawing->viewBox() == QRect(QPoint(), picture->size()),
                 qPrintable(picture->objectName()));
    }
    QVERIFY(NAMED(QWidget, m_screens->avvio(), "btnCaricaLista")->isHidden());
}

void TestAvvio::presence_data()
{
    QTest::addColumn<bool>("archiveExists");
    QTest::addColumn<QList<TScheda>>("cards");
    QTest::addColumn<bool>("present");

    QTest::addRow("no archive file") << false << QList<TScheda>() << false;
    QTest::addRow("empty archive") << true << QList<TScheda>() << false;
    QTest::addRow("all fulfilled")
        << true
        << QList<TScheda>{appointment(day(-30), QStringLiteral("08:00"), QStringLiteral("0"),
                                      QStringLiteral("Pagata"), true),
                          appointment(day(0), QStringLiteral("08:00"), QStringLiteral("5"),
                                      QStringLiteral("Fatta"), true)}
        << false;
    QTest::addRow("none imminent")
        << true << QList<TScheda>{future(QStringLiteral("Lontano"))} << false;
    QTest::addRow("one unfulfilled a month ago")
        << true
        << QList<TScheda>{future(QStringLiteral("Lontano")),
                          imminent(QStringLiteral("Vecchio"), -30)}
        << true;
}

void TestAvvio::presence()
{
    QFETCH(bool, archiveExists);
    QFETCH(QList<TScheda>, cards);
    QFETCH(bool, present);

    if (archiveExists)
        m_screens->folder.writeArchive(cards);
    showScreen();

    QVERIFY(m_screens->folder.archiveExists());
    if (!archiveExists)
        QCOMPARE(m_screens->folder.archiveBytes(), QByteArray());
    QCOMPARE(presentPictures(), present);
    QCOMPARE(absentPictures(), !present);
    QCOMPARE(shownLines().size(), present ? 1 : 0);
    if (present) {
        QTRY_COMPARE(m_screens->player.played, QStringList{sound()});
    } else {
        paintAndSettle(m_screens->avvio());
        QCOMPARE(m_screens->player.played, QStringList());
    }
    QCOMPARE(m_screens->boxes.shown.size(), 0);
}

void TestAvvio::linesInCalendarOrder()
{
    const TScheda officina = makeCard({{TScheda::Data, QStringLiteral("05/03/2025")},
                                       {TScheda::Ora, QStringLiteral("09:30")},
                                       {TScheda::Avviso, QStringLiteral("0")},
                                       {TScheda::Causale, QStringLiteral("Tagliando auto")},
                                       {TScheda::Contatto, QStringLiteral("Officina")},
                                       {TScheda::Cel, QStringLiteral("347 1234567")},
                                       {TScheda::Ottemperata, TScheda::notFulfilled()}});
    const QList<TScheda> cards{imminent(QStringLiteral("Ultimo"), 0), future(QStringLiteral("No")),
                               officina, imminent(QStringLiteral("Primo"), -400),
                               imminent(QStringLiteral("Mezzo"), -10)};
    m_screens->folder.writeArchive(cards);
    showScreen();

    // By date and time, as the summary lists and the help say, whatever the archive's order.
    const QStringList lines = shownLines();
    QCOMPARE(lines, linesOf({cards[3], cards[2], cards[4], cards[0]}));
    QCOMPARE(lines[1], QStringLiteral("Data: 05/03/2025  Ora: 09:30  Causale: Tagliando auto") +
                           QString(40, u' ') + QStringLiteral("  Contatto: Officina") +
                           QString(22, u' ') + QStringLiteral(" Cel. 347 1234567"));

    const auto* list = NAMED(QListView, m_screens->avvio(), "lstRecords");
    const QFont font = list->model()->index(0, 0).data(Qt::FontRole).value<QFont>();
    QCOMPARE(font.pointSize(), 14);
    QVERIFY(QFontInfo(font).fixedPitch());
}

void TestAvvio::notice_data()
{
    QTest::addColumn<int>("fromToday");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("fulfilled");
    QTest::addColumn<bool>("listed");

    QTest::addRow("3 days ahead, notice 3") << 3 << QStringLiteral("3") << false << true;
    QTest::addRow("3 days ahead, notice 2") << 3 << QStringLiteral("2") << false << false;
    QTest::addRow("today, notice 0") << 0 << QStringLiteral("0") << false << true;
    QTest::addRow("tomorrow, notice 0") << 1 << QStringLiteral("0") << false << false;
    QTest::addRow("a year ago, not fulfilled") << -365 << QStringLiteral("0") << false << true;
    QTest::addRow("today, fulfilled") << 0 << QStringLiteral("5") << true << false;
}

void TestAvvio::notice()
{
    QFETCH(int, fromToday);
    QFETCH(QString, notice);
    QFETCH(bool, fulfilled);
    QFETCH(bool, listed);

    const TScheda card = appointment(day(fromToday), QStringLiteral("23:59"), notice,
                                     QStringLiteral("Scadenza"), fulfilled);
    m_screens->folder.writeArchive({card});
    showScreen();
    QCOMPARE(shownLines(), listed ? linesOf({card}) : QStringList());
    QCOMPARE(presentPictures(), listed);
}

void TestAvvio::aCardEntersTheListOnItsFirstNoticeDay()
{
    const TScheda card = appointment(day(3), QStringLiteral("10:00"), QStringLiteral("2"),
                                     QStringLiteral("Tagliando"));
    m_screens->folder.writeArchive({card});
    showScreen();
    QCOMPARE(shownLines(), QStringList());

    m_screens->avvio()->hide();
    Clock::setNowForTesting(QDateTime(Today.addDays(1), QTime(8, 0)));
    showScreen();
    QCOMPARE(shownLines(), linesOf({card}));
    QVERIFY(presentPictures());
    QTRY_COMPARE(m_screens->player.played.size(), 1);
}

void TestAvvio::rebuiltAtEveryReturnFromTheEditor()
{
    const TScheda card = imminent(QStringLiteral("Dentista"));
    m_screens->folder.writeArchive({card});
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);

    // Coming back with the card still imminent plays the chime again, from its beginning.
    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), "appApriArchivio"), Qt::LeftButton);
    QCOMPARE(m_screens->player.stops, 0); // hiding the screen lets the chime finish
    backFromTheEditor();
    QTRY_COMPARE(m_screens->player.played, QStringList(2, sound()));
    QCOMPARE(shownLines(), linesOf({card}));

    // The card marked fulfilled meanwhile.
    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), "btnArchivio"), Qt::LeftButton);
    TScheda done = card;
    done[TScheda::Ottemperata] = TScheda::fulfilled();
    m_screens->folder.writeArchive({done});
    backFromTheEditor();
    QCOMPARE(shownLines(), QStringList());
    QVERIFY(absentPictures());
    paintAndSettle(m_screens->avvio());
    QCOMPARE(m_screens->player.played.size(), 2);
}

// Shown again when the editor closes, the screen is there at once and says, to the eye and to a
// screen reader, that it reads; Stampa, the pictures and the chime wait for the lines.
void TestAvvio::shownAgainReadsOffTheGuiThread()
{
    const TScheda dentista = imminent(QStringLiteral("Dentista"));
    m_screens->folder.writeArchive({dentista});
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    TfrmAvvio* avvio = m_screens->avvio();
    QTest::mouseClick(NAMED(QWidget, avvio, "btnArchivio"), Qt::LeftButton);
    const TScheda idraulico = imminent(QStringLiteral("Idraulico"), -2);
    m_screens->folder.writeArchive({dentista, idraulico});

    int printed = 0;
    ReportOutput::setHandlerForTesting(
        [&](ReportOutput::Request, QWidget*, const PreparedReport&) { ++printed; });
    auto* list = NAMED(QListView, avvio, "lstRecords");
    auto* btnStampa = NAMED(QWidget, avvio, "btnStampa");
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(list);
    const QString readingText = QStringLiteral(u"Lettura dell'archivio\u2026");
    {
        HeldWorkers held; // the reading waits its turn
        m_screens->editor()->close();
        QApplication::setActiveWindow(avvio);
        QVERIFY(QTest::qWaitForWindowActive(avvio));
        auto* state = NAMED(QLabel, avvio, "lblLettura");
        QVERIFY(state->isVisible());
        QCOMPARE(state->text(), readingText);
        QVERIFY(list->rect().contains(state->geometry())); // over the lines
        QCOMPARE(said->text(QAccessible::Name), QStringLiteral("Appuntamenti imminenti"));
        QCOMPARE(said->text(QAccessible::Description), readingText);
        QVERIFY(said->state().focused);
        QCOMPARE(list->model()->rowCount(), 0); // the lines of before are gone
        QVERIFY(presentPictures());             // and the pictures say what they said, for now

        QVERIFY(!btnStampa->isEnabled());
        QTest::mouseClick(btnStampa, Qt::LeftButton);
        QTest::keyClick(avvio, Qt::Key_P, Qt::ControlModifier);
        paintAndSettle(avvio);
        QCOMPARE(printed, 0);
        QCOMPARE(m_screens->player.played.size(), 1); // no chime before the lines
    }
    QTRY_VERIFY(!reading(avvio));
    QCOMPARE(shownLines(), linesOf({idraulico, dentista}));
    QVERIFY(presentPictures());
    QCOMPARE(said->text(QAccessible::Description), QString());
    QTRY_COMPARE(m_screens->player.played.size(), 2);
    QVERIFY(btnStampa->isEnabled());
    QTest::keyClick(avvio, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(printed, 1);
    QCOMPARE(m_screens->boxes.shown.size(), 0);
}

// The editor opened again before the lines came: the hidden screen takes none and plays no
// chime; shown once more, it reads afresh.
void TestAvvio::hiddenWhileReadingTakesNoLines()
{
    const TScheda dentista = imminent(QStringLiteral("Dentista"));
    m_screens->folder.writeArchive({dentista});
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    TfrmAvvio* avvio = m_screens->avvio();
    QTest::mouseClick(NAMED(QWidget, avvio, "btnArchivio"), Qt::LeftButton);
    {
        HeldWorkers held;
        m_screens->editor()->close();
        QVERIFY(QTest::qWaitForWindowExposed(avvio));
        QVERIFY(reading(avvio));
        QTest::mouseClick(NAMED(QWidget, avvio, "btnArchivio"), Qt::LeftButton);
        QVERIFY(!avvio->isVisible());
    }
    QVERIFY(Async::workers()->waitForDone(10000));
    QCoreApplication::processEvents();
    QCOMPARE(shownLines(), QStringList());
    QVERIFY(!reading(avvio));
    QCOMPARE(m_screens->player.played.size(), 1);

    const TScheda idraulico = imminent(QStringLiteral("Idraulico"), -2);
    m_screens->folder.writeArchive({dentista, idraulico});
    backFromTheEditor();
    QCOMPARE(shownLines(), linesOf({idraulico, dentista}));
    QTRY_COMPARE(m_screens->player.played.size(), 2);
}

void TestAvvio::damagedCardsAreSkipped()
{
    const TScheda first = imminent(QStringLiteral("Prima"));
    const TScheda last = imminent(QStringLiteral("Ultima"));
    TScheda badDate = imminent(QStringLiteral("Data impossibile"));
    badDate[TScheda::Data] = QStringLiteral("31/02/2025");
    TScheda badNotice = imminent(QStringLiteral("Avviso illeggibile"));
    badNotice[TScheda::Avviso] = QStringLiteral("x3");
    TScheda fulfilledBadDate = appointment(QStringLiteral("00/00/0000"), QStringLiteral("08:00"),
                                           QStringLiteral("0"), QStringLiteral("Fatta"), true);

    // Only damaged cards: nothing imminent to say.
    m_screens->folder.writeArchive({badDate, badNotice});
    showScreen();
    QCOMPARE(shownLines(), QStringList());
    QVERIFY(absentPictures());

    m_screens->avvio()->hide();
    m_screens->folder.writeArchive({first, badDate, fulfilledBadDate, badNotice, last});
    showScreen();
    QCOMPARE(shownLines(), linesOf({first, last}));
    QVERIFY(presentPictures());
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    QCOMPARE(m_screens->boxes.shown.size(), 0);
}

void TestAvvio::unreadableArchiveIsSaidPlainly()
{
    const QList<TScheda> cards{imminent(QStringLiteral("Uno")), imminent(QStringLiteral("Due"))};
    m_screens->folder.writeArchive(cards);
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);

    m_screens->avvio()->hide();
    QVERIFY(QFile::remove(m_screens->folder.archivePath()));
    QVERIFY(QDir().mkdir(m_screens->folder.archivePath())); // cannot be opened as the archive
    showScreen();
    // Neither the old lines nor "no appointments": the balloon says the archive is unreadable.
    QCOMPARE(shownLines(), QStringList());
    const auto visible = [this](const char* name) {
        return isShown(m_screens->avvio(), name);
    };
    QVERIFY(visible("imgIlleggibile"));
    QVERIFY(!visible("imgPresenti") && !visible("imgAssenti") && !visible("imgAppuntamentiSI"));
    paintAndSettle(m_screens->avvio());
    QCOMPARE(m_screens->player.played.size(), 1);
    QCOMPARE(m_screens->boxes.shown.size(), 0);

    // Readable again, the screen says what it holds.
    m_screens->avvio()->hide();
    QVERIFY(QDir().rmdir(m_screens->folder.archivePath()));
    m_screens->folder.writeArchive(cards);
    showScreen();
    QVERIFY(presentPictures() && !visible("imgIlleggibile"));
    QCOMPARE(shownLines(), linesOf({cards[1], cards[0]})); // same day and time: by their text
}

void TestAvvio::closingStopsTheChime()
{
    m_screens->folder.writeArchive({imminent(QStringLiteral("Avviso"))});
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    m_screens->avvio()->close();
    QCOMPARE(m_screens->player.stops, 1);

    // Closed before the chime could start: it never does, not even when the screen comes back
    // with nothing to announce.
    m_screens->avvio()->show();
    m_screens->avvio()->close();
    m_screens->folder.writeArchive({});
    showScreen();
    paintAndSettle(m_screens->avvio());
    QCOMPARE(m_screens->player.played.size(), 1);
}

// At start-up the list is laid out before the window's first paint, which shows its lines with
// their scroll bars; the chime's player is made only after that paint, and nothing of the list is
// painted again for it.
void TestAvvio::chimeOnlyOnceTheListIsPaintedWhole()
{
    QList<TScheda> cards;
    for (int i = 0; i < 40; ++i) // more than the list's height holds
        cards.append(imminent(QStringLiteral("Visita %1").arg(i)));
    m_screens->folder.writeArchive(cards);
    m_screens->avvio()->setFirstListing(startFirstListing().imminent);
    auto* list = NAMED(QListView, m_screens->avvio(), "lstRecords");
    int paints = 0;
    int paintsAfterTheChime = 0;
    bool wholeAtTheFirst = false;
    PaintWatch watch(list, [&] {
        if (!m_screens->player.played.isEmpty())
            ++paintsAfterTheChime;
        if (paints++ == 0)
            wholeAtTheFirst = list->model()->rowCount() == 40 &&
                              list->verticalScrollBar()->isVisible() &&
                              list->verticalScrollBar()->maximum() > 0 &&
                              !list->viewport()->geometry().intersects(
                                  list->verticalScrollBar()->parentWidget()->geometry());
    });
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    QCoreApplication::sendPostedEvents(); // what was left for after the chime
    QCoreApplication::processEvents();
    QVERIFY(paints > 0);
    QVERIFY(wholeAtTheFirst);
    QCOMPARE(paintsAfterTheChime, 0);
}

void TestAvvio::exitCommandClosesTheScreen()
{
    m_screens->folder.writeArchive({imminent(QStringLiteral("Avviso"))});
    showScreen();
    QTRY_COMPARE(m_screens->player.played.size(), 1);
    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), "imgEsci"), Qt::LeftButton);
    QVERIFY(!m_screens->avvio()->isVisible());
    QCOMPARE(m_screens->player.stops, 1);
    QCOMPARE(m_screens->boxes.shown.size(), 0); // no question asked
}

void TestAvvio::realPlayerWithoutSoundFile()
{
    AlertPlayer::install(nullptr); // the program's own player
    QVERIFY(!QFile::exists(sound()));
    AlertPlayer::current().play(sound());
    AlertPlayer::current().stop();

    m_screens->folder.writeArchive({imminent(QStringLiteral("Silenzio"))});
    showScreen();
    paintAndSettle(m_screens->avvio());
    QVERIFY(m_screens->avvio()->isVisible());
    QVERIFY(presentPictures());
    QCOMPARE(shownLines().size(), 1);
    m_screens->avvio()->close();
    QCOMPARE(m_screens->boxes.shown.size(), 0);
}

void TestAvvio::calendarIsItalianFromMonday()
{
    auto* calendar = NAMED(QCalendarWidget, m_screens->avvio(), "calAppuntamenti");
    QCOMPARE(calendar->selectedDate(), Today);
    QCOMPARE(m_screens->avvio()->chosenDate(), Today);
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    showScreen();

    QCOMPARE(NAMED(QToolButton, calendar, "qt_calendar_monthbutton")->text(),
             QStringLiteral("giugno"));
    const QAbstractItemModel* days =
        NAMED(QTableView, calendar, "qt_calendar_calendarview")->model();
    QStringList header;
    for (int column = 0; column < days->columnCount(); ++column)
        header.append(days->index(0, column).data().toString());
    QCOMPARE(header.join(u' '), QStringLiteral("lun mar mer gio ven sab dom"));
}

void TestAvvio::calendarKeepsItsDayAcrossTheEditor()
{
    showScreen();
    auto* days = NAMED(QTableView, m_screens->avvio(), "qt_calendar_calendarview");
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Down);
    const QDate picked = Today.addDays(9);
    QCOMPARE(m_screens->avvio()->chosenDate(), picked);

    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), "appApriArchivio"), Qt::LeftButton);
    Clock::setNowForTesting(QDateTime(Today.addDays(1), QTime(9, 0))); // even on another day
    backFromTheEditor();
    QCOMPARE(m_screens->avvio()->chosenDate(), picked);
    QCOMPARE(NAMED(QCalendarWidget, m_screens->avvio(), "calAppuntamenti")->selectedDate(), picked);
}

void TestAvvio::opensTheEditor_data()
{
    QTest::addColumn<QString>("control");
    QTest::addRow("desk calendar picture") << QStringLiteral("appApriArchivio");
    QTest::addRow("ARCHIVIO APPUNTAMENTI") << QStringLiteral("btnArchivio");
}

void TestAvvio::opensTheEditor()
{
    QFETCH(QString, control);
    showScreen();
    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), qPrintable(control)), Qt::LeftButton);
    QVERIFY(m_screens->editor()->isVisible());
    QVERIFY(!m_screens->avvio()->isVisible());
}

void TestAvvio::opensItsDialogs_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("dialog");

    QTest::addRow("day grid") << QStringLiteral("btnGiorno") << QStringLiteral("frmExpGiornaliere");
    QTest::addRow("month grid") << QStringLiteral("btnMese") << QStringLiteral("frmExpMensili");
    QTest::addRow("imminent grid")
        << QStringLiteral("btnExcel") << QStringLiteral("frmExpImminenti");
    QTest::addRow("help") << QStringLiteral("imgGuida") << QStringLiteral("frmGuida");
    QTest::addRow("information") << QStringLiteral("imgInfo") << QStringLiteral("frmInfo");
    QTest::addRow("splash") << QStringLiteral("imgCopyright") << QStringLiteral("frmSplash");
}

void TestAvvio::opensItsDialogs()
{
    QFETCH(QString, control);
    QFETCH(QString, dialog);
    showScreen();

    QString opened;
    QWidget* owner = nullptr;
    bool screenVisibleBeneath = false;
    QPointer<QWidget> modal;
    whenModalShown([&](QWidget* shown) {
        opened = shown->objectName();
        owner = shown->parentWidget();
        screenVisibleBeneath = m_screens->avvio()->isVisible();
        modal = shown;
        shown->close();
    });
    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), qPrintable(control)), Qt::LeftButton);
    QCOMPARE(opened, dialog);
    QCOMPARE(owner, m_screens->avvio());
    QVERIFY(screenVisibleBeneath);
    QTRY_VERIFY(modal.isNull()); // destroyed once closed
}

void TestAvvio::gridsListTheChosenDate_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("reasons");
    QTest::addRow("btnGiorno: that day")
        << QStringLiteral("btnGiorno") << QStringList{QStringLiteral("Quel giorno")};
    QTest::addRow("btnMese: that month")
        << QStringLiteral("btnMese")
        << QStringList{QStringLiteral("Quel giorno"), QStringLiteral("Inizio mese")};
}

// The start screen hands its chosen date, not today, to the day and month grids.
void TestAvvio::gridsListTheChosenDate()
{
    QFETCH(QString, control);
    QFETCH(QStringList, reasons);
    m_screens->folder.writeArchive(
        {appointment(day(0), QStringLiteral("10:00"), QStringLiteral("0"), QStringLiteral("Oggi")),
         appointment(QStringLiteral("20/03/2025"), QStringLiteral("10:00"), QStringLiteral("0"),
                     QStringLiteral("Quel giorno")),
         appointment(QStringLiteral("01/03/2025"), QStringLiteral("09:00"), QStringLiteral("0"),
                     QStringLiteral("Inizio mese"))});
    showScreen();
    NAMED(QCalendarWidget, m_screens->avvio(), "calAppuntamenti")
        ->setSelectedDate(QDate(2025, 3, 20));

    QStringList cells;
    whenModalShown([&](QWidget* grid) {
        QTRY_VERIFY(!reading(grid)); // the rows come from a worker
        const QAbstractItemModel* rows = NAMED(QTableView, grid, "grdRecords")->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            for (int column = 0; column < rows->columnCount(); ++column)
                cells.append(rows->index(row, column).data().toString());
        grid->close();
    });
    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), qPrintable(control)), Qt::LeftButton);
    QStringList listed;
    for (const char* reason : {"Oggi", "Quel giorno", "Inizio mese"})
        if (cells.contains(QLatin1String(reason)))
            listed.append(QLatin1String(reason));
    QCOMPARE(listed, reasons);
}

void TestAvvio::makerBannerOpensTheWebSite()
{
    QFile banner(QStringLiteral(":/pictures/start/quintavo.svg"));
    QVERIFY(banner.open(QIODevice::ReadOnly));
    const QString drawing = QString::fromUtf8(banner.readAll());
    QVERIFY(drawing.contains(Maker::name()));
    QVERIFY(drawing.contains(Maker::webHost()));

    OpenedTargets opened;
    showScreen();
    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), "imgQuintavo"), Qt::LeftButton);
    QCOMPARE(opened.targets, QStringList{Maker::webSite()});
}

void TestAvvio::printsItsLines()
{
    const QList<TScheda> cards{imminent(QStringLiteral("Uno")), future(QStringLiteral("Dopo")),
                               imminent(QStringLiteral("Due"), -3)};
    m_screens->folder.writeArchive(cards);
    showScreen();

    QList<ReportOutput::Request> requests;
    QWidget* owner = nullptr;
    PreparedReport report;
    ReportOutput::setHandlerForTesting(
        [&](ReportOutput::Request request, QWidget* from, const PreparedReport& prepared) {
            requests.append(request);
            owner = from;
            report = prepared;
        });
    QTest::mouseClick(NAMED(QWidget, m_screens->avvio(), "btnStampa"), Qt::LeftButton);
    QCOMPARE(requests, QList<ReportOutput::Request>{ReportOutput::Request::Print});
    QCOMPARE(owner, m_screens->avvio());

    QVERIFY(report.pageCount() >= 1);
    const std::optional<PlacedItem> title = report.pages.front().first(u"txtTitolo");
    QVERIFY(title);
    QCOMPARE(title->text, QStringLiteral("Riepilogo appuntamenti imminenti"));
    QStringList printed;
    for (const PreparedPage& page : report.pages) {
        for (const PlacedItem& line : page.itemsOf(u"txtRiepilogo"))
            printed.append(line.text);
    }
    const QStringList lines = linesOf({cards[2], cards[0]}); // as the screen lists them
    QCOMPARE(printed.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) // the printout may cut a line at the margin
        QVERIFY2(!printed[i].isEmpty() && lines[i].startsWith(printed[i]), qPrintable(printed[i]));
}

// A large archive full of imminent cards: every card is listed (how fast is measured in bench/).
void TestAvvio::hundredThousandCards()
{
    constexpr int Cards = 100000;
    const QByteArray record = imminent(QStringLiteral("Controllo periodico")).encode();
    QByteArray bytes;
    bytes.reserve(record.size() * Cards);
    for (int i = 0; i < Cards; ++i)
        bytes += record;
    m_screens->folder.writeArchiveBytes(bytes);
    bytes.clear();

    showScreen();
    QCOMPARE(NAMED(QListView, m_screens->avvio(), "lstRecords")->model()->rowCount(), Cards);
    QVERIFY(presentPictures());
}

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
