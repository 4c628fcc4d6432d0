#include "widgets/ProgressWindow.h"

#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace {

// Often enough for the bar to move smoothly, seldom enough to cost nothing.
constexpr int followMs = 100;

// The bar counts in ints: a larger total is shown in proportion.
int barValue(qint64 done, qint64 total)
{
    constexpr qint64 most = std::numeric_limits<int>::max();
    return total <= most ? int(done) : int(done * most / total);
}

} // namespace

ProgressWindow::Wording ProgressWindow::printing()
{
    return {QStringLiteral("frmStampaInCorso"),
            QStringLiteral(" Stampa in corso"),
            QStringLiteral("prgStampa"),
            QStringLiteral("Avanzamento della stampa"),
            QStringLiteral("Pagine stampate: %1 di %2"),
            QStringLiteral("Annullamento della stampa…")};
}

ProgressWindow::Wording ProgressWindow::exporting()
{
    return {QStringLiteral("frmEsportazioneInCorso"),
            QStringLiteral(" Esportazione in corso"),
            QStringLiteral("prgEsportazione"),
            QStringLiteral("Avanzamento dell'esportazione"),
            QStringLiteral("Schede esportate: %1 di %2"),
            QStringLiteral("Annullamento dell'esportazione…")};
}

ProgressWindow::ProgressWindow(QWidget* owner, const Wording& wording, qint64 total,
                               std::function<qint64()> done, std::function<void()> cancel)
    : QDialog(owner)
    , m_wording(wording)
    , m_total(total)
    , m_done(std::move(done))
    , m_cancel(std::move(cancel))
{
    setObjectName(wording.objectName);
    WindowSetup::fixed(this, wording.caption, QSize(364, 160), WindowSetup::TitleButtons::None,
                       WindowSetup::Placement::CentredOnOwner);
    WindowSetup::setVerticalGradient(this, Colours::SteelBlue, Qt::white);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    new Shape(QStringLiteral("shpSfondo"), this, QRect(18, 18, 328, 86), Qt::white, Colours::Slate);
    m_lblAvanzamento = Controls::label(this, "lblAvanzamento", QString(), QPoint(32, 30),
                                       Fonts::verdana(9), Colours::NightBlue);
    m_lblAvanzamento->setGeometry(32, 30, 300, 20);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(wording.barName);
    m_bar->setAccessibleName(wording.barReading);
    m_bar->setGeometry(32, 62, 300, 22);
    m_bar->setRange(0, barValue(total, total));
    m_btnAnnulla = Controls::button(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"),
                                    QRect(113, 120, 137, 28), Fonts::verdana(9));
    m_btnAnnulla->setDefault(true);
    connect(m_btnAnnulla, &QPushButton::clicked, this, &ProgressWindow::btnAnnullaClick);

    m_follow = new QTimer(this);
    m_follow->setInterval(followMs);
    connect(m_follow, &QTimer::timeout, this, [this] { showDone(m_done()); });
    m_follow->start();
    showDone(0);
}

ProgressWindow::~ProgressWindow()
{
    if (!m_finished && !m_cancelled)
        m_cancel();
}

void ProgressWindow::showDone(qint64 done)
{
    if (m_cancelled)
        return;
    m_lblAvanzamento->setText(m_wording.doneOfTotal.arg(done).arg(m_total));
    m_bar->setValue(barValue(done, m_total));
}

void ProgressWindow::finish(bool completed)
{
    m_follow->stop();
    m_cancelled = m_cancelled && !completed;
    if (completed)
        showDone(m_total);
    m_finished = true;
    done(completed ? Accepted : Rejected);
}

void ProgressWindow::btnAnnullaClick()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_cancel();
    m_btnAnnulla->setEnabled(false);
    m_lblAvanzamento->setText(m_wording.stopping);
}

void ProgressWindow::reject()
{
    if (m_finished)
        QDialog::reject();
    else
        btnAnnullaClick();
}

// Closed before the work is over (the program ending, say): the work stops by itself, leaving
// nothing half-written, while the window goes at once.
void ProgressWindow::closeEvent(QCloseEvent* event)
{
    if (!m_finished)
        btnAnnullaClick();
    event->accept();
}
