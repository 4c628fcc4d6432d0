#pragma once

#include "core/archive/TScheda.h"
#include "core/card/CardStore.h"
#include "screens/editor/EditorControls.h"
#include "screens/editor/ShownCard.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class Announcement;
class CalendarImportFlow;
class QLineEdit;
template <class Result> struct ArchiveAttempt;

// The card editor: the only screen that writes the archive. It shows one card at a time; the
// text of lblPosizione, the card's number or empty for a new card, says which card a save
// replaces, and the card as it was read tells whether another copy changed it meanwhile. Each card
// that comes on screen is announced by its number and date, the keyboard staying in its field.
class TfrmArchivio_Scadenze final : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmArchivio_Scadenze(QWidget* parent = nullptr);

    // Show card N: the fields take the card's texts, the tick follows "S\u00EC" or "No", and the
    // number becomes N, so a later save replaces card N. Changes on the card shown before are
    // asked about first; false when the user chose to stay on them.
    bool showCard(qint64 number, const TScheda& card);

    // The card as it stands on screen, saved or not, its texts untrimmed; and its number,
    // nothing for a new card.
    TScheda cardOnScreen() const;
    std::optional<qint64> position() const;

signals:
    // The editor was closed, by its command or its close box, and is now hidden.
    void closed();
    // A card was written to the archive, or emptied.
    void archiveChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void fillCard(qint64 number, const TScheda& card);
    void blankCard();
    // Before the fields are replaced or the editor closes: changes not saved are asked about.
    // True when the action may go on.
    bool mayLeaveCard();
    void setPosition(std::optional<qint64> number);
    void restoreFocus();
    // The date picker's import: the date as dd/mm/yyyy; the card number is not touched.
    void importDate(QDate date);
    // A list or the search, whose chosen card comes onto the editor.
    template <class Chooser> void openChooser();
    // The card's fields and the controls that show them, the time's label and the tick aside.
    std::vector<std::pair<TScheda::Field, QLineEdit*>> fieldControls() const;
    // Runs an archive action; an access failure ends it with the archive access message.
    template <class Action> bool guarded(Action&& action);
    // An archive action that ended in a failure, told to the user; or in the store's refusal of
    // a card without a required field, told as Salva tells it.
    // saving: the failure of Salva, which says the card was not saved.
    template <class Result> bool failed(const ArchiveAttempt<Result>& attempt, bool saving = false);
    void showNoCards();
    // Reads the card found in the archive and shows it; an empty archive is said.
    template <class Find> void pageTo(Find find, bool emptyClearsNumber = false);

    void cmdNuovoClick();
    void cmdDuplicaClick();
    // A series of cards like the one shown, made in one write; the first of them is shown then.
    void cmdRipetiClick();
    void seriesMade(qint64 first, const std::vector<TScheda>& cards);
    // The appointments of another diary's calendar file, taken in as new cards in one write
    // once the user has seen what the file holds; the first of them is shown then.
    void cmdImportaClick();
    void cmdSalvaClick();
    bool requiredFieldsPresent();
    // The field's warning, and the focus on it.
    void warnMissing(const CardRules::Required& missing);
    // After the card is written, or found changed or deleted by another copy.
    void saveFinished(const TScheda& card, const CardStore::Applied& saved, bool appended);
    void cmdEliminaClick();
    // Deletes card number while it still reads as asRead (without the check when there is none).
    void deleteCard(qint64 number, const std::optional<TScheda>& asRead);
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

    EditorControls m_ui;
    ShownCard m_shown;
    // The card shown as the archive held it when it was read or saved.
    std::optional<TScheda> m_cardAsRead;
    QPointer<QWidget> m_lastField; // the field the user was last in
    CalendarImportFlow* m_import = nullptr;
    Announcement* m_annPosizione = nullptr;
};
