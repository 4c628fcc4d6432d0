#include "screens/calendar/TfrmCalendarioInRete.h"

#include "screens/calendar/ConflictTexts.h"
#include "services/caldav/CalendarPublishing.h"
#include "services/caldav/ConnectionCheck.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Announcement.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/MessageBoxes.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <iterator>

namespace {

constexpr QSize Client(600, 760);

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

QString runningText(bool bothWays)
{
    return bothWays ? QStringLiteral(u"Sincronizzazione in corso…")
                    : QStringLiteral(u"Pubblicazione in corso…");
}

QString endText(const PublishReport& report)
{
    if (!report.complete())
        return report.stopText().isEmpty() ? report.text().section(u'\n', 0, 0) : report.stopText();
    return report.bothWays ? QStringLiteral("Sincronizzazione completata.")
                           : QStringLiteral("Pubblicazione completata.");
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
    buildConflicts(panel);
    m_annEsito = new Announcement(this);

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
    connect(&m_publishing, &CalendarPublishing::started, this, &TfrmCalendarioInRete::runStarted);
    connect(&m_publishing, &CalendarPublishing::progress, this,
            &TfrmCalendarioInRete::publishProgress);
    connect(&m_publishing, &CalendarPublishing::finished, this, &TfrmCalendarioInRete::runFinished);
    connect(&m_publishing, &CalendarPublishing::onceFinished, this,
            &TfrmCalendarioInRete::publishFinished);
    connect(&m_publishing, &CalendarPublishing::conflictsChanged, this,
            &TfrmCalendarioInRete::showConflicts);
    // A field that told why it was refused says so only until the keyboard leaves it.
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (old && old == m_faultField) {
                m_faultField->setAccessibleDescription(m_faultFieldDescription);
                m_faultField = nullptr;
            }
            // A screen reader reads a list that takes the keyboard by itself, and its line only
            // once that line changes: the line is chosen again, after the list has been told.
            if (now == m_lstConflitti && m_lstConflitti->count() > 0)
                QMetaObject::invokeMethod(this, &TfrmCalendarioInRete::tellCurrentConflict,
                                          Qt::QueuedConnection);
        });
    showConflicts();
    if (m_publishing.running())
        runStarted();
    // The appointments waiting for a choice come first.
    (m_lstConflitti->count() > 0 ? static_cast<QWidget*>(m_lstConflitti)
                                 : static_cast<QWidget*>(m_txtIndirizzo))
        ->setFocus(Qt::OtherFocusReason);
}

void TfrmCalendarioInRete::tellCurrentConflict()
{
    if (!m_lstConflitti->hasFocus() || m_lstConflitti->count() == 0)
        return;
    const int row = qMax(0, m_lstConflitti->currentRow());
    const QSignalBlocker quiet(m_lstConflitti);
    m_lstConflitti->setCurrentRow(-1);
    m_lstConflitti->setCurrentRow(row);
}

// The focus moves while the controls are destroyed: no field is told anything then.
TfrmCalendarioInRete::~TfrmCalendarioInRete()
{
    disconnect(m_focusWatch);
}

void TfrmCalendarioInRete::showConflicts()
{
    const QList<PublishState::Conflict> conflicts = m_publishing.conflicts();
    const int kept = m_lstConflitti->currentRow();
    m_lstConflitti->clear();
    for (const PublishState::Conflict& conflict : conflicts) {
        auto* item = new QListWidgetItem(ConflictTexts::line(conflict), m_lstConflitti);
        // Read with both versions: the choice is heard as it is seen.
        item->setData(Qt::AccessibleTextRole, ConflictTexts::spoken(conflict));
    }
    if (!conflicts.isEmpty())
        m_lstConflitti->setCurrentRow(qBound(0, kept, int(conflicts.size()) - 1));
    for (QWidget* widget :
         {static_cast<QWidget*>(m_lblConflitti), static_cast<QWidget*>(m_lstConflitti),
          static_cast<QWidget*>(m_lblVersioni), static_cast<QWidget*>(m_btnTieniLaScheda),
          static_cast<QWidget*>(m_btnTieniIlCalendario)})
        widget->setVisible(!conflicts.isEmpty());
    showConflict(m_lstConflitti->currentRow());
}

// The versions of the line chosen, and the choices named for what they do with it.
void TfrmCalendarioInRete::showConflict(int row)
{
    const QList<PublishState::Conflict> conflicts = m_publishing.conflicts();
    if (row < 0 || row >= conflicts.size()) {
        m_lblVersioni->clear();
        return;
    }
    const PublishState::Conflict& conflict = conflicts[row];
    m_lblVersioni->setText(ConflictTexts::sideBySide(conflict));
    m_lblVersioni->setAccessibleName(ConflictTexts::spoken(conflict));
    const ConflictTexts::Kind kind = ConflictTexts::kindOf(conflict);
    for (const auto& [button, choice] :
         {std::pair(m_btnTieniLaScheda, ConflictTexts::keepCard(kind)),
          std::pair(m_btnTieniIlCalendario, ConflictTexts::keepCalendar(kind))}) {
        button->setText(choice.text);
        button->setToolTip(choice.tip);
        button->setAccessibleDescription(choice.tip);
    }
}

void TfrmCalendarioInRete::keep(bool card)
{
    const QList<PublishState::Conflict> conflicts = m_publishing.conflicts();
    const int row = m_lstConflitti->currentRow();
    if (row < 0 || row >= conflicts.size())
        return;
    m_runShown = true;
    m_choiceMade = true;
    showResult(runningText(true));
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
        QRect(16, 38, width, 56), false);
    lblSpiegazione->setWordWrap(true);

    auto* lblIndirizzo = caption(panel, "lblIndirizzo", QStringLiteral("Indirizzo del calendario:"),
                                 QRect(16, 100, width, 18));
    m_txtIndirizzo = field(panel, "txtIndirizzo", QRect(16, 120, width, 24));
    const QString example =
        QStringLiteral("https://cloud.example.it/remote.php/dav/calendars/utente/personale/");
    m_txtIndirizzo->setPlaceholderText(example);
    m_txtIndirizzo->setAccessibleDescription(QStringLiteral("Ad esempio: ") + example);
    auto* lblUtente =
        caption(panel, "lblUtente", QStringLiteral("Nome utente:"), QRect(16, 154, 260, 18));
    m_txtUtente = field(panel, "txtUtente", QRect(16, 174, 260, 24));
    auto* lblPassword =
        caption(panel, "lblPassword", QStringLiteral("Password:"), QRect(292, 154, 260, 18));
    m_txtPassword = field(panel, "txtPassword", QRect(292, 174, width - 276, 24));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    // A screen reader reads each field by its caption.
    AccessibleNames::nameAfterLabel(lblIndirizzo, m_txtIndirizzo);
    AccessibleNames::nameAfterLabel(lblUtente, m_txtUtente);
    AccessibleNames::nameAfterLabel(lblPassword, m_txtPassword);

    m_chkPubblicaAutomaticamente = new QCheckBox(QStringLiteral("Pubblica automaticamente"), panel);
    m_chkPubblicaAutomaticamente->setObjectName(QStringLiteral("chkPubblicaAutomaticamente"));
    m_chkPubblicaAutomaticamente->setFont(Fonts::verdana(8, true));
    m_chkPubblicaAutomaticamente->setGeometry(16, 208, width, 22);
    m_chkPubblicaAutomaticamente->setToolTip(
        QStringLiteral(u"Pubblica all'avvio e dopo ogni salvataggio, senza fermare il lavoro."));

    m_optSoloPubblica =
        option(panel, "optSoloPubblica", QStringLiteral(u"Solo dall'archivio al calendario"),
               QRect(16, 234, width, 20));
    m_optEntrambiISensi = option(panel, "optEntrambiISensi", QStringLiteral(u"In entrambi i sensi"),
                                 QRect(16, 256, width, 20));
    m_optSoloPubblica->setAccessibleName(QStringLiteral(u"Solo dall'archivio al calendario"));
    m_optEntrambiISensi->setAccessibleName(QStringLiteral(u"In entrambi i sensi"));
    m_optEntrambiISensi->setAccessibleDescription(
        QStringLiteral(u"Anche le modifiche fatte nel calendario arrivano nell'archivio."));
    Controls::tabToChosen({m_optSoloPubblica, m_optEntrambiISensi});
}

void TfrmCalendarioInRete::buildCommands(QWidget* panel)
{
    const int width = panel->width() - 32;
    m_btnProvaCollegamento = button(panel, "btnProvaCollegamento",
                                    QStringLiteral("Prova collegamento"), QRect(16, 286, 170, 30));
    m_btnSincronizzaOra = button(panel, "btnSincronizzaOra", QStringLiteral("Sincronizza ora"),
                                 QRect(200, 286, 150, 30));
    m_prbPubblicazione = new QProgressBar(panel);
    m_prbPubblicazione->setObjectName(QStringLiteral("prbPubblicazione"));
    m_prbPubblicazione->setGeometry(16, 326, width, 18);
    m_prbPubblicazione->setFont(Fonts::verdana(7));
    m_prbPubblicazione->hide();
    m_lblEsito = caption(panel, "lblEsito", QString(), QRect(16, 350, width, 56), false);
    m_lblEsito->setWordWrap(true);
    m_lblEsito->setAlignment(Qt::AlignLeft | Qt::AlignTop);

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
}

void TfrmCalendarioInRete::buildConflicts(QWidget* panel)
{
    const int width = panel->width() - 32;
    m_lblConflitti = caption(panel, "lblConflitti",
                             QStringLiteral(u"Appuntamenti cambiati sia qui sia nel calendario:"),
                             QRect(16, 412, width, 18));
    m_lstConflitti = new QListWidget(panel);
    m_lstConflitti->setObjectName(QStringLiteral("lstConflitti"));
    m_lstConflitti->setFont(Fonts::verdana(8));
    m_lstConflitti->setGeometry(16, 432, width, 72);
    AccessibleNames::nameAfterLabel(m_lblConflitti, m_lstConflitti);
    m_lblVersioni = caption(panel, "lblVersioni", QString(), QRect(16, 508, width, 100), false);
    m_lblVersioni->setTextFormat(Qt::RichText);
    m_lblVersioni->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int half = (width - 8) / 2;
    m_btnTieniLaScheda = button(panel, "btnTieniLaScheda", QStringLiteral("Tieni la scheda"),
                                QRect(16, 612, half, 30));
    m_btnTieniIlCalendario =
        button(panel, "btnTieniIlCalendario", QStringLiteral("Tieni il calendario"),
               QRect(24 + half, 612, half, 30));

    connect(m_lstConflitti, &QListWidget::currentRowChanged, this,
            &TfrmCalendarioInRete::showConflict);
    connect(m_btnTieniLaScheda, &QPushButton::clicked, this, [this] { keep(true); });
    connect(m_btnTieniIlCalendario, &QPushButton::clicked, this, [this] { keep(false); });

    // The appointments waiting for a choice first, while there are any; then the fields as they
    // read and the commands, Salva last.
    QWidget* const order[] = {m_lstConflitti,
                              m_btnTieniLaScheda,
                              m_btnTieniIlCalendario,
                              m_txtIndirizzo,
                              m_txtUtente,
                              m_txtPassword,
                              m_chkPubblicaAutomaticamente,
                              m_optSoloPubblica,
                              m_optEntrambiISensi,
                              m_btnProvaCollegamento,
                              m_btnSincronizzaOra,
                              m_btnAnnulla,
                              m_btnSalva};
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

// "Sincronizza ora" stays enabled, so the keyboard stays on it and not on what follows it; a
// press meanwhile waits for the run.
void TfrmCalendarioInRete::setBusy(bool busy)
{
    m_prbPubblicazione->setVisible(busy);
}

void TfrmCalendarioInRete::showResult(const QString& text)
{
    m_lblEsito->setText(text);
    m_lblEsito->setAccessibleName(text);
}

void TfrmCalendarioInRete::tellResult(const QString& text)
{
    showResult(text);
    m_annEsito->say(text);
}

void TfrmCalendarioInRete::refuse(const QString& text, QWidget* field)
{
    showResult(text);
    if (!field) {
        m_annEsito->say(text);
        return;
    }
    // Told with the field's own description as the keyboard reaches it.
    if (m_faultField != field) {
        if (m_faultField)
            m_faultField->setAccessibleDescription(m_faultFieldDescription);
        m_faultFieldDescription = field->accessibleDescription();
        m_faultField = field;
    }
    field->setAccessibleDescription(
        m_faultFieldDescription.isEmpty() ? text : text + u' ' + m_faultFieldDescription);
    if (field->hasFocus())
        m_annEsito->say(text);
    else
        field->setFocus(Qt::OtherFocusReason);
}

QWidget* TfrmCalendarioInRete::fieldAtFault(CalDavProblem problem) const
{
    switch (problem) {
    case CalDavProblem::Credentials:
        return m_txtPassword;
    case CalDavProblem::Unreachable:
    case CalDavProblem::Tls:
    case CalDavProblem::NoHttps:
    case CalDavProblem::NotCalendar:
    case CalDavProblem::Redirected:
        return m_txtIndirizzo;
    default:
        return nullptr;
    }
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

void TfrmCalendarioInRete::checkFinished(CalDavProblem problem, const QString& text)
{
    if (problem == CalDavProblem::None)
        tellResult(text);
    else
        refuse(text, fieldAtFault(problem));
}

void TfrmCalendarioInRete::btnSincronizzaOraClick()
{
    if (m_publishRequested)
        return; // its run has not ended yet
    const CalendarSettings settings = typedSettings();
    if (!settings.configured()) {
        refuse(ConnectionCheck::invalidAddressText(), m_txtIndirizzo);
        return;
    }
    // The settings as typed, kept only by Salva.
    m_publishRequested = true;
    m_runShown = true;
    QString text = runningText(settings.bothWays());
    if (settings.sendsPasswordInClear())
        text += u' ' + ConnectionCheck::plainTextWarning();
    showResult(text);
    m_prbPubblicazione->setRange(0, 0);
    setBusy(true);
    m_publishing.publishOnce(settings, m_txtPassword->text());
}

// Every run the window shows, whoever started it, ends its status.
void TfrmCalendarioInRete::runStarted()
{
    setBusy(true);
    if (m_runShown)
        return;
    m_runShown = true;
    m_prbPubblicazione->setRange(0, 0);
    showResult(runningText(m_publishing.settings().bothWays()));
}

void TfrmCalendarioInRete::publishProgress(int done, int total)
{
    m_prbPubblicazione->setRange(0, total);
    m_prbPubblicazione->setValue(done);
}

void TfrmCalendarioInRete::runFinished(const PublishReport& report)
{
    // "Sincronizza ora" ends with its own report; a run that ends before it began leaves the
    // window busy, and so does one that another follows.
    const bool more = m_publishing.running() || m_publishing.runWaiting();
    setBusy(more || m_publishRequested);
    if (m_publishRequested || more || !m_runShown)
        return;
    m_runShown = false;
    // A choice made here is carried out: the user hears how it went.
    if (std::exchange(m_choiceMade, false))
        tellResult(endText(report));
    else
        showResult(endText(report));
}

void TfrmCalendarioInRete::publishFinished(const PublishReport& report)
{
    if (!m_publishRequested)
        return;
    m_publishRequested = false;
    m_runShown = m_publishing.running() || m_publishing.runWaiting();
    setBusy(m_runShown);
    showResult(endText(report));
    if (report.complete()) {
        Messages::information(this, report.text());
        return;
    }
    Messages::warning(this, report.text());
    if (QWidget* field = fieldAtFault(report.problem))
        field->setFocus(Qt::OtherFocusReason);
}

void TfrmCalendarioInRete::btnSalvaClick()
{
    const CalendarSettings settings = typedSettings();
    if (!m_txtIndirizzo->text().trimmed().isEmpty() && !settings.configured()) {
        refuse(ConnectionCheck::invalidAddressText(), m_txtIndirizzo);
        return;
    }
    if (settings.sendsPasswordInClear())
        Messages::warning(this, ConnectionCheck::plainTextWarning());
    m_publishing.setSettings(settings, m_txtPassword->text());
    accept();
}
