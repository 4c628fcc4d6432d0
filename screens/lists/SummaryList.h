#pragma once

#include "core/archive/TScheda.h"
#include "core/lists/Selections.h"
#include "widgets/ScreenOf.h"

#include <QDialog>

class ListPage;

// The three summary lists: one screen, told apart by the selection it lists, which also sets
// its caption, banner and print title. Each lists its cards as sorted summary lines; a double
// click hands the card to the opener and closes the list.
class SummaryList : public QDialog
{
    Q_OBJECT

signals:
    // The card of the double-clicked line, read afresh from the archive.
    void cardChosen(qint64 number, const TScheda& card);

protected:
    SummaryList(QWidget* owner, Selection selection);

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormClose();
    void lstRecordsDblClick();
    void btnChiudiClick();

    Selection m_selection;
    ListPage* m_page;
};

using TfrmConfermati = ScreenOf<SummaryList, Selection::ToFulfil>;
using TfrmScaduti = ScreenOf<SummaryList, Selection::Expired>;
using TfrmAssolti = ScreenOf<SummaryList, Selection::Fulfilled>;
