#include "screens/calendar/TfrmCalendarioInRete.h"

#include "services/caldav/CalendarPublishing.h"
#include "services/caldav/ConnectionCheck.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/MessageBoxes.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <iterator>

namespace {

constexpr QSize Client(520, 650);

// A caption, or a paragraph where it wraps within `geometry`.
QLabel* caption(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                bool bold = true)
{
    QLabel* label = Controls::label(parent, name, text, geometry.topLeft(), Fonts::verdana(8, bold),
                                    Colours::NightBlue);
    label->setGeometry(geometry);
    return label;
}

QLineEdit* field(QWidget* parent, const char* name, const QRect& geometry)
{
    return Controls::edit(parent, name, geometry, Fonts::verdana(9));
}

QRadioButton* option(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    return Controls::option(parent, name, text, geometry, Fonts::verdana(8, true),
                            Colours::NightBlue);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    return Controls::button(parent, name, text, geometry, Fonts::verdana(8, true));
}

} // namespace

TfrmCalendarioInRete::TfrmCalendarioInRete(CalendarPublishing& publishing, QWidget* owner)
    : QDialog(owner)
    , m_publishing(publishing)
    , m_check(new ConnectionCheck(this))
{
    setObjectName(QStringLiteral("frmCalendarioInRete"));
    WindowSetup::fixed(this, QStringLiteral(" Calendario in rete"), Client,
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnOwner);
    WindowSetup::setVerticalGradient(this, Colours::SteelBlue, Colours::NightBlue);

    auto* panel = new Shape(QStringLiteral("panContainer"), this,
                            QRect(12, 12, Client.width() - 24, Client.height() - 24),
                            Colours::PaleBlue, Colours::Slate);
    buildFields(panel);
    buildCommands(panel);

    const CalendarSettings settings = m_publishing.settings();
    m_txtIndirizzo->setText(settings.address.toString());
    m_txtUtente->setText(settings.user);
    m_chkPubblicaAutomaticamente->setChecked(settings.autoPublish);
    (settings.bothWays() ? m_optEntrambiISensi : m_optSoloPubblica)->setChecked(true);
    if (const std::optional<QString> password = m_publishing.sessionPassword()) {
        m_txtPassword->setText(*password);
    } else if (settings.configured()) {
        // The keyring answers later; what the user has typed meanwhile stays.
        QPointer<QLineEdit> target = m_txtPassword;
        m_publishing.passwords().read(settings.account(), [target](const PasswordStore::Answer& a) {
            if (target && target->text().isEmpty() && a.outcome == PasswordStore::Outcome::Done)
                target->setText(a.password);
        });
    }

    connect(m_check, &ConnectionCheck::finished, this, &TfrmCalendarioInRete::checkFinished);
    connect(&m_publishing, &CalendarPublishing::progress, this,
            &TfrmCalendarioInRete::publishProgress);
    // A run that ends before this window's own has begun leaves it busy.
    connect(&m_publishing, &CalendarPublishing::finished, this,
            [this] { setBusy(m_publishing.running() || m_publishRequested); });
    connect(&m_publishing, &CalendarPublishing::onceFinished, this,
            &TfrmCalendarioInRete::publishFinished);
    connect(&m_publishing, &CalendarPublishing::conflictsChanged, this,
            &TfrmCalendarioInRete::showConflicts);
    showConflicts();
    setBusy(m_publishing.running());
}

void TfrmCalendarioInRete::showConflicts()
{
    const QList<PublishState::Conflict> conflicts = m_publishing.conflicts();
    m_lstConflitti->clear();
    for (const PublishState::Conflict& conflict : conflicts) {
        QString text = conflict.label;
        if (conflict.gone)
            text += QStringLiteral(u" (eliminato nel calendario)");
        m_lstConflitti->addItem(text);
    }
    if (!conflicts.isEmpty())
        m_lstConflitti->setCurrentRow(0);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_lblConflitti), static_cast<QWidget*>(m_lstConflitti),
          static_cast<QWidget*>(m_btnTieniLaScheda), static_cast<QWidget*>(m_btnTieniIlCalendario)})
        widget->setVisible(!conflicts.isEmpty());
}

void TfrmCalendarioInRete::keep(bool card)
{
    const QList<PublishState::Conflict> conflicts = m_publishing.conflicts();
    const int row = m_lstConflitti->currentRow();
    if (row < 0 || row >= conflicts.size())
        return;
    showResult(QStringLiteral(u"Sincronizzazione in corso…"));
    m_publishing.choose(conflicts[row].key,
                        card ? SyncPlan::Choice::KeepCard : SyncPlan::Choice::KeepCalendar);
    // The keyboard stays in the list, on the next conflict.
    if (m_lstConflitti->isVisible())
        m_lstConflitti->setFocus();
    else
        m_btnSincronizzaOra->setFocus();
}

void TfrmCalendarioInRete::buildFields(QWidget* panel)
{
    const int width = panel->width() - 32;
    auto* title =
        caption(panel, "lblTitolo", QStringLiteral("Calendario in rete"), QRect(16, 12, width, 22));
    title->setFont(Fonts::verdana(11, true));
    auto* lblSpiegazione = caption(
        panel, "lblSpiegazione",
        QStringLiteral(u"Orbelia pubblica ogni scheda come appuntamento in un calendario CalDAV "
                       u"(Nextcloud, Radicale e altri), che il telefono e i colleghi possono "
                       u"seguire. In entrambi i sensi, anche gli appuntamenti aggiunti, cambiati "
                       u"o eliminati nel calendario arrivano nell'archivio."),
        QRect(16, 38, width, 72), false);
    lblSpiegazione->setWordWrap(true);

    auto* lblIndirizzo = caption(panel, "lblIndirizzo", QStringLiteral("Indirizzo del calendario:"),
                                 QRect(16, 118, width, 18));
    m_txtIndirizzo = field(panel, "txtIndirizzo", QRect(16, 138, width, 24));
    m_txtIndirizzo->setPlaceholderText(
        QStringLiteral("https://cloud.example.it/remote.php/dav/calendars/utente/personale/"));
    auto* lblUtente =
        caption(panel, "lblUtente", QStringLiteral("Nome utente:"), QRect(16, 172, 220, 18));
    m_txtUtente = field(panel, "txtUtente", QRect(16, 192, 220, 24));
    auto* lblPassword =
        caption(panel, "lblPassword", QStringLiteral("Password:"), QRect(252, 172, 220, 18));
    m_txtPassword = field(panel, "txtPassword", QRect(252, 192, width - 236, 24));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    // A screen reader reads each field by its caption.
    AccessibleNames::nameAfterLabel(lblIndirizzo, m_txtIndirizzo);
    AccessibleNames::nameAfterLabel(lblUtente, m_txtUtente);
    AccessibleNames::nameAfterLabel(lblPassword, m_txtPassword);

    m_chkPubblicaAutomaticamente = new QCheckBox(QStringLiteral("Pubblica automaticamente"), panel);
    m_chkPubblicaAutomaticamente->setObjectName(QStringLiteral("chkPubblicaAutomaticamente"));
    m_chkPubblicaAutomaticamente->setFont(Fonts::verdana(8, true));
    m_chkPubblicaAutomaticamente->setGeometry(16, 226, width, 22);
    m_chkPubblicaAutomaticamente->setToolTip(
        QStringLiteral(u"Pubblica all'avvio e dopo ogni salvataggio, senza fermare il lavoro."));

    m_optSoloPubblica =
        option(panel, "optSoloPubblica", QStringLiteral(u"Solo dall'archivio al calendario"),
               QRect(16, 252, width, 20));
    m_optEntrambiISensi = option(panel, "optEntrambiISensi", QStringLiteral(u"In entrambi i sensi"),
                                 QRect(16, 274, width, 20));
    m_optSoloPubblica->setAccessibleName(QStringLiteral(u"Solo dall'archivio al calendario"));
    m_optEntrambiISensi->setAccessibleName(QStringLiteral(u"In entrambi i sensi"));
    m_optEntrambiISensi->setAccessibleDescription(
        QStringLiteral(u"Anche le modifiche fatte nel calendario arrivano nell'archivio."));
}

void TfrmCalendarioInRete::buildCommands(QWidget* panel)
{
    const int width = panel->width() - 32;
    m_btnProvaCollegamento = button(panel, "btnProvaCollegamento",
                                    QStringLiteral("Prova collegamento"), QRect(16, 304, 170, 30));
    m_btnSincronizzaOra = button(panel, "btnSincronizzaOra", QStringLiteral("Sincronizza ora"),
                                 QRect(200, 304, 150, 30));
    m_prbPubblicazione = new QProgressBar(panel);
    m_prbPubblicazione->setObjectName(QStringLiteral("prbPubblicazione"));
    m_prbPubblicazione->setGeometry(16, 344, width, 18);
    m_prbPubblicazione->setFont(Fonts::verdana(7));
    m_prbPubblicazione->hide();
    m_lblEsito = caption(panel, "lblEsito", QString(), QRect(16, 368, width, 62), false);
    m_lblEsito->setWordWrap(true);
    m_lblEsito->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_lblConflitti = caption(panel, "lblConflitti",
                             QStringLiteral(u"Appuntamenti cambiati sia qui sia nel calendario:"),
                             QRect(16, 436, width, 18));
    m_lstConflitti = new QListWidget(panel);
    m_lstConflitti->setObjectName(QStringLiteral("lstConflitti"));
    m_lstConflitti->setFont(Fonts::verdana(8));
    m_lstConflitti->setGeometry(16, 456, width, 80);
    AccessibleNames::nameAfterLabel(m_lblConflitti, m_lstConflitti);
    m_btnTieniLaScheda = button(panel, "btnTieniLaScheda", QStringLiteral("Tieni la scheda"),
                                QRect(16, 544, 170, 30));
    m_btnTieniIlCalendario =
        button(panel, "btnTieniIlCalendario", QStringLiteral("Tieni il calendario"),
               QRect(200, 544, 170, 30));
    m_btnTieniLaScheda->setToolTip(
        QStringLiteral(u"La scheda dell'archivio sostituisce l'appuntamento del calendario."));
    m_btnTieniIlCalendario->setToolTip(
        QStringLiteral(u"L'appuntamento del calendario sostituisce la scheda dell'archivio."));

    const int bottom = panel->height() - 44;
    m_btnAnnulla =
        button(panel, "btnAnnulla", QStringLiteral("Annulla"), QRect(width - 200, bottom, 96, 30));
    m_btnSalva =
        button(panel, "btnSalva", QStringLiteral("Salva"), QRect(width - 88, bottom, 104, 30));
    m_btnSalva->setDefault(true);

    connect(m_btnProvaCollegamento, &QPushButton::clicked, this,
            &TfrmCalendarioInRete::btnProvaCollegamentoClick);
    connect(m_btnSincronizzaOra, &QPushButton::clicked, this,
            &TfrmCalendarioInRete::btnSincronizzaOraClick);
    connect(m_btnSalva, &QPushButton::clicked, this, &TfrmCalendarioInRete::btnSalvaClick);
    connect(m_btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnTieniLaScheda, &QPushButton::clicked, this, [this] { keep(true); });
    connect(m_btnTieniIlCalendario, &QPushButton::clicked, this, [this] { keep(false); });

    // The keyboard goes through the fields as they read, then the commands, Salva last.
    QWidget* const order[] = {m_txtIndirizzo,         m_txtUtente,
                              m_txtPassword,          m_chkPubblicaAutomaticamente,
                              m_optSoloPubblica,      m_optEntrambiISensi,
                              m_btnProvaCollegamento, m_btnSincronizzaOra,
                              m_btnAnnulla,           m_btnSalva};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

CalendarSettings TfrmCalendarioInRete::typedSettings() const
{
    return {QUrl(m_txtIndirizzo->text().trimmed(), QUrl::StrictMode), m_txtUtente->text().trimmed(),
            m_chkPubblicaAutomaticamente->isChecked(),
            m_optEntrambiISensi->isChecked() ? CalendarSettings::Direction::Both
                                             : CalendarSettings::Direction::Publish};
}

void TfrmCalendarioInRete::setBusy(bool busy)
{
    m_btnSincronizzaOra->setEnabled(!busy);
    m_prbPubblicazione->setVisible(busy);
}

void TfrmCalendarioInRete::showResult(const QString& text)
{
    m_lblEsito->setText(text);
    // Told as a status message is: the label's name changes and the change is announced, while
    // the keyboard stays where it was.
    m_lblEsito->setAccessibleName(text);
    QAccessibleEvent announcement(m_lblEsito, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
}

void TfrmCalendarioInRete::btnProvaCollegamentoClick()
{
    // The button stays enabled, so the keyboard stays on it; a second press meanwhile waits
    // for the first answer.
    if (m_check->running())
        return;
    showResult(QStringLiteral(u"Collegamento in corso…"));
    m_check->start(typedSettings(), m_txtPassword->text());
}

void TfrmCalendarioInRete::checkFinished(CalDavProblem, const QString& text)
{
    showResult(text);
}

void TfrmCalendarioInRete::btnSincronizzaOraClick()
{
    const CalendarSettings settings = typedSettings();
    if (!settings.configured()) {
        showResult(ConnectionCheck::invalidAddressText());
        return;
    }
    // The settings as typed, kept only by Salva.
    m_publishRequested = true;
    QString text = settings.bothWays() ? QStringLiteral(u"Sincronizzazione in corso…")
                                       : QStringLiteral(u"Pubblicazione in corso…");
    if (settings.sendsPasswordInClear())
        text += u' ' + ConnectionCheck::plainTextWarning();
    showResult(text);
    m_prbPubblicazione->setRange(0, 0);
    setBusy(true);
    m_publishing.publishOnce(settings, m_txtPassword->text());
}

void TfrmCalendarioInRete::publishProgress(int done, int total)
{
    m_prbPubblicazione->setRange(0, total);
    m_prbPubblicazione->setValue(done);
}

void TfrmCalendarioInRete::publishFinished(const PublishReport& report)
{
    if (!m_publishRequested)
        return;
    m_publishRequested = false;
    setBusy(m_publishing.running());
    const QString done = report.bothWays ? QStringLiteral("Sincronizzazione completata.")
                                         : QStringLiteral("Pubblicazione completata.");
    showResult(report.complete() ? done : report.stopText());
    if (report.complete())
        Messages::information(this, report.text());
    else
        Messages::warning(this, report.text());
}

void TfrmCalendarioInRete::btnSalvaClick()
{
    const CalendarSettings settings = typedSettings();
    if (!m_txtIndirizzo->text().trimmed().isEmpty() && !settings.configured()) {
        showResult(ConnectionCheck::invalidAddressText());
        return;
    }
    if (settings.sendsPasswordInClear())
        Messages::warning(this, ConnectionCheck::plainTextWarning());
    m_publishing.setSettings(settings, m_txtPassword->text());
    accept();
}
