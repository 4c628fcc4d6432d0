#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// How far a long printing has got, with "Annulla" to stop it; the printing itself runs
// elsewhere. The window follows it by asking how many pages are painted a few times a second,
// and stays until finish() is called; closed or destroyed before, it asks the printing to stop.
class ReportProgress final : public QDialog
{
    Q_OBJECT

public:
    ReportProgress(QWidget* owner, int pages, std::function<int()> painted,
                   std::function<void()> cancel);
    ~ReportProgress() override;

    // The printing is over: the bar at its end when every page went out, then the window
    // closes, accepted when it did and rejected otherwise.
    void finish(bool completed);

    // Escape asks to stop, as Annulla does; the window stays until the printing has stopped.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void btnAnnullaClick();
    void showPainted(int painted);

    int m_pages;
    std::function<int()> m_painted;
    std::function<void()> m_cancel;
    bool m_finished = false;
    bool m_cancelled = false;
    QLabel* m_lblAvanzamento;
    QProgressBar* m_prgStampa;
    QPushButton* m_btnAnnulla;
    QTimer* m_follow;
};
