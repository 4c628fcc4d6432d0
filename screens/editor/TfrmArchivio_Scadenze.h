#pragma once

#include "core/archive/TScheda.h"
#include "screens/editor/EditorControls.h"

#include <QDate>
#include <QWidget>

#include <optional>

// The card editor: the only screen that writes the archive. It shows one card at a time; the
// text of lblPosizione, the card's number or empty for a new card, is its only state.
class TfrmArchivio_Scadenze final : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmArchivio_Scadenze(QWidget* parent = nullptr);

    // Show card N: the fields take the card's texts, the tick follows "S\u00EC" or "No", and the
    // number becomes N, so a later save replaces card N.
    void showCard(qint64 number, const TScheda& card);

    // The date picker's import: the date as dd/mm/yyyy; the card number is not touched.
    void importDate(QDate date);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void blankCard();
    // The current card number, nothing for a new card.
    std::optional<qint64> position() const;
    void setPosition(std::optional<qint64> number);
    TScheda cardOnScreen() const;
    // Runs an archive action; an access failure ends it with the archive access message.
    template <class Action> bool guarded(Action&& action);
    void showNoCards();

    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    bool requiredFieldsPresent();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdTrovaClick();
    void impDataClick();
    void btnEmailClick();
    void btnFocusClick();
    void txtEmailChange();
    void txtImportoExit();
    bool txtDataKeyDown(int key);

    bool eventFilter(QObject* watched, QEvent* event) override;

    EditorControls m_ui;
};
