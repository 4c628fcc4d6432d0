#pragma once

#include "services/caldav/CalDavProblem.h"

#include <QDialog>

class Announcement;
class CalendarPublishing;
class ConnectionCheck;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QPushButton;
struct CalendarSettings;
struct PublishReport;

// "Calendario in rete": where the diary is published (the calendar's address, user name and
// password), whether every save publishes, whether the calendar's changes come back, a check of
// the connection and "Sincronizza ora" with its progress and closing report, both on the
// settings as typed. Only Salva hands the settings to the program's publishing; the password
// goes to the keyring, never into a file. Both ways, it lists the appointments changed here and
// in the calendar, first in the keyboard's order, each with both versions side by side and
// settled by the user's choice in a run started at once.
//
// Every result reaches a screen reader: what the user did not ask with a window of its own is
// announced, and after a refusal the keyboard goes to the field at fault, which tells why. The
// keyboard stays on a command while it runs, never on one that closes the window.
class TfrmCalendarioInRete final : public QDialog
{
    Q_OBJECT

public:
    TfrmCalendarioInRete(CalendarPublishing& publishing, QWidget* owner);
    ~TfrmCalendarioInRete() override;

private:
    void buildFields(QWidget* panel);
    void buildCommands(QWidget* panel);
    void buildConflicts(QWidget* panel);
    CalendarSettings typedSettings() const;
    void setBusy(bool busy);
    void showResult(const QString& text);
    // The result shown, announced where the keyboard stays.
    void tellResult(const QString& text);
    // The result shown, and the keyboard taken to the field at fault, which says it.
    void refuse(const QString& text, QWidget* field);
    QWidget* fieldAtFault(CalDavProblem problem) const;

    void btnProvaCollegamentoClick();
    void checkFinished(CalDavProblem problem, const QString& text);
    void btnSincronizzaOraClick();
    void runStarted();
    void publishProgress(int done, int total);
    void runFinished(const PublishReport& report);
    void publishFinished(const PublishReport& report);
    void btnSalvaClick();
    void showConflicts();
    void showConflict(int row);
    void tellCurrentConflict();
    void keep(bool card);

    CalendarPublishing& m_publishing;
    ConnectionCheck* m_check = nullptr;
    bool m_publishRequested = false; // "Sincronizza ora" waits for its report
    bool m_runShown = false;         // the status tells of a run in progress
    bool m_choiceMade = false;       // that run carries out a choice made here
    QWidget* m_faultField = nullptr; // says the last refusal until the keyboard leaves it
    QString m_faultFieldDescription;
    QMetaObject::Connection m_focusWatch;
    QLineEdit* m_txtIndirizzo = nullptr;
    QLineEdit* m_txtUtente = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QCheckBox* m_chkPubblicaAutomaticamente = nullptr;
    QPushButton* m_btnProvaCollegamento = nullptr;
    QRadioButton* m_optSoloPubblica = nullptr;
    QRadioButton* m_optEntrambiISensi = nullptr;
    QPushButton* m_btnSincronizzaOra = nullptr;
    QProgressBar* m_prbPubblicazione = nullptr;
    QLabel* m_lblEsito = nullptr;
    QLabel* m_lblConflitti = nullptr;
    QListWidget* m_lstConflitti = nullptr;
    QLabel* m_lblVersioni = nullptr;
    QPushButton* m_btnTieniLaScheda = nullptr;
    QPushButton* m_btnTieniIlCalendario = nullptr;
    QPushButton* m_btnSalva = nullptr;
    QPushButton* m_btnAnnulla = nullptr;
    Announcement* m_annEsito = nullptr;
};
