#include "screens/lists/SummaryList.h"

#include "core/base/Clock.h"
#include "core/lists/CardLines.h"
#include "core/lists/CercaSchedaDaRiga.h"
#include "core/lists/Selections.h"
#include "screens/lists/ListPage.h"
#include "widgets/ArchiveAction.h"
#include "widgets/WindowSetup.h"

#include <QShowEvent>

namespace {

struct Kind
{
    const char16_t* objectName;
    const char16_t* caption;
    const char16_t* banner;
    const char16_t* printTitle;
};

// Only these three selections have a summary list.
Kind kindOf(Selection selection)
{
    switch (selection) {
    case Selection::ToFulfil:
        return {u"frmConfermati", u" Riepilogo impegni da assolvere", u"lists/confermati",
                u"Riepilogo impegni da assolvere"};
    case Selection::Expired:
        return {u"frmScaduti", u" Riepilogo impegni scaduti e non assolti", u"lists/scaduti",
                u"Riepilogo impegni scaduti e non assolti"};
    default:
        Q_ASSERT(selection == Selection::Fulfilled);
        return {u"frmAssolti", u" Riepilogo impegni assolti", u"lists/assolti",
                u"Riepilogo impegni assolti"};
    }
}

} // namespace

SummaryList::SummaryList(QWidget* owner, Selection selection)
    : QDialog(owner)
    , m_selection(selection)
{
    const Kind kind = kindOf(selection);
    setObjectName(QString::fromUtf16(kind.objectName));
    WindowSetup::fixed(this, QString::fromUtf16(kind.caption), QSize(862, 560),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnScreen);
    WindowSetup::setVerticalGradient(this, Qt::black, Qt::white);
    m_page =
        new ListPage(QString::fromUtf16(kind.banner), QString::fromUtf16(kind.printTitle), this);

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

// Lists the cards of the screen's selection, read and sorted on a worker while the window shows.
// A failure keeps what was read so far, without a word, and leaves the focus where it was.
void SummaryList::FormShow()
{
    m_page->resetFind();
    m_page->readLines(
        [selection = m_selection, today = Clock::today(),
         path = ArchiveFile::defaultPath()](const std::atomic_bool& stopped) {
            CardLines listed = listCardLines(Selector(selection, today), path, 1,
                                             ArchiveFile::Patience::WaitBriefly, stopped);
            if (!stopped)
                listed.lines.sortByListOrder();
            return listed;
        },
        [this](CardLines listed) {
            m_page->setLines(std::move(listed.lines));
            if (listed.outcome == CardLines::Outcome::Complete)
                m_page->focusFind();
        });
}

void SummaryList::FormClose()
{
    m_page->clearLines();
}

void SummaryList::lstRecordsDblClick()
{
    ArchiveAction::run(
        this,
        [line = m_page->selectedCard()](ArchiveFile::Patience patience) {
            return CercaSchedaDaRiga(line, patience);
        },
        [this](ArchiveAttempt<std::optional<ChosenCard>> attempt) {
            if (attempt.result)
                emit cardChosen(attempt.result->number, attempt.result->card);
            accept();
        });
}

void SummaryList::btnChiudiClick()
{
    reject();
}
