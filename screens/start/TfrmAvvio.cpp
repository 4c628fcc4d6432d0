#include "screens/start/TfrmAvvio.h"

#include "core/archive/ArchiveFile.h"
#include "core/archive/LockWait.h"
#include "core/base/Async.h"
#include "core/base/Clock.h"
#include "core/base/Maker.h"
#include "core/base/ProgramFolder.h"
#include "core/lists/ImminentNews.h"
#include "core/lists/LiveRefresh.h"
#include "core/lists/SummaryLine.h"
#include "screens/calendar/CalendarCommand.h"
#include "screens/export/ExportGrid.h"
#include "screens/help/TfrmGuida.h"
#include "screens/help/TfrmInfo.h"
#include "screens/help/TfrmSplash.h"
#include "screens/print/ListReport.h"
#include "widgets/AlertPlayer.h"
#include "widgets/Colours.h"
#include "widgets/CommandKeys.h"
#include "widgets/Controls.h"
#include "widgets/DesktopNotifier.h"
#include "widgets/DesktopOpener.h"
#include "widgets/Dialogs.h"
#include "widgets/ItalianCalendar.h"
#include "widgets/LineListModel.h"
#include "widgets/LineListView.h"
#include "widgets/LinesReading.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>

#include <exception>
#include <vector>

namespace {

// How long the chime may wait for the first paint.
constexpr int AlertFallbackMs = 300;
// How long the screen lets pass before it reads again an archive whose lock is held elsewhere;
// and, once it has said that the archive cannot be read, how often it looks again, so that the
// list comes as soon as the other program lets the archive go.
constexpr int HeldRetryMs = 100;
constexpr int HeldLongRetryMs = 1000;

Shape* whiteBox(const char* name, QWidget* parent, const QRect& geometry)
{
    return new Shape(QString::fromLatin1(name), parent, geometry, Qt::white, Colours::OutlineBlue);
}

// The list read on a worker, for the archive and the day as they are when it starts; a lock held
// elsewhere is not waited for (the screen tries again itself).
auto imminentReading()
{
    return [today = Clock::today(),
            path = ArchiveFile::defaultPath()](const std::atomic_bool& stopped) {
        return ImminentNews::imminentLines(today, path, 1, ArchiveFile::Patience::TryOnce, stopped);
    };
}

} // namespace

TfrmAvvio::TfrmAvvio(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAvvio"));
    WindowSetup::fixed(this, QStringLiteral(" Orbelia"), QSize(988, 660),
                       WindowSetup::TitleButtons::CloseAndMinimise);
    WindowSetup::setVerticalGradient(this, Colours::SteelBlue, Qt::white);

    buildPanel();
    buildFooter();
    connectCommands();
    m_calendarCommand = new CalendarCommand(m_panContainer, QPoint(878, 110));
    CommandKeys::give(this, HelpTopic::StartScreen);

    m_alertFallback.setSingleShot(true);
    m_alertFallback.setInterval(AlertFallbackMs);
    connect(&m_alertFallback, &QTimer::timeout, this, &TfrmAvvio::playAlert);

    m_liveRefresh = new LiveRefresh(ArchiveFile::defaultPath(), this);
    connect(m_liveRefresh, &LiveRefresh::refreshDue, this, &TfrmAvvio::liveRebuild);
    m_notifier = new DesktopNotifier(this);
    connect(m_notifier, &DesktopNotifier::activated, this, &TfrmAvvio::bringForward);
    m_heldRetry.setSingleShot(true);
    m_heldRetry.setInterval(HeldRetryMs);
    connect(&m_heldRetry, &QTimer::timeout, this, &TfrmAvvio::retryWhileHeld);
}

void TfrmAvvio::buildPanel()
{
    m_panContainer = new Shape(QStringLiteral("panContainer"), this, QRect(14, 14, 960, 586),
                               Qt::white, Colours::SteelBlue.darker(140));
    QWidget* pan = m_panContainer;

    auto* shpSfondo = new Shape(QStringLiteral("shpSfondo"), pan, QRect(4, 4, 952, 578), Qt::white);
    shpSfondo->setGradient(Colours::SteelBlue, Qt::white);

    Controls::picture(pan, "icoIstruzioni", QStringLiteral("start/istruzioni"),
                      QRect(16, 16, 233, 74));
    new Shape(QStringLiteral("bkgCalendario"), pan, QRect(16, 98, 233, 202), Colours::LightBlue,
              Colours::OutlineBlue);
    m_calAppuntamenti = makeItalianCalendar(pan, Clock::today());
    m_calAppuntamenti->setFont(Fonts::tahoma(7));
    m_calAppuntamenti->setGeometry(40, 116, 182, 164);

    whiteBox("shpGiorno", pan, QRect(16, 310, 233, 50));
    whiteBox("shpMese", pan, QRect(16, 368, 233, 50));
    m_btnGiorno = Controls::command(pan, "btnGiorno", QStringLiteral("start/giorno"),
                                    QRect(24, 322, 220, 30));
    m_btnMese =
        Controls::command(pan, "btnMese", QStringLiteral("start/mese"), QRect(24, 380, 220, 30));

    whiteBox("shpArchivio", pan, QRect(16, 428, 233, 142));
    m_appApriArchivio = Controls::command(
        pan, "appApriArchivio", QStringLiteral("start/apri-archivio"), QRect(76, 440, 119, 82));
    m_btnArchivio = Controls::command(pan, "btnArchivio", QStringLiteral("start/archivio"),
                                      QRect(24, 530, 220, 30));

    whiteBox("sfoNome", pan, QRect(256, 16, 688, 74));
    Controls::picture(pan, "imgNome", QStringLiteral("start/nome"), QRect(302, 34, 592, 38));
    m_imgInfo =
        Controls::command(pan, "imgInfo", QStringLiteral("start/info"), QRect(262, 24, 30, 30),
                          QStringLiteral("Informazioni su Orbelia"));
    m_imgGuida = Controls::command(pan, "imgGuida", QStringLiteral("start/guida"),
                                   QRect(908, 24, 29, 28), QStringLiteral("Guida all'utilizzo"));

    // Carries the list loading only; the user never sees it.
    m_btnCaricaLista = new QPushButton(pan);
    m_btnCaricaLista->setObjectName(QStringLiteral("btnCaricaLista"));
    m_btnCaricaLista->setGeometry(216, 22, 25, 20);
    m_btnCaricaLista->hide();

    whiteBox("sfoScadenze", pan, QRect(256, 98, 688, 471));
    m_imgAppuntamentiSI =
        Controls::picture(pan, "imgAppuntamentiSI", QStringLiteral("start/appuntamenti-si"),
                          QRect(336, 108, 168, 260));
    m_imgAppuntamentiNO =
        Controls::picture(pan, "imgAppuntamentiNO", QStringLiteral("start/appuntamenti-no"),
                          QRect(344, 108, 151, 260));
    m_imgPresenti = Controls::picture(pan, "imgPresenti", QStringLiteral("start/presenti"),
                                      QRect(548, 104, 271, 215));
    m_imgAssenti = Controls::picture(pan, "imgAssenti", QStringLiteral("start/assenti"),
                                     QRect(548, 104, 271, 215));
    m_imgIlleggibile = Controls::picture(pan, "imgIlleggibile", QStringLiteral("start/illeggibile"),
                                         QRect(548, 104, 271, 215));
    m_imgIlleggibile->setToolTip(
        QStringLiteral(u"Non \u00E8 stato possibile leggere l'archivio degli appuntamenti."));
    m_imgAttesa = Controls::picture(pan, "imgAttesa", QStringLiteral("start/attesa"),
                                    QRect(548, 104, 271, 215));
    m_imgAttesa->setToolTip(QStringLiteral(u"L'archivio \u00E8 in uso da un altro programma: "
                                           u"l'elenco compare appena \u00E8 libero."));
    showPresence(Presence::Absent);

    m_btnStampa = Controls::command(pan, "btnStampa", QStringLiteral("start/stampa"),
                                    QRect(608, 326, 158, 43));
    m_btnExcel =
        Controls::command(pan, "btnExcel", QStringLiteral("start/excel"), QRect(776, 326, 158, 43));

    auto* shpOmbra =
        new Shape(QStringLiteral("shpOmbra"), pan, QRect(272, 373, 662, 184), Colours::FrameBlue);
    shpOmbra->setOutline(Colours::OutlineBlue);
    m_lstRecords = new LineListView(QStringLiteral("lstRecords"), 14, pan);
    m_lstRecords->setGeometry(276, 376, 654, 177);
    // Stampa prints the lines shown: it waits for them.
    m_reading = new LinesReading(m_lstRecords, {m_btnStampa});

    // What the pictures and the list say, for a screen reader.
    m_lstRecords->setAccessibleName(QStringLiteral("Appuntamenti imminenti"));
    m_imgPresenti->setAccessibleName(QStringLiteral("Ci sono appuntamenti"));
    m_imgAssenti->setAccessibleName(QStringLiteral("Non ci sono appuntamenti"));
    m_imgIlleggibile->setAccessibleName(QStringLiteral("Archivio non leggibile"));
    m_imgAttesa->setAccessibleName(QStringLiteral("In attesa dell'archivio"));
}

void TfrmAvvio::buildFooter()
{
    whiteBox("shpCalce", this, QRect(14, 608, 960, 36));
    m_imgCopyright = Controls::command(this, "imgCopyright", QStringLiteral("start/copyright"),
                                       QRect(24, 616, 23, 22), Maker::rightsNotice());
    m_imgQuintavo = Controls::command(this, "imgQuintavo", QStringLiteral("start/quintavo"),
                                      QRect(57, 615, 872, 18), Maker::webSite());
    m_imgEsci = Controls::command(this, "imgEsci", QStringLiteral("start/esci"),
                                  QRect(948, 618, 17, 18), QStringLiteral("Esci da Orbelia"));
}

void TfrmAvvio::connectCommands()
{
    connect(m_btnCaricaLista, &QPushButton::clicked, this, &TfrmAvvio::btnCaricaListaClick);
    connect(m_appApriArchivio, &PictureCommand::clicked, this, &TfrmAvvio::appApriArchivioClick);
    connect(m_btnArchivio, &PictureCommand::clicked, this, &TfrmAvvio::appApriArchivioClick);
    connect(m_btnGiorno, &PictureCommand::clicked, this, &TfrmAvvio::btnGiornoClick);
    connect(m_btnMese, &PictureCommand::clicked, this, &TfrmAvvio::btnMeseClick);
    connect(m_btnExcel, &PictureCommand::clicked, this, &TfrmAvvio::btnExcelClick);
    connect(m_btnStampa, &PictureCommand::clicked, this, &TfrmAvvio::btnStampaClick);
    connect(m_imgGuida, &PictureCommand::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(m_imgInfo, &PictureCommand::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(m_imgCopyright, &PictureCommand::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(m_imgQuintavo, &PictureCommand::clicked, this, &TfrmAvvio::imgQuintavoClick);
    connect(m_imgEsci, &PictureCommand::clicked, this, &TfrmAvvio::imgEsciClick);
}

QDate TfrmAvvio::chosenDate() const
{
    return m_calAppuntamenti->selectedDate();
}

void TfrmAvvio::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window brought back from the task bar is not shown anew.
    if (!event->spontaneous()) {
        // Watching first: a save while the list is read then brings another rebuild.
        m_liveRefresh->resume();
        markToday(m_calAppuntamenti);
        FormShow();
    }
}

void TfrmAvvio::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimised, the screen stays on show and keeps following the present. Hidden, it wants
    // nothing read meanwhile: its next showing reads afresh.
    if (!event->spontaneous()) {
        m_liveRefresh->pause();
        stopReading();
    }
}

void TfrmAvvio::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TfrmAvvio::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_alertPending)
        QTimer::singleShot(0, this, &TfrmAvvio::playAlert);
}

void TfrmAvvio::FormShow()
{
    stopReading();
    m_heldUntil.setRemainingTime(LockWait::Limit);
    if (m_firstListing.isValid())
        showReading(showLines(takeFirstListing())); // read beside the start-up, painted at once
    else
        btnCaricaListaClick();
}

void TfrmAvvio::retryWhileHeld()
{
    if (isVisible()) // else the next showing reads afresh
        readQuietly(&TfrmAvvio::showListed);
}

void TfrmAvvio::showReading(CardLines::Outcome read)
{
    if (read == CardLines::Outcome::Held) {
        // Looked at again and again, while the screen says it is waiting; past the wait's limit
        // it says the archive cannot be read, and still looks now and then.
        const bool waiting = !m_heldUntil.hasExpired();
        m_heldRetry.start(waiting ? HeldRetryMs : HeldLongRetryMs);
        if (waiting) {
            showPresence(Presence::Waiting);
            return;
        }
        m_lstRecords->lines()->setLines(CardLineStore());
    }
    // A failure is never told as "no appointments", and no chime sounds for it.
    if (read != CardLines::Outcome::Complete) {
        showPresence(Presence::Unreadable);
        return;
    }
    const bool present = m_lstRecords->lines()->rowCount() > 0;
    showPresence(present ? Presence::Present : Presence::Absent);
    if (present) {
        m_alertPending = true;
        m_alertFallback.start();
        update();
    }
}

void TfrmAvvio::FormClose()
{
    m_alertPending = false;
    m_alertFallback.stop();
    AlertPlayer::current().stop();
}

void TfrmAvvio::setFirstListing(QFuture<CardLines> listing)
{
    m_firstListing = std::move(listing);
}

void TfrmAvvio::attachCalendar(CalendarPublishing& publishing)
{
    m_calendarCommand->attach(publishing);
}

void TfrmAvvio::btnCaricaListaClick()
{
    stopReading();
    m_lstRecords->lines()->clear();
    m_reading->start(imminentReading(), [this](CardLines listed) {
        showListed(std::move(listed));
        afterReading();
    });
}

void TfrmAvvio::showListed(CardLines listed)
{
    showReading(showLines(std::move(listed)));
}

CardLines TfrmAvvio::takeFirstListing()
{
    CardLines listed = m_firstListing.takeResult();
    m_firstListing = QFuture<CardLines>();
    return listed;
}

CardLines::Outcome TfrmAvvio::showLines(CardLines listed)
{
    // A lock held elsewhere changes nothing yet; after a failed read what was read so far stays
    // listed.
    if (listed.outcome != CardLines::Outcome::Held) {
        m_lstRecords->lines()->setLines(std::move(listed.lines));
        // Laid out now, not at the next turn of the loop: the first paint shows the lines with
        // their scroll bars, and the chime that follows it finds nothing left to paint.
        m_lstRecords->doItemsLayout();
    }
    return listed.outcome;
}

void TfrmAvvio::showPresence(Presence presence)
{
    m_presence = presence;
    m_imgPresenti->setVisible(presence == Presence::Present);
    m_imgAppuntamentiSI->setVisible(presence == Presence::Present);
    m_imgAssenti->setVisible(presence == Presence::Absent);
    m_imgIlleggibile->setVisible(presence == Presence::Unreadable);
    m_imgAttesa->setVisible(presence == Presence::Waiting);
    m_imgAppuntamentiNO->setVisible(presence != Presence::Present);
}

// Read away from the GUI thread: a click meanwhile is answered at once, and the list changes
// when the reading is done.
void TfrmAvvio::liveRebuild()
{
    if (!isVisible())
        return; // the next showing reads afresh
    markToday(m_calAppuntamenti);
    if (m_heldRetry.isActive())
        return; // the screen still waits for the lock, and reads again soon all the same
    if (readingUnderWay()) {
        m_liveAgain = true;
        return;
    }
    readQuietly(&TfrmAvvio::showRebuilt);
}

void TfrmAvvio::readQuietly(Shown shown)
{
    m_quietReading = new QObject(this);
    Async::runWhileWanted(m_quietReading, imminentReading(), [this, shown](CardLines listed) {
        // Inside the reading's own callback: its context goes once the callback is over.
        m_quietReading->deleteLater();
        m_quietReading = nullptr;
        (this->*shown)(std::move(listed));
        afterReading();
    });
}

bool TfrmAvvio::readingUnderWay() const
{
    return m_reading->isReading() || m_quietReading;
}

void TfrmAvvio::afterReading()
{
    if (std::exchange(m_liveAgain, false))
        liveRebuild();
}

void TfrmAvvio::stopReading()
{
    m_reading->stop();
    delete m_quietReading;
    m_quietReading = nullptr;
    m_heldRetry.stop();
    m_liveAgain = false;
}

void TfrmAvvio::showRebuilt(CardLines listed)
{
    const std::vector<qint64> before = ImminentNews::cardsOf(m_lstRecords->lines()->store());
    const bool wasUnreadable = m_presence == Presence::Unreadable;
    const CardLines::Outcome read = showLines(std::move(listed));
    if (read == CardLines::Outcome::Held) {
        // Another program has the archive for a moment: the list stays as it is until then.
        QTimer::singleShot(HeldRetryMs, this, &TfrmAvvio::liveRebuild);
        return;
    }
    if (read != CardLines::Outcome::Complete) {
        showPresence(Presence::Unreadable);
        return;
    }
    const qsizetype imminent = m_lstRecords->lines()->rowCount();
    showPresence(imminent > 0 ? Presence::Present : Presence::Absent);
    if (wasUnreadable)
        return; // what is new since the archive was last read is not known
    const QStringList arrived = ImminentNews::arrived(before, m_lstRecords->lines()->store());
    if (arrived.isEmpty())
        return;
    m_alertPending = true;
    playAlert();
    m_notifier->notify(ImminentNews::title(), ImminentNews::body(arrived));
}

void TfrmAvvio::bringForward()
{
    if (!isVisible())
        return; // the card editor is open in its place
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TfrmAvvio::playAlert()
{
    if (!m_alertPending)
        return;
    m_alertPending = false;
    m_alertFallback.stop();
    AlertPlayer::current().play(ProgramFolder::file(QStringLiteral("Avviso.mp3")));
}

void TfrmAvvio::appApriArchivioClick()
{
    emit archiveRequested();
}

void TfrmAvvio::btnGiornoClick()
{
    openDialog<TfrmExpGiornaliere>(this, chosenDate());
}

void TfrmAvvio::btnMeseClick()
{
    openDialog<TfrmExpMensili>(this, chosenDate());
}

void TfrmAvvio::btnExcelClick()
{
    openDialog<TfrmExpImminenti>(this);
}

void TfrmAvvio::btnStampaClick()
{
    printListReport(this, QStringLiteral("Riepilogo appuntamenti imminenti"),
                    m_lstRecords->lines()->store());
}

void TfrmAvvio::imgGuidaClick()
{
    TfrmGuida::showTopic(this, HelpTopic::StartScreen);
}

void TfrmAvvio::imgInfoClick()
{
    openDialog<TfrmInfo>(this);
}

void TfrmAvvio::imgCopyrightClick()
{
    openDialog<TfrmSplash>(this);
}

void TfrmAvvio::imgQuintavoClick()
{
    TMisc::Open(Maker::webSite());
}

void TfrmAvvio::imgEsciClick()
{
    // At once and without a question; the editor is hidden whenever this screen is visible.
    close();
    QCoreApplication::quit();
}
