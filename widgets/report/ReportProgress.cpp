#include "widgets/report/ReportProgress.h"

#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// Often enough for the bar to move smoothly, seldom enough to cost nothing.
constexpr int followMs = 100;

} // namespace

ReportProgress::ReportProgress(QWidget* owner, int pages, std::function<int()> painted,
                               std::function<void()> cancel)
    : QDialog(owner)
    , m_pages(pages)
    , m_painted(std::move(painted))
    , m_cancel(std::move(cancel))
{
    setObjectName(QStringLiteral("frmStampaInCorso"));
    WindowSetup::fixed(this, QStringLiteral(" Stampa in corso"), QSize(364, 160),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnOwner);
    WindowSetup::setVerticalGradient(this, Colours::SteelBlue, Qt::white);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    new Shape(QStringLiteral("shpSfondo"), this, QRect(18, 18, 328, 86), Qt::white, Colours::Slate);
    m_lblAvanzamento = Controls::label(this, "lblAvanzamento", QString(), QPoint(32, 30),
                                       Fonts::verdana(9), Colours::NightBlue);
    m_lblAvanzamento->setGeometry(32, 30, 300, 20);
    m_prgStampa = new QProgressBar(this);
    m_prgStampa->setObjectName(QStringLiteral("prgStampa"));
    m_prgStampa->setAccessibleName(QStringLiteral("Avanzamento della stampa"));
    m_prgStampa->setGeometry(32, 62, 300, 22);
    m_prgStampa->setRange(0, pages);
    m_btnAnnulla = Controls::button(this, QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"),
                                    QRect(113, 120, 137, 28), Fonts::verdana(9));
    m_btnAnnulla->setDefault(true);
    connect(m_btnAnnulla, &QPushButton::clicked, this, &ReportProgress::btnAnnullaClick);

    m_follow = new QTimer(this);
    m_follow->setInterval(followMs);
    connect(m_follow, &QTimer::timeout, this, [this] { showPainted(m_painted()); });
    m_follow->start();
    showPainted(0);
}

ReportProgress::~ReportProgress()
{
    if (!m_finished && !m_cancelled)
        m_cancel();
}

void ReportProgress::showPainted(int painted)
{
    if (m_cancelled)
        return;
    m_lblAvanzamento->setText(
        QStringLiteral("Pagine stampate: %1 di %2").arg(painted).arg(m_pages));
    m_prgStampa->setValue(painted);
}

void ReportProgress::finish(bool completed)
{
    m_follow->stop();
    m_cancelled = m_cancelled && !completed;
    if (completed)
        showPainted(m_pages);
    m_finished = true;
    done(completed ? Accepted : Rejected);
}

void ReportProgress::btnAnnullaClick()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_cancel();
    m_btnAnnulla->setEnabled(false);
    m_lblAvanzamento->setText(QStringLiteral("Annullamento della stampa…"));
}

void ReportProgress::reject()
{
    if (m_finished)
        QDialog::reject();
    else
        btnAnnullaClick();
}

// Closed before the printing is over (the program ending, say): the printing stops by itself,
// leaving nothing half-written, while the window goes at once.
void ReportProgress::closeEvent(QCloseEvent* event)
{
    if (!m_finished)
        btnAnnullaClick();
    event->accept();
}
