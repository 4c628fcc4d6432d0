#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// How far a long piece of work has got, with "Annulla" to stop it; the work itself runs
// elsewhere. The window follows it by asking how much is done a few times a second, and stays
// until finish() is called; closed or destroyed before, it asks the work to stop.
class ProgressWindow final : public QDialog
{
    Q_OBJECT

public:
    // What the window says of its work, and the names it carries.
    struct Wording
    {
        QString objectName;  // the window's
        QString caption;     // its title
        QString barName;     // the bar's object name
        QString barReading;  // what a screen reader calls the bar
        QString doneOfTotal; // how far, with %1 done and %2 in all
        QString stopping;    // after Annulla, until the work has stopped
    };
    // The printing of pages, and the writing of an export file's cards.
    static Wording printing();
    static Wording exporting();

    ProgressWindow(QWidget* owner, const Wording& wording, qint64 total,
                   std::function<qint64()> done, std::function<void()> cancel);
    ~ProgressWindow() override;

    // The work is over: the bar at its end when all of it was done, then the window closes,
    // accepted when it was and rejected otherwise.
    void finish(bool completed);

    // Escape asks to stop, as Annulla does; the window stays until the work has stopped.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void btnAnnullaClick();
    void showDone(qint64 done);

    Wording m_wording;
    qint64 m_total;
    std::function<qint64()> m_done;
    std::function<void()> m_cancel;
    bool m_finished = false;
    bool m_cancelled = false;
    QLabel* m_lblAvanzamento;
    QProgressBar* m_bar;
    QPushButton* m_btnAnnulla;
    QTimer* m_follow;
};
