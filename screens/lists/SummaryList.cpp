#include "screens/lists/SummaryList.h"

#include "core/base/Clock.h"
#include "core/lists/CardLines.h"
#include "core/lists/CercaSchedaDaRiga.h"
#include "core/lists/Selections.h"
#include "screens/Screens.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/lists/ListPage.h"
#include "widgets/WindowSetup.h"

#include <QShowEvent>

SummaryList::SummaryList(QWidget* owner, const Kind& kind)
    : QDialog(owner)
    , m_selection(kind.selection)
{
    setObjectName(kind.objectName);
    WindowSetup::fixed(this, kind.caption, QSize(862, 560), WindowSetup::TitleButtons::None,
                       WindowSetup::Placement::CentredOnScreen);
    WindowSetup::setVerticalGradient(this, Qt::black, Qt::white);
    m_page = new ListPage(kind.banner, kind.printTitle, this);

    connect(m_page, &ListPage::chiudiClicked, this, &SummaryList::btnChiudiClick);
    connect(m_page, &ListPage::listDoubleClicked, this, &SummaryList::lstRecordsDblClick);
}

void SummaryList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void SummaryList::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Lists the cards of the screen's selection. A failure keeps what was read so far, without a
// word, and leaves the focus where it was.
void SummaryList::FormShow()
{
    m_page->resetFind();
    CardLines listed = listCardLines(Selector(m_selection, Clock::today()));
    m_page->setLines(std::move(listed.lines));
    if (listed.outcome == CardLines::Outcome::Complete)
        m_page->focusFind();
}

void SummaryList::FormClose()
{
    m_page->clearLines();
}

void SummaryList::lstRecordsDblClick()
{
    TfrmArchivio_Scadenze* editor = Screens::editor();
    if (const auto chosen = CercaSchedaDaRiga(m_page->selectedCard()); chosen && editor)
        editor->showCard(chosen->number, chosen->card);
    accept();
}

void SummaryList::btnChiudiClick()
{
    reject();
}

TfrmConfermati::TfrmConfermati(QWidget* owner)
    : SummaryList(owner, {QStringLiteral("frmConfermati"),
                          QStringLiteral(" Riepilogo impegni da assolvere"),
                          QStringLiteral("lists/confermati"), Selection::ToFulfil,
                          QStringLiteral("Riepilogo impegni da assolvere")})
{
}

TfrmScaduti::TfrmScaduti(QWidget* owner)
    : SummaryList(owner, {QStringLiteral("frmScaduti"),
                          QStringLiteral(" Riepilogo impegni scaduti e non assolti"),
                          QStringLiteral("lists/scaduti"), Selection::Expired,
                          QStringLiteral("Riepilogo impegni scaduti e non assolti")})
{
}

TfrmAssolti::TfrmAssolti(QWidget* owner)
    : SummaryList(owner,
                  {QStringLiteral("frmAssolti"), QStringLiteral(" Riepilogo impegni assolti"),
                   QStringLiteral("lists/assolti"), Selection::Fulfilled,
                   QStringLiteral("Riepilogo impegni assolti")})
{
}
