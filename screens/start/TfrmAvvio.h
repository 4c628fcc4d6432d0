#pragma once

#include "core/lists/CardLines.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QFuture>
#include <QTimer>
#include <QWidget>

#include <optional>

class CalendarCommand;
class CalendarPublishing;
class DesktopNotifier;
class LineListView;
class LinesReading;
class LiveRefresh;
class Picture;
class PictureCommand;
class QCalendarWidget;
class QPushButton;

// The start screen and main window. At every showing it lists the imminent appointments of the
// whole archive, says with two pairs of pictures whether there are any and plays the chime when
// there are: at start-up from the first listing, before the first paint; shown again, from a
// reading on a worker, the list saying meanwhile that it reads. Its calendar holds the chosen date
// that it hands to the day and month grids, and its commands open the rest of the program; the card
// editor opens through archiveRequested().
class TfrmAvvio final : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmAvvio(QWidget* parent = nullptr);

    // The date selected in the calendar, which the day and month grids list.
    QDate chosenDate() const;

    // The imminent cards' lines for the first showing, read while the windows were being built.
    void setFirstListing(QFuture<CardLines> listing);

    // The command to the calendar in the network, with its "not up to date" sign.
    void attachCalendar(CalendarPublishing& publishing);

signals:
    // The user asked for the card editor (appApriArchivio or btnArchivio).
    void archiveRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildPanel();
    void buildFooter();
    void connectCommands();

    void FormShow();
    void FormClose();
    // The list loading, on a worker: the list says it is reading, and Stampa waits for its lines.
    void btnCaricaListaClick();
    CardLines takeFirstListing();
    CardLines::Outcome showLines(CardLines listed);
    // Waiting: another program holds the archive, and the screen reads again in a moment.
    enum class Presence { Present, Absent, Unreadable, Waiting };
    void showPresence(Presence presence);
    // While another program holds the archive's lock the screen shows itself as it is and tries
    // again a moment later, up to the lock's wait limit; it never waits for the lock itself.
    void retryWhileHeld();
    // The list's state said by the pictures, and the chime when appointments are imminent.
    void showReading(CardLines::Outcome read);
    void showListed(CardLines listed);
    // While on show: the list rebuilt for the present, and the user told of new imminent cards.
    void liveRebuild();
    void showRebuilt(CardLines listed);
    // The list read again without a word on screen (the live rebuild, the tries while the lock is
    // held): the lines shown stay until the new ones come, which shown then takes.
    using Shown = void (TfrmAvvio::*)(CardLines);
    void readQuietly(Shown shown);
    // One reading at a time: a live rebuild due meanwhile comes after it, against its lines.
    bool readingUnderWay() const;
    void afterReading();
    void stopReading();
    void bringForward();
    void playAlert();

    void appApriArchivioClick();
    void btnGiornoClick();
    void btnMeseClick();
    void btnExcelClick();
    void btnStampaClick();
    void imgGuidaClick();
    void imgInfoClick();
    void imgCopyrightClick();
    void imgQuintavoClick();
    void imgEsciClick();

    QWidget* m_panContainer = nullptr;
    QCalendarWidget* m_calAppuntamenti = nullptr;
    QPushButton* m_btnCaricaLista = nullptr;
    LineListView* m_lstRecords = nullptr;
    CalendarCommand* m_calendarCommand = nullptr;
    Picture* m_imgPresenti = nullptr;
    Picture* m_imgAssenti = nullptr;
    Picture* m_imgAppuntamentiSI = nullptr;
    Picture* m_imgAppuntamentiNO = nullptr;
    Picture* m_imgIlleggibile = nullptr;
    Picture* m_imgAttesa = nullptr;
    PictureCommand* m_appApriArchivio = nullptr;
    PictureCommand* m_btnArchivio = nullptr;
    PictureCommand* m_btnGiorno = nullptr;
    PictureCommand* m_btnMese = nullptr;
    PictureCommand* m_btnStampa = nullptr;
    PictureCommand* m_btnExcel = nullptr;
    PictureCommand* m_imgInfo = nullptr;
    PictureCommand* m_imgGuida = nullptr;
    PictureCommand* m_imgCopyright = nullptr;
    PictureCommand* m_imgQuintavo = nullptr;
    PictureCommand* m_imgEsci = nullptr;

    // The chime waits for the window's first paint, so the audio back end, slow to start,
    // never holds up the screen; the timer plays it anyway should no paint come.
    bool m_alertPending = false;
    QTimer m_alertFallback;
    QFuture<CardLines> m_firstListing;
    LiveRefresh* m_liveRefresh = nullptr;
    DesktopNotifier* m_notifier = nullptr;
    QTimer m_heldRetry;
    QDeadlineTimer m_heldUntil;
    Presence m_presence = Presence::Absent;
    LinesReading* m_reading = nullptr; // the reading of a showing
    QObject* m_quietReading = nullptr; // a quiet reading under way goes with it
    bool m_liveAgain = false;          // the archive or the date changed during a reading
};
