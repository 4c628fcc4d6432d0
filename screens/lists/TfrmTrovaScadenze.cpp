#include "screens/lists/TfrmTrovaScadenze.h"

#include "core/archive/AccessMessage.h"
#include "core/lists/CardLines.h"
#include "core/lists/CercaSchedaDaRiga.h"
#include "screens/lists/CriteriaPage.h"
#include "screens/lists/ListPage.h"
#include "screens/lists/ListPanel.h"
#include "widgets/ArchiveAction.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/CtrlEnter.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowSetup.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>

namespace {

QString foundText(int count)
{
    return QStringLiteral("Il presente riepilogo contiene ") + QString::number(count) +
           QStringLiteral(" schede.");
}

} // namespace

TfrmTrovaScadenze::TfrmTrovaScadenze(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTrovaScadenze"));
    WindowSetup::fixed(this, QStringLiteral(" Trova appuntamenti in archivio"), QSize(862, 560),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnScreen);
    WindowSetup::setVerticalGradient(this, Qt::black, Qt::white);

    m_panAvvio = new CriteriaPage(this);
    m_panContainer = new ListPage(QStringLiteral("lists/risultati"),
                                  QStringLiteral("Riepilogo appuntamenti in archivio"), this);
    m_lblTrovate = Controls::label(m_panContainer, QStringLiteral("lblTrovate"),
                                   QStringLiteral("Il presente elenco contiene 0 schede."),
                                   QPoint(177, 494), Fonts::verdana(9, true));
    Controls::setTextColour(m_lblTrovate, Colours::DarkCyan);
    m_panContainer->hide();

    connect(m_panAvvio->btnCerca(), &QPushButton::clicked, this, &TfrmTrovaScadenze::btnCercaClick);
    connect(m_panAvvio->btnAnnulla(), &QPushButton::clicked, this,
            &TfrmTrovaScadenze::btnAnnullaClick);
    connect(m_panContainer, &ListPage::chiudiClicked, this, &TfrmTrovaScadenze::btnChiudiClick);
    connect(m_panContainer, &ListPage::listDoubleClicked, this,
            &TfrmTrovaScadenze::lstRecordsDblClick);
    // Only the mouse shows the wait text: a search started from the keyboard shows none.
    m_panAvvio->btnCerca()->installEventFilter(this);
    // Ctrl+Enter in any criterion runs the search; plain Enter keeps moving along the fields.
    runOnCtrlEnter(m_panAvvio, m_panAvvio->btnCerca());
}

void TfrmTrovaScadenze::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmTrovaScadenze::done(int result)
{
    FormClose();
    QDialog::done(result);
}

bool TfrmTrovaScadenze::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panAvvio->btnCerca() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        btnCercaMouseDown();
    return QDialog::eventFilter(watched, event);
}

void TfrmTrovaScadenze::FormShow()
{
    m_panContainer->resetFind();
    m_panAvvio->focusFirstField();
}

void TfrmTrovaScadenze::FormClose()
{
    m_panContainer->clearLines();
    m_panAvvio->lblAttendere()->hide();
}

void TfrmTrovaScadenze::btnCercaMouseDown()
{
    m_panAvvio->lblAttendere()->show();
}

void TfrmTrovaScadenze::btnCercaClick()
{
    const SearchCriteria criteria = m_panAvvio->criteria();
    m_panAvvio->lblConta()->setText(QString::number(criteria.count()));
    ArchiveAction::run(
        this,
        [criteria](ArchiveFile::Patience patience) {
            return listCardLines([&](const RecordView& record) { return criteria.matches(record); },
                                 ArchiveFile::defaultPath(), 1, patience);
        },
        [this](ArchiveAttempt<CardLines> attempt) { showFound(std::move(attempt.result)); });
}

void TfrmTrovaScadenze::showFound(CardLines found)
{
    if (found.outcome != CardLines::Outcome::Complete) {
        // The criteria stay as typed for another try; the wait text would now be untrue.
        if (found.outcome == CardLines::Outcome::CutShort)
            m_panContainer->clearLines();
        m_panAvvio->lblAttendere()->hide();
        Messages::notice(this, archiveAccessMessage());
        return;
    }
    m_panContainer->setLines(std::move(found.lines));
    m_lblTrovate->setText(foundText(m_panContainer->lineCount()));
    m_lblTrovate->adjustSize();
    // The count is read with the box the keyboard goes to.
    m_panContainer->setFindDescription(m_lblTrovate->text());
    m_panContainer->show();
    m_panAvvio->hide();
    m_panContainer->focusFind();
}

void TfrmTrovaScadenze::btnAnnullaClick()
{
    reject();
}

void TfrmTrovaScadenze::btnChiudiClick()
{
    reject();
}

void TfrmTrovaScadenze::lstRecordsDblClick()
{
    ArchiveAction::run(
        this,
        [line = m_panContainer->selectedCard()](ArchiveFile::Patience patience) {
            return CercaSchedaDaRiga(line, patience);
        },
        [this](ArchiveAttempt<std::optional<ChosenCard>> attempt) {
            if (attempt.result)
                emit cardChosen(attempt.result->number, attempt.result->card);
            accept();
        });
}
