#pragma once

#include <QDialog>

class CriteriaPage;
class ListPage;
class QLabel;

// The advanced search: up to ten criteria, then the found cards as a sorted list. A double
// click brings a card into the card editor when the editor opened the search (purpose tag
// "scadenze" in lblMemory), and closes the screen.
class TfrmTrovaScadenze final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTrovaScadenze(QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnAnnullaClick();
    void btnChiudiClick();
    void lstRecordsDblClick();

    CriteriaPage* m_panAvvio;
    ListPage* m_panContainer;
    QLabel* m_lblTrovate;
};
