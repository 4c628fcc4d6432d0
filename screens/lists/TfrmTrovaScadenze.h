#pragma once

#include "core/archive/TScheda.h"
#include "core/lists/CardLines.h"

#include <QDialog>

class CriteriaPage;
class ListPage;
class QLabel;

// The advanced search: up to ten criteria, then the found cards as a sorted list. A double
// click hands the card to the opener and closes the screen.
class TfrmTrovaScadenze final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTrovaScadenze(QWidget* owner);

signals:
    // The card of the double-clicked line, read afresh from the archive.
    void cardChosen(qint64 number, const TScheda& card);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void btnCercaMouseDown();
    void btnCercaClick();
    // The search's result, or its failure, on screen.
    void showFound(CardLines found);
    void btnAnnullaClick();
    void btnChiudiClick();
    void lstRecordsDblClick();

    CriteriaPage* m_panAvvio;
    ListPage* m_panContainer;
    QLabel* m_lblTrovate;
};
