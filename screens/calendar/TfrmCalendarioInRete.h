#pragma once

#include "services/caldav/CalDavProblem.h"

#include <QDialog>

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
// in the calendar, each settled by "Tieni la scheda" or "Tieni il calendario" in a run started
// at once.
class TfrmCalendarioInRete final : public QDialog
{
    Q_OBJECT

public:
    TfrmCalendarioInRete(CalendarPublishing& publishing, QWidget* owner);

private:
    void buildFields(QWidget* panel);
    void buildCommands(QWidget* panel);
    CalendarSettings typedSettings() const;
    void setBusy(bool busy);
    void showResult(const QString& text);

    void btnProvaCollegamentoClick();
    void checkFinished(CalDavProblem problem, const QString& text);
    void btnSincronizzaOraClick();
    void publishProgress(int done, int total);
    void publishFinished(const PublishReport& report);
    void btnSalvaClick();
    void showConflicts();
    void keep(bool card);

    CalendarPublishing& m_publishing;
    ConnectionCheck* m_check = nullptr;
    bool m_publishRequested = false;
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
    QPushButton* m_btnTieniLaScheda = nullptr;
    QPushButton* m_btnTieniIlCalendario = nullptr;
    QPushButton* m_btnSalva = nullptr;
    QPushButton* m_btnAnnulla = nullptr;
};
