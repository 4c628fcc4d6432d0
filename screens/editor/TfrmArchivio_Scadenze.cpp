#include "screens/editor/TfrmArchivio_Scadenze.h"

#include "core/archive/AccessMessage.h"
#include "core/archive/ArchiveFile.h"
#include "core/archive/CardsInUse.h"
#include "core/card/CardRules.h"
#include "core/card/CardStore.h"
#include "core/card/SeriesDates.h"
#include "core/text/AmountRule.h"
#include "core/text/TextFormats.h"
#include "core/text/Trim.h"
#include "screens/editor/CalendarImportFlow.h"
#include "screens/editor/TfrmCalendario.h"
#include "screens/editor/TfrmRipeti.h"
#include "screens/export/ExportGrid.h"
#include "screens/help/TfrmGuida.h"
#include "screens/lists/SummaryList.h"
#include "screens/lists/TfrmTrovaScadenze.h"
#include "screens/print/CardPrintAndPreview.h"
#include "services/calendar/ImportPreview.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Announcement.h"
#include "widgets/ArchiveAction.h"
#include "widgets/CommandKeys.h"
#include "widgets/DateField.h"
#include "widgets/DesktopOpener.h"
#include "widgets/Dialogs.h"
#include "widgets/EnterChain.h"
#include "widgets/FieldFilter.h"
#include "widgets/LeaveRule.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PictureCommand.h"
#include "widgets/TimeCombo.h"
#include "widgets/WindowSetup.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <limits>
#include <utility>

namespace {

constexpr const char* TypingLimit = "typingLimit";

QString trimmed(const QLineEdit* field)
{
    return Trim::text(field->text());
}

void setTypingLimit(QLineEdit* field, int limit)
{
    field->setProperty(TypingLimit, limit);
    field->setMaxLength(limit);
}

// Texts the program sets are shown whole: only typing is held to the field's limit. A text longer
// than that (an amount that the rule lengthened) keeps a longer limit until the next such text.
void setWholeText(QLineEdit* field, const QString& text)
{
    field->setMaxLength(qMax(field->property(TypingLimit).toInt(), int(text.size())));
    field->setText(text);
}

void setWholeText(QComboBox* field, const QString& text)
{
    setWholeText(field->lineEdit(), text);
}

} // namespace

TfrmArchivio_Scadenze::TfrmArchivio_Scadenze(QWidget* parent)
    : QWidget(parent)
    , m_ui(this)
{
    setObjectName(QStringLiteral("frmArchivio_Scadenze"));
    WindowSetup::fixed(this, QStringLiteral(" Orbelia - Archivio Appuntamenti"), QSize(988, 660),
                       WindowSetup::TitleButtons::CloseAndMinimise);
    FormCreate();
}

template <class Chooser> void TfrmArchivio_Scadenze::openChooser()
{
    Chooser chooser(this);
    connect(&chooser, &Chooser::cardChosen, this, &TfrmArchivio_Scadenze::showCard);
    chooser.exec();
}

void TfrmArchivio_Scadenze::FormCreate()
{
    // Each limit is the capacity of the card's field in the archive.
    for (const auto& [field, control] : fieldControls())
        setTypingLimit(control, CardRules::capacity(field));

    auto* enter = new EnterChain(this);
    enter->chain({m_ui.txtOreApp, m_ui.txtMinutiApp, m_ui.txtAvviso, m_ui.txtTipologia,
                  m_ui.txtCausale, m_ui.txtDettagli, m_ui.txtContatto, m_ui.txtTel, m_ui.txtCel,
                  m_ui.txtEmail, m_ui.txtLuogo, m_ui.txtImporto, m_ui.txtNote, m_ui.txtData});
    new FieldFilter(m_ui.txtAvviso, FieldFilter::Accepts::Digits);
    new FieldFilter(m_ui.txtImporto, FieldFilter::Accepts::DigitsAndComma);
    new LeaveRule(m_ui.txtImporto, [this] { txtImportoExit(); });
    connect(m_ui.txtData, &DateField::pickerRequested, this, &TfrmArchivio_Scadenze::impDataClick);
    connect(m_ui.txtData, &DateField::typedDateEntered, this,
            [this] { EnterChain::moveTo(m_ui.txtOreApp); });
    // The field the user was in, where the focus comes back after a command.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this && now != m_ui.btnFocus)
            m_lastField = now;
    });

    connect(m_ui.cmdNuovo, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdNuovoClick);
    connect(m_ui.cmdDuplica, &PictureCommand::clicked, this,
            &TfrmArchivio_Scadenze::cmdDuplicaClick);
    connect(m_ui.cmdRipeti, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdRipetiClick);
    connect(m_ui.cmdSalva, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdSalvaClick);
    connect(m_ui.cmdTrova, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdTrovaClick);
    connect(m_ui.cmdAnteprima, &PictureCommand::clicked, this,
            [this] { openDialog<TfrmStartup>(this, cardOnScreen()); });
    connect(m_ui.cmdStampa, &PictureCommand::clicked, this,
            [this] { openDialog<TfrmStampaScadenza>(this, cardOnScreen()); });
    connect(m_ui.cmdAssolti, &PictureCommand::clicked, this,
            [this] { openChooser<TfrmAssolti>(); });
    connect(m_ui.cmdDaAssolvere, &PictureCommand::clicked, this,
            [this] { openChooser<TfrmConfermati>(); });
    connect(m_ui.cmdScaduti, &PictureCommand::clicked, this,
            [this] { openChooser<TfrmScaduti>(); });
    connect(m_ui.cmdEsporta, &PictureCommand::clicked, this,
            [this] { openDialog<TfrmExpScadenzario>(this); });
    connect(m_ui.cmdGuida, &PictureCommand::clicked, this,
            [this] { TfrmGuida::showTopic(this, HelpTopic::CardEditor); });
    connect(m_ui.cmdEsci, &PictureCommand::clicked, this, &QWidget::close);
    connect(m_ui.cmdImporta, &PictureCommand::clicked, this,
            &TfrmArchivio_Scadenze::cmdImportaClick);
    m_import = new CalendarImportFlow(this);
    connect(m_import, &CalendarImportFlow::settled, this, &TfrmArchivio_Scadenze::restoreFocus);
    connect(m_import, &CalendarImportFlow::imported, this,
            [this](qint64 first, const TScheda& card) {
                emit archiveChanged();
                fillCard(first, card);
            });
    connect(m_ui.cmdElimina, &PictureCommand::clicked, this,
            &TfrmArchivio_Scadenze::cmdEliminaClick);
    connect(m_ui.cmdPrimo, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdPrimoClick);
    connect(m_ui.cmdIndietro, &PictureCommand::clicked, this,
            &TfrmArchivio_Scadenze::cmdIndietroClick);
    connect(m_ui.cmdAvanti, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdAvantiClick);
    connect(m_ui.cmdUltimo, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdUltimoClick);
    connect(m_ui.impData, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::impDataClick);
    connect(m_ui.btnEmail, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::btnEmailClick);
    connect(m_ui.btnFocus, &QPushButton::clicked, this, &TfrmArchivio_Scadenze::btnFocusClick);
    connect(m_ui.txtEmail, &QLineEdit::textEdited, this, &TfrmArchivio_Scadenze::txtEmailChange);
    CommandKeys::give(this, HelpTopic::CardEditor);
    AccessibleNames::nameAfterLabels(this, {{"lblCampo012", "txtData"},
                                            {"lblCampo011", "txtOreApp"},
                                            {"lblCampo010", "txtMinutiApp"},
                                            {"lblCampo009", "txtAvviso"},
                                            {"lblCampo008", "txtTipologia"},
                                            {"lblCampo013", "txtCausale"},
                                            {"lblCampo007", "txtDettagli"},
                                            {"lblCampo001", "txtContatto"},
                                            {"lblCampo002", "txtTel"},
                                            {"lblCampo003", "txtCel"},
                                            {"lblCampo004", "txtEmail"},
                                            {"lblCampo005", "txtLuogo"},
                                            {"lblCampo006", "txtImporto"},
                                            {"lblCampo014", "txtNote"}});
    AccessibleNames::hide(m_ui.btnFocus);
    m_annPosizione = new Announcement(this);

    blankCard();
}

bool TfrmArchivio_Scadenze::showCard(qint64 number, const TScheda& card)
{
    if (!mayLeaveCard())
        return false;
    fillCard(number, card);
    return true;
}

void TfrmArchivio_Scadenze::fillCard(qint64 number, const TScheda& card)
{
    setWholeText(m_ui.txtData, card[TScheda::Data]);
    setWholeText(m_ui.txtOreApp, card[TScheda::OreApp]);
    setWholeText(m_ui.txtMinutiApp, card[TScheda::MinutiApp]);
    m_ui.lblOra->setText(card[TScheda::Ora]);
    setWholeText(m_ui.txtAvviso, card[TScheda::Avviso]);
    setWholeText(m_ui.txtTipologia, card[TScheda::Tipologia]);
    setWholeText(m_ui.txtCausale, card[TScheda::Causale]);
    setWholeText(m_ui.txtDettagli, card[TScheda::Dettagli]);
    setWholeText(m_ui.txtContatto, card[TScheda::Contatto]);
    setWholeText(m_ui.txtTel, card[TScheda::Tel]);
    setWholeText(m_ui.txtCel, card[TScheda::Cel]);
    setWholeText(m_ui.txtEmail, card[TScheda::Email]);
    setWholeText(m_ui.txtLuogo, card[TScheda::Luogo]);
    setWholeText(m_ui.txtImporto, card[TScheda::Importo]);
    setWholeText(m_ui.txtNote, card[TScheda::Note]);
    if (CardRules::isFulfilled(card))
        m_ui.chkOttemperata->setChecked(true);
    else if (CardRules::isNotFulfilled(card))
        m_ui.chkOttemperata->setChecked(false);
    setPosition(number);
    m_shown.remember(cardOnScreen());
    m_cardAsRead = card;
    const QString date = Trim::text(card[TScheda::Data]);
    m_annPosizione->say(m_ui.lblPosizione->accessibleName() +
                        (date.isEmpty() ? QString() : QStringLiteral(", ") + date));
}

void TfrmArchivio_Scadenze::importDate(QDate date)
{
    setWholeText(m_ui.txtData, TextFormats::dateText(date));
}

void TfrmArchivio_Scadenze::blankCard()
{
    m_ui.txtOreApp->setCurrentIndex(-1);
    m_ui.txtMinutiApp->setCurrentIndex(-1);
    setWholeText(m_ui.txtData, QString());
    setWholeText(m_ui.txtOreApp, CardRules::defaultHour());
    setWholeText(m_ui.txtMinutiApp, CardRules::defaultMinute());
    setWholeText(m_ui.txtAvviso, CardRules::defaultNotice());
    for (QLineEdit* field : {m_ui.txtTipologia, m_ui.txtCausale, m_ui.txtDettagli, m_ui.txtContatto,
                             m_ui.txtTel, m_ui.txtCel, m_ui.txtEmail, m_ui.txtLuogo, m_ui.txtNote})
        setWholeText(field, QString());
    setWholeText(m_ui.txtImporto, CardRules::defaultAmount());
    m_ui.chkOttemperata->setChecked(false);
    setPosition(std::nullopt);
    m_cardAsRead.reset();
    m_ui.txtData->setFocus(Qt::OtherFocusReason);
    m_shown.remember(cardOnScreen());
}

bool TfrmArchivio_Scadenze::mayLeaveCard()
{
    if (!m_shown.differs(cardOnScreen()))
        return true;
    switch (Messages::askYesNoCancel(
        this, QStringLiteral("La scheda corrente contiene modifiche non salvate.") +
                  QStringLiteral("\r\n\r\n") +
                  QStringLiteral("Salvare le modifiche prima di proseguire?"))) {
    case MessageAnswer::Yes:
        // As Salva, warnings included; the way on is open only once the fields are stored.
        cmdSalvaClick();
        return !m_shown.differs(cardOnScreen());
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

std::optional<qint64> TfrmArchivio_Scadenze::position() const
{
    bool ok = false;
    const qint64 number = Trim::text(m_ui.lblPosizione->text()).toLongLong(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return number;
}

void TfrmArchivio_Scadenze::setPosition(std::optional<qint64> number)
{
    m_ui.lblPosizione->setText(number ? QString::number(*number) : QString());
    // A screen reader is told which card is now on screen, also when the number stays.
    m_ui.lblPosizione->setAccessibleName(number ? QStringLiteral("Scheda numero %1").arg(*number)
                                                : QStringLiteral("Nuova scheda"));
    QAccessibleEvent told(m_ui.lblPosizione, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&told);
}

// After a command: a new card starts at its date, another card in the field the user was in.
void TfrmArchivio_Scadenze::restoreFocus()
{
    QWidget* field = m_lastField;
    if (!position() || !field || !field->isVisible() || !field->isEnabled())
        field = m_ui.txtData;
    field->setFocus(Qt::OtherFocusReason);
}

TScheda TfrmArchivio_Scadenze::cardOnScreen() const
{
    TScheda card;
    card[TScheda::Data] = m_ui.txtData->text();
    card[TScheda::OreApp] = m_ui.txtOreApp->currentText();
    card[TScheda::MinutiApp] = m_ui.txtMinutiApp->currentText();
    card[TScheda::Ora] = m_ui.lblOra->text();
    card[TScheda::Avviso] = m_ui.txtAvviso->text();
    card[TScheda::Tipologia] = m_ui.txtTipologia->text();
    card[TScheda::Causale] = m_ui.txtCausale->text();
    card[TScheda::Dettagli] = m_ui.txtDettagli->text();
    card[TScheda::Contatto] = m_ui.txtContatto->text();
    card[TScheda::Tel] = m_ui.txtTel->text();
    card[TScheda::Cel] = m_ui.txtCel->text();
    card[TScheda::Email] = m_ui.txtEmail->text();
    card[TScheda::Luogo] = m_ui.txtLuogo->text();
    card[TScheda::Importo] = m_ui.txtImporto->text();
    card[TScheda::Note] = m_ui.txtNote->text();
    card[TScheda::Ottemperata] =
        m_ui.chkOttemperata->isChecked() ? TScheda::fulfilled() : TScheda::notFulfilled();
    return card;
}

std::vector<std::pair<TScheda::Field, QLineEdit*>> TfrmArchivio_Scadenze::fieldControls() const
{
    return {{TScheda::Data, m_ui.txtData},
            {TScheda::OreApp, m_ui.txtOreApp->lineEdit()},
            {TScheda::MinutiApp, m_ui.txtMinutiApp->lineEdit()},
            {TScheda::Avviso, m_ui.txtAvviso},
            {TScheda::Tipologia, m_ui.txtTipologia},
            {TScheda::Causale, m_ui.txtCausale},
            {TScheda::Dettagli, m_ui.txtDettagli},
            {TScheda::Contatto, m_ui.txtContatto},
            {TScheda::Tel, m_ui.txtTel},
            {TScheda::Cel, m_ui.txtCel},
            {TScheda::Email, m_ui.txtEmail},
            {TScheda::Luogo, m_ui.txtLuogo},
            {TScheda::Importo, m_ui.txtImporto},
            {TScheda::Note, m_ui.txtNote}};
}

template <class Action> bool TfrmArchivio_Scadenze::guarded(Action&& action)
{
    try {
        action();
        return true;
    } catch (const ArchiveAccessError& error) {
        Messages::error(this, accessMessageFor(error));
        return false;
    }
}

template <class Result>
bool TfrmArchivio_Scadenze::failed(const ArchiveAttempt<Result>& attempt, bool saving)
{
    if (attempt.refused) {
        warnMissing(*attempt.refused);
        return true;
    }
    if (!attempt.error)
        return false;
    Messages::error(this, accessMessageFor(*attempt.error, saving));
    return true;
}

void TfrmArchivio_Scadenze::showNoCards()
{
    Messages::information(this, QStringLiteral("L'archivio non contiene nessuna scheda."));
}

// The show step: every opening from the start screen begins with a blank card.
void TfrmArchivio_Scadenze::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        blankCard();
}

// Closing the editor, by its command or its close box: the start screen comes back first.
void TfrmArchivio_Scadenze::closeEvent(QCloseEvent* event)
{
    if (!mayLeaveCard()) {
        event->ignore();
        return;
    }
    emit closed();
    hide();
    event->accept();
}

void TfrmArchivio_Scadenze::cmdNuovoClick()
{
    if (mayLeaveCard())
        blankCard();
}

void TfrmArchivio_Scadenze::cmdDuplicaClick()
{
    if (!position()) {
        Messages::warning(this,
                          QStringLiteral(u"Attenzione: la duplicazione di una scheda pu\u00F2 "
                                         u"avvenire soltanto dopo che questa \u00E8 stata "
                                         u"inserita in archivio."));
        return;
    }
    setPosition(std::nullopt);
    m_cardAsRead.reset();
    const bool done = guarded([this] {
        ArchiveFile archive(ArchiveFile::Access::Read);
        setWholeText(m_ui.txtOreApp, CardRules::defaultHour());
        setWholeText(m_ui.txtMinutiApp, CardRules::defaultMinute());
        m_ui.txtOreApp->clearSelection();
        m_ui.txtMinutiApp->clearSelection();
        setWholeText(m_ui.txtData, QString());
        m_ui.txtData->setFocus(Qt::OtherFocusReason);
        archive.close();
    });
    if (done)
        Messages::information(this, QStringLiteral("E' ora possibile apportare le proprie "
                                                   "modifiche alla scheda corrente.") +
                                        QStringLiteral("\n\r\n\r") +
                                        QStringLiteral("Al termine premere Salva per inserire la "
                                                       "scheda in archivio."));
    restoreFocus();
}

void TfrmArchivio_Scadenze::cmdRipetiClick()
{
    if (!position()) {
        Messages::warning(this, QStringLiteral(u"Attenzione: una serie di appuntamenti pu\u00F2 "
                                               u"partire soltanto da una scheda gi\u00E0 inserita "
                                               u"in archivio.\r\n\r\nSalvare prima la scheda, "
                                               u"poi premere Ripeti."));
        return;
    }
    // The series copies the card as the archive holds it: changes not saved are asked about.
    if (!mayLeaveCard())
        return;
    const TScheda first = m_cardAsRead ? *m_cardAsRead : CardRules::normalised(cardOnScreen());
    const std::optional<QDate> firstDate = TextFormats::parseDate(Trim::view(first[TScheda::Data]));
    if (!firstDate) {
        Messages::warning(this, QStringLiteral(u"Attenzione: la scheda corrente non ha una data "
                                               u"valida da cui far partire la serie."));
        return;
    }
    TfrmRipeti dialog(this, *firstDate);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const std::vector<TScheda> cards = SeriesDates::cardsOf(first, dialog.dates());
    if (cards.empty())
        return;
    ArchiveAction::run(
        this,
        [path = ArchiveFile::defaultPath(), cards](ArchiveFile::Patience patience) {
            return CardStore(path, patience).addAll(cards);
        },
        [this, cards](ArchiveAttempt<qint64> attempt) {
            if (!failed(attempt))
                seriesMade(attempt.result, cards);
        });
}

void TfrmArchivio_Scadenze::seriesMade(qint64 first, const std::vector<TScheda>& cards)
{
    emit archiveChanged();
    fillCard(first, CardRules::normalised(cards.front()));
    Messages::information(
        this, cards.size() == 1
                  ? QStringLiteral(u"\u00C8 stata creata 1 scheda della serie.")
                  : QStringLiteral("Sono state create %1 schede della serie.").arg(cards.size()));
}

void TfrmArchivio_Scadenze::cmdImportaClick()
{
    // The first card taken in comes onto the editor: changes not saved are asked about first.
    if (!mayLeaveCard())
        return;
    m_import->start();
}

bool TfrmArchivio_Scadenze::requiredFieldsPresent()
{
    const std::optional<CardRules::Required> missing = CardRules::firstMissing(cardOnScreen());
    if (!missing)
        return true;
    warnMissing(*missing);
    return false;
}

void TfrmArchivio_Scadenze::warnMissing(const CardRules::Required& missing)
{
    Messages::warning(this, missing.warning.toString());
    for (const auto& [field, control] : fieldControls()) {
        if (field == missing.field)
            control->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmArchivio_Scadenze::cmdSalvaClick()
{
    // A date or time being typed is checked first: a refused one is not saved.
    if (!m_ui.txtData->checkTyped())
        return;
    for (TimeCombo* time : {m_ui.txtOreApp, m_ui.txtMinutiApp}) {
        if (!time->checkTyped()) {
            time->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Leaving the field being edited runs its rule (time, amount) before anything is read.
    m_ui.btnFocus->setFocus(Qt::OtherFocusReason);
    if (!requiredFieldsPresent())
        return;
    if (trimmed(m_ui.txtImporto).isEmpty())
        setWholeText(m_ui.txtImporto, CardRules::defaultAmount());
    m_ui.lblOra->setText(
        CardRules::composedTime(m_ui.txtOreApp->currentText(), m_ui.txtMinutiApp->currentText()));

    const TScheda card = cardOnScreen();
    const std::optional<qint64> number = position();
    const std::optional<TScheda> asRead = m_cardAsRead;
    ArchiveAction::run(
        this,
        [path = ArchiveFile::defaultPath(), card, number, asRead](ArchiveFile::Patience patience) {
            CardStore store(path, patience);
            if (!number)
                return CardStore::Applied{CardStore::Outcome::Done, store.add(card)};
            if (!asRead)
                return CardStore::Applied{CardStore::Outcome::Done,
                                          store.replaceAnyway(*number, card)};
            return CardStore::Applied{store.replace(*number, card, *asRead), *number};
        },
        [this, card, appended = !number](ArchiveAttempt<CardStore::Applied> attempt) {
            if (!failed(attempt, true))
                saveFinished(card, attempt.result, appended);
            restoreFocus();
        });
}

void TfrmArchivio_Scadenze::saveFinished(const TScheda& card, const CardStore::Applied& saved,
                                         bool appended)
{
    if (saved.outcome != CardStore::Outcome::Done) {
        // Another copy changed or deleted the card since this screen read it: its change is
        // overwritten, or the card saved again, only when the user says so.
        const QString question =
            saved.outcome == CardStore::Outcome::ChangedElsewhere
                ? QStringLiteral(u"Attenzione: la scheda \u00E8 stata modificata da un'altra copia "
                                 u"di Orbelia dopo essere stata aperta.\r\n\r\nSovrascrivere le "
                                 u"modifiche dell'altra copia?")
                : QStringLiteral(u"Attenzione: la scheda \u00E8 stata eliminata da un'altra copia "
                                 u"di Orbelia dopo essere stata aperta.\r\n\r\nSalvarla di nuovo "
                                 u"in archivio?");
        if (MessageBoxes::current().show(this, MessageKind::Confirmation, MessageButtons::YesNo,
                                         question) != MessageAnswer::Yes)
            return;
        ArchiveAction::run(
            this,
            [path = ArchiveFile::defaultPath(), card,
             number = saved.number](ArchiveFile::Patience patience) {
                return CardStore(path, patience).replaceAnyway(number, card);
            },
            [this, card](ArchiveAttempt<qint64> attempt) {
                if (!failed(attempt, true))
                    saveFinished(card, {CardStore::Outcome::Done, attempt.result}, false);
                restoreFocus();
            });
        return;
    }
    setPosition(saved.number);
    m_cardAsRead = CardRules::normalised(card);
    m_shown.remember(cardOnScreen());
    emit archiveChanged();
    if (appended)
        Messages::information(
            this, QStringLiteral(u"La scheda corrente \u00E8 stata inserita in archivio."));
    else
        Messages::information(this, QStringLiteral("Le modifiche apportate alla scheda corrente "
                                                   "sono state salvate in archivio."));
}

// The deleted cards' free slots are stepped over; the card is read and the archive closed
// before the changes on screen, if any, are asked about.
template <class Find> void TfrmArchivio_Scadenze::pageTo(Find find, bool emptyClearsNumber)
{
    // Nothing found in an archive that holds no card; the card found otherwise, if any.
    using Found = std::optional<std::optional<std::pair<qint64, TScheda>>>;
    ArchiveAction::run(
        this,
        [path = ArchiveFile::defaultPath(), find](ArchiveFile::Patience patience) {
            Found found;
            ArchiveFile archive(ArchiveFile::Access::Read, path, patience);
            if (CardsInUse::firstAfter(archive, 0)) {
                found.emplace();
                if (const std::optional<qint64> number = find(archive)) {
                    const TScheda card = archive.read(*number);
                    found->emplace(archive.position(), card);
                }
            }
            archive.close();
            return found;
        },
        [this, emptyClearsNumber](ArchiveAttempt<Found> attempt) {
            if (failed(attempt))
                return;
            const Found& found = attempt.result;
            if (!found) {
                if (emptyClearsNumber)
                    setPosition(std::nullopt);
                showNoCards();
            } else if (*found) {
                showCard((*found)->first, (*found)->second);
            }
            restoreFocus();
        });
}

void TfrmArchivio_Scadenze::cmdPrimoClick()
{
    pageTo([](ArchiveFile& archive) { return CardsInUse::firstAfter(archive, 0); });
}

void TfrmArchivio_Scadenze::cmdUltimoClick()
{
    pageTo([](ArchiveFile& archive) {
        return CardsInUse::lastBefore(archive, std::numeric_limits<qint64>::max());
    });
}

void TfrmArchivio_Scadenze::cmdAvantiClick()
{
    const qint64 current = position().value_or(0);
    pageTo([current](ArchiveFile& archive) { return CardsInUse::firstAfter(archive, current); },
           true);
}

// From a new card, the first card; from the first card in use, nothing.
void TfrmArchivio_Scadenze::cmdIndietroClick()
{
    if (Trim::text(m_ui.lblPosizione->text()) == u"1")
        return;
    const std::optional<qint64> current = position();
    pageTo([current](ArchiveFile& archive) {
        return current ? CardsInUse::lastBefore(archive, *current)
                       : CardsInUse::firstAfter(archive, 0);
    });
}

// The card's record becomes the empty record, all zero bytes: a free slot that no list shows,
// so that every other card keeps its number. Then the next card is shown, or the one before. A
// card that another copy changed since it was shown is deleted only when the user says so.
void TfrmArchivio_Scadenze::cmdEliminaClick()
{
    if (!Messages::confirmOnlyYes(
            this, QStringLiteral("Eliminare definitivamente la scheda corrente dall'archivio?")))
        return;
    const std::optional<qint64> number = position();
    if (!number) {
        blankCard(); // a new card: nothing is stored yet
        return;
    }
    deleteCard(*number, m_cardAsRead);
}

void TfrmArchivio_Scadenze::deleteCard(qint64 number, const std::optional<TScheda>& asRead)
{
    struct Deleted
    {
        CardStore::Outcome outcome = CardStore::Outcome::Done;
        std::optional<std::pair<qint64, TScheda>> next; // what to show now
    };
    ArchiveAction::run(
        this,
        [path = ArchiveFile::defaultPath(), number, asRead](ArchiveFile::Patience patience) {
            CardStore store(path, patience);
            Deleted deleted;
            if (asRead) {
                deleted.outcome = store.remove(number, *asRead);
            } else {
                store.removeAnyway(number);
            }
            if (deleted.outcome == CardStore::Outcome::ChangedElsewhere) {
                ArchiveFile archive(ArchiveFile::Access::Read, path, patience);
                deleted.next = {number, archive.read(number)};
            } else {
                deleted.next = store.neighbourOf(number);
            }
            return deleted;
        },
        [this, number](ArchiveAttempt<Deleted> attempt) {
            if (failed(attempt))
                return;
            // Whichever card ends up on screen, the focus is on one of its fields.
            const auto focusAfter = qScopeGuard([this] { restoreFocus(); });
            const Deleted& deleted = attempt.result;
            if (deleted.outcome == CardStore::Outcome::ChangedElsewhere) {
                if (MessageBoxes::current().show(
                        this, MessageKind::Confirmation, MessageButtons::YesNo,
                        QStringLiteral(u"Attenzione: la scheda \u00E8 stata modificata da "
                                       u"un'altra copia di Orbelia dopo essere stata "
                                       u"aperta.\r\n\r\nEliminarla comunque, con le modifiche "
                                       u"dell'altra copia?")) == MessageAnswer::Yes) {
                    deleteCard(number, std::nullopt);
                    return;
                }
                // Kept: the card is shown as the other copy left it.
                fillCard(deleted.next->first, deleted.next->second);
                return;
            }
            if (deleted.outcome == CardStore::Outcome::Done)
                emit archiveChanged();
            if (deleted.next) {
                fillCard(deleted.next->first, deleted.next->second);
            } else {
                blankCard();
                m_annPosizione->say(m_ui.lblPosizione->accessibleName());
            }
        });
}

void TfrmArchivio_Scadenze::cmdTrovaClick()
{
    openChooser<TfrmTrovaScadenze>();
}

void TfrmArchivio_Scadenze::impDataClick()
{
    TfrmCalendario picker(this, m_ui.txtData->shownDate());
    if (picker.exec() == QDialog::Accepted)
        importDate(picker.chosenDate());
}

void TfrmArchivio_Scadenze::btnEmailClick()
{
    TMisc::Open(u'"' + TMisc::mailLink(trimmed(m_ui.txtEmail)) + u'"');
}

void TfrmArchivio_Scadenze::btnFocusClick()
{
    setWholeText(m_ui.txtData, trimmed(m_ui.txtData));
}

// A blank typed at either end of the address disappears at once; the cursor stays where it was.
void TfrmArchivio_Scadenze::txtEmailChange()
{
    const QString text = m_ui.txtEmail->text();
    const QString cut = Trim::text(text);
    if (cut == text)
        return;
    qsizetype leading = 0;
    while (leading < text.size() && Trim::isTrimmable(text[leading].unicode()))
        ++leading;
    const int cursor = qBound(0, int(m_ui.txtEmail->cursorPosition() - leading), int(cut.size()));
    m_ui.txtEmail->setText(cut);
    m_ui.txtEmail->setCursorPosition(cursor);
}

void TfrmArchivio_Scadenze::txtImportoExit()
{
    setWholeText(m_ui.txtImporto, normalisedAmount(m_ui.txtImporto->text()));
}
