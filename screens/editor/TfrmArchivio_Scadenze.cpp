#include "screens/editor/TfrmArchivio_Scadenze.h"

#include "core/archive/AccessMessage.h"
#include "core/archive/ArchiveFile.h"
#include "core/text/AmountRule.h"
#include "core/text/TextFormats.h"
#include "core/text/Trim.h"
#include "screens/Screens.h"
#include "screens/editor/TfrmCalendario.h"
#include "screens/export/ExportGrid.h"
#include "screens/help/TfrmGuida.h"
#include "screens/lists/SummaryList.h"
#include "screens/lists/TfrmTrovaScadenze.h"
#include "screens/print/CardPrintWindow.h"
#include "screens/start/TfrmAvvio.h"
#include "widgets/Dialogs.h"
#include "widgets/EnterChain.h"
#include "widgets/FieldFilter.h"
#include "widgets/LeaveRule.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PictureCommand.h"
#include "widgets/TMisc.h"
#include "widgets/TimeCombo.h"
#include "widgets/WindowSetup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr const char* TypingLimit = "typingLimit";

QString trimmed(const QLineEdit* field)
{
    return Trim::text(field->text());
}

QString trimmed(const QComboBox* field)
{
    return Trim::text(field->currentText());
}

// The opener's purpose tag, in the dialog's hidden label.
void setPurposeTag(QWidget* dialog, const QString& tag)
{
    if (auto* memory = dialog->findChild<QLabel*>(QStringLiteral("lblMemory")))
        memory->setText(tag);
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

bool isModifierOnly(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock ||
           key == Qt::Key_NumLock || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

} // namespace

TfrmArchivio_Scadenze::TfrmArchivio_Scadenze(QWidget* parent)
    : QWidget(parent)
    , ui(this)
{
    setObjectName(QStringLiteral("frmArchivio_Scadenze"));
    WindowSetup::fixed(this, QStringLiteral(" Orbelia - Archivio Appuntamenti"), QSize(988, 660),
                       WindowSetup::TitleButtons::CloseAndMinimise);
    FormCreate();
}

void TfrmArchivio_Scadenze::FormCreate()
{
    // Each limit is the capacity of the card's field in the archive.
    setTypingLimit(ui.txtData, 10);
    setTypingLimit(ui.txtOreApp->lineEdit(), 2);
    setTypingLimit(ui.txtMinutiApp->lineEdit(), 2);
    setTypingLimit(ui.txtAvviso, 3);
    setTypingLimit(ui.txtTipologia, 50);
    setTypingLimit(ui.txtCausale, 250);
    setTypingLimit(ui.txtDettagli, 250);
    setTypingLimit(ui.txtContatto, 50);
    setTypingLimit(ui.txtTel, 30);
    setTypingLimit(ui.txtCel, 30);
    setTypingLimit(ui.txtEmail, 50);
    setTypingLimit(ui.txtLuogo, 250);
    setTypingLimit(ui.txtImporto, 15);
    setTypingLimit(ui.txtNote, 250);

    auto* enter = new EnterChain(this);
    enter->chain({ui.txtOreApp, ui.txtMinutiApp, ui.txtAvviso, ui.txtTipologia, ui.txtCausale,
                  ui.txtDettagli, ui.txtContatto, ui.txtTel, ui.txtCel, ui.txtEmail, ui.txtLuogo,
                  ui.txtImporto, ui.txtNote, ui.txtData});
    new FieldFilter(ui.txtAvviso, FieldFilter::Accepts::Digits);
    new FieldFilter(ui.txtImporto, FieldFilter::Accepts::DigitsAndComma);
    new LeaveRule(ui.txtImporto, [this] { txtImportoExit(); });
    ui.txtData->installEventFilter(this);

    connect(ui.cmdNuovo, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdNuovoClick);
    connect(ui.cmdDuplica, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdDuplicaClick);
    connect(ui.cmdSalva, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdSalvaClick);
    connect(ui.cmdTrova, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdTrovaClick);
    connect(ui.cmdAnteprima, &PictureCommand::clicked, this,
            [this] { openDialog<TfrmStartup>(this); });
    connect(ui.cmdStampa, &PictureCommand::clicked, this,
            [this] { openDialog<TfrmStampaScadenza>(this); });
    connect(ui.cmdAssolti, &PictureCommand::clicked, this,
            [this] { openDialog<TfrmAssolti>(this); });
    connect(ui.cmdDaAssolvere, &PictureCommand::clicked, this,
            [this] { openDialog<TfrmConfermati>(this); });
    connect(ui.cmdScaduti, &PictureCommand::clicked, this,
            [this] { openDialog<TfrmScaduti>(this); });
    connect(ui.cmdEsporta, &PictureCommand::clicked, this,
            [this] { openDialog<TfrmExpScadenzario>(this); });
    connect(ui.cmdGuida, &PictureCommand::clicked, this,
            [this] { TfrmGuida::showTopic(this, HelpTopic::CardEditor); });
    connect(ui.cmdEsci, &PictureCommand::clicked, this, &QWidget::close);
    connect(ui.cmdPrimo, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdPrimoClick);
    connect(ui.cmdIndietro, &PictureCommand::clicked, this,
            &TfrmArchivio_Scadenze::cmdIndietroClick);
    connect(ui.cmdAvanti, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdAvantiClick);
    connect(ui.cmdUltimo, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::cmdUltimoClick);
    connect(ui.impData, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::impDataClick);
    connect(ui.btnEmail, &PictureCommand::clicked, this, &TfrmArchivio_Scadenze::btnEmailClick);
    connect(ui.btnFocus, &QPushButton::clicked, this, &TfrmArchivio_Scadenze::btnFocusClick);
    connect(ui.txtEmail, &QLineEdit::textEdited, this, &TfrmArchivio_Scadenze::txtEmailChange);

    blankCard();
}

void TfrmArchivio_Scadenze::showCard(qint64 number, const TScheda& card)
{
    setWholeText(ui.txtData, card[TScheda::Data]);
    setWholeText(ui.txtOreApp, card[TScheda::OreApp]);
    setWholeText(ui.txtMinutiApp, card[TScheda::MinutiApp]);
    ui.lblOra->setText(card[TScheda::Ora]);
    setWholeText(ui.txtAvviso, card[TScheda::Avviso]);
    setWholeText(ui.txtTipologia, card[TScheda::Tipologia]);
    setWholeText(ui.txtCausale, card[TScheda::Causale]);
    setWholeText(ui.txtDettagli, card[TScheda::Dettagli]);
    setWholeText(ui.txtContatto, card[TScheda::Contatto]);
    setWholeText(ui.txtTel, card[TScheda::Tel]);
    setWholeText(ui.txtCel, card[TScheda::Cel]);
    setWholeText(ui.txtEmail, card[TScheda::Email]);
    setWholeText(ui.txtLuogo, card[TScheda::Luogo]);
    setWholeText(ui.txtImporto, card[TScheda::Importo]);
    setWholeText(ui.txtNote, card[TScheda::Note]);
    const QString flag = Trim::text(card[TScheda::Ottemperata]);
    if (flag == TScheda::fulfilled())
        ui.chkOttemperata->setChecked(true);
    else if (flag == TScheda::notFulfilled())
        ui.chkOttemperata->setChecked(false);
    setPosition(number);
}

void TfrmArchivio_Scadenze::importDate(QDate date)
{
    setWholeText(ui.txtData, TextFormats::dateText(date));
}

void TfrmArchivio_Scadenze::blankCard()
{
    ui.txtOreApp->setCurrentIndex(-1);
    ui.txtMinutiApp->setCurrentIndex(-1);
    setWholeText(ui.txtData, QString());
    setWholeText(ui.txtOreApp, QStringLiteral("00"));
    setWholeText(ui.txtMinutiApp, QStringLiteral("00"));
    setWholeText(ui.txtAvviso, QStringLiteral("0"));
    for (QLineEdit* field : {ui.txtTipologia, ui.txtCausale, ui.txtDettagli, ui.txtContatto,
                             ui.txtTel, ui.txtCel, ui.txtEmail, ui.txtLuogo, ui.txtNote})
        setWholeText(field, QString());
    setWholeText(ui.txtImporto, QStringLiteral("0,00"));
    ui.chkOttemperata->setChecked(false);
    setPosition(std::nullopt);
    ui.txtData->setFocus(Qt::OtherFocusReason);
}

std::optional<qint64> TfrmArchivio_Scadenze::position() const
{
    bool ok = false;
    const qint64 number = Trim::text(ui.lblPosizione->text()).toLongLong(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return number;
}

void TfrmArchivio_Scadenze::setPosition(std::optional<qint64> number)
{
    ui.lblPosizione->setText(number ? QString::number(*number) : QString());
}

TScheda TfrmArchivio_Scadenze::cardOnScreen() const
{
    TScheda card;
    card[TScheda::Data] = ui.txtData->text();
    card[TScheda::OreApp] = ui.txtOreApp->currentText();
    card[TScheda::MinutiApp] = ui.txtMinutiApp->currentText();
    card[TScheda::Ora] = ui.lblOra->text();
    card[TScheda::Avviso] = ui.txtAvviso->text();
    card[TScheda::Tipologia] = ui.txtTipologia->text();
    card[TScheda::Causale] = ui.txtCausale->text();
    card[TScheda::Dettagli] = ui.txtDettagli->text();
    card[TScheda::Contatto] = ui.txtContatto->text();
    card[TScheda::Tel] = ui.txtTel->text();
    card[TScheda::Cel] = ui.txtCel->text();
    card[TScheda::Email] = ui.txtEmail->text();
    card[TScheda::Luogo] = ui.txtLuogo->text();
    card[TScheda::Importo] = ui.txtImporto->text();
    card[TScheda::Note] = ui.txtNote->text();
    card[TScheda::Ottemperata] =
        ui.chkOttemperata->isChecked() ? TScheda::fulfilled() : TScheda::notFulfilled();
    return card;
}

template <class Action> bool TfrmArchivio_Scadenze::guarded(Action&& action)
{
    try {
        action();
        return true;
    } catch (const ArchiveAccessError&) {
        Messages::error(this, archiveAccessMessage());
        return false;
    }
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

// Closing the editor, by its command or its close box, brings back the start screen.
void TfrmArchivio_Scadenze::closeEvent(QCloseEvent* event)
{
    if (TfrmAvvio* avvio = Screens::avvio())
        avvio->show();
    hide();
    event->accept();
}

void TfrmArchivio_Scadenze::cmdNuovoClick()
{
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
    const bool done = guarded([this] {
        ArchiveFile archive(ArchiveFile::Access::Read);
        setWholeText(ui.txtOreApp, QStringLiteral("00"));
        setWholeText(ui.txtMinutiApp, QStringLiteral("00"));
        ui.txtOreApp->clearSelection();
        ui.txtMinutiApp->clearSelection();
        setWholeText(ui.txtData, QString());
        ui.txtData->setFocus(Qt::OtherFocusReason);
        archive.close();
    });
    if (done)
        Messages::information(this, QStringLiteral("E' ora possibile apportare le proprie "
                                                   "modifiche alla scheda corrente.") +
                                        QStringLiteral("\n\r\n\r") +
                                        QStringLiteral("Al termine premere Salva per inserire la "
                                                       "scheda in archivio."));
}

bool TfrmArchivio_Scadenze::requiredFieldsPresent()
{
    const struct
    {
        QLineEdit* field;
        const char16_t* warning;
    } required[] = {
        {ui.txtData, u"Attenzione: per salvare la scheda \u00E8 necessario indicare la data "
                     u"dell'appuntamento."},
        {ui.txtAvviso, u"Attenzione: per salvare la scheda \u00E8 necessario indicare i giorni di "
                       u"preavviso rispetto alla data dell'appuntamento."},
        {ui.txtTipologia, u"Attenzione: per salvare la scheda \u00E8 necessario indicare la "
                          u"tipologia di impegno."},
        {ui.txtCausale, u"Attenzione: per salvare la scheda \u00E8 necessario indicare la causale "
                        u"dell'appuntamento."},
    };
    for (const auto& [field, warning] : required) {
        if (trimmed(field).isEmpty()) {
            Messages::warning(this, QString::fromUtf16(warning));
            field->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void TfrmArchivio_Scadenze::cmdSalvaClick()
{
    // Leaving the field being edited runs its rule (time, amount) before anything is read.
    ui.btnFocus->setFocus(Qt::OtherFocusReason);
    if (!requiredFieldsPresent())
        return;
    if (trimmed(ui.txtImporto).isEmpty())
        setWholeText(ui.txtImporto, QStringLiteral("0,00"));
    ui.lblOra->setText(trimmed(ui.txtOreApp) + u':' + trimmed(ui.txtMinutiApp));

    bool appended = false;
    const bool saved = guarded([&] {
        ArchiveFile archive;
        const TScheda card = cardOnScreen();
        if (const std::optional<qint64> number = position()) {
            archive.update(*number, card);
            setPosition(archive.position());
        } else {
            setPosition(archive.append(card));
            appended = true;
        }
        archive.close();
    });
    if (!saved)
        return;
    if (appended)
        Messages::information(
            this, QStringLiteral(u"La scheda corrente \u00E8 stata inserita in archivio."));
    else
        Messages::information(this, QStringLiteral("Le modifiche apportate alla scheda corrente "
                                                   "sono state salvate in archivio."));
}

void TfrmArchivio_Scadenze::cmdPrimoClick()
{
    bool empty = false;
    guarded([&] {
        ArchiveFile archive(ArchiveFile::Access::Read);
        if (archive.count() == 0) {
            empty = true;
        } else {
            const TScheda card = archive.read(1);
            showCard(archive.position(), card);
        }
    });
    if (empty)
        showNoCards();
}

void TfrmArchivio_Scadenze::cmdUltimoClick()
{
    bool empty = false;
    guarded([&] {
        ArchiveFile archive(ArchiveFile::Access::Read);
        const qint64 count = archive.count();
        if (count == 0) {
            empty = true;
        } else {
            const TScheda card = archive.read(count);
            showCard(archive.position(), card);
        }
    });
    if (empty)
        showNoCards();
}

void TfrmArchivio_Scadenze::cmdAvantiClick()
{
    bool empty = false;
    guarded([&] {
        ArchiveFile archive(ArchiveFile::Access::Read);
        const qint64 count = archive.count();
        const qint64 current = position().value_or(0);
        if (count == 0) {
            setPosition(std::nullopt);
            empty = true;
        } else if (current < count) {
            const TScheda card = archive.read(current + 1);
            showCard(archive.position(), card);
        }
    });
    if (empty)
        showNoCards();
}

void TfrmArchivio_Scadenze::cmdIndietroClick()
{
    if (Trim::text(ui.lblPosizione->text()) == u"1")
        return;
    bool empty = false;
    guarded([&] {
        ArchiveFile archive(ArchiveFile::Access::Read);
        const qint64 current = position().value_or(0);
        if (archive.count() == 0) {
            empty = true;
        } else if (current >= 2 || current == 0) {
            const TScheda card = archive.read(current == 0 ? 1 : current - 1);
            showCard(archive.position(), card);
        }
    });
    if (empty)
        showNoCards();
}

void TfrmArchivio_Scadenze::cmdTrovaClick()
{
    openDialog<TfrmTrovaScadenze>(this, [](TfrmTrovaScadenze& search) {
        setPurposeTag(&search, QStringLiteral("scadenze"));
    });
}

void TfrmArchivio_Scadenze::impDataClick()
{
    openDialog<TfrmCalendario>(
        this, [](TfrmCalendario& picker) { setPurposeTag(&picker, QStringLiteral("data")); });
}

void TfrmArchivio_Scadenze::btnEmailClick()
{
    TMisc::Open(u'"' + QStringLiteral("mailto:") + trimmed(ui.txtEmail) + u'"');
}

void TfrmArchivio_Scadenze::btnFocusClick()
{
    setWholeText(ui.txtData, trimmed(ui.txtData));
}

// A blank typed at either end of the address disappears at once; the cursor stays where it was.
void TfrmArchivio_Scadenze::txtEmailChange()
{
    const QString text = ui.txtEmail->text();
    const QString cut = Trim::text(text);
    if (cut == text)
        return;
    qsizetype leading = 0;
    while (leading < text.size() && Trim::isTrimmable(text[leading].unicode()))
        ++leading;
    const int cursor = qBound(0, int(ui.txtEmail->cursorPosition() - leading), int(cut.size()));
    ui.txtEmail->setText(cut);
    ui.txtEmail->setCursorPosition(cursor);
}

void TfrmArchivio_Scadenze::txtImportoExit()
{
    setWholeText(ui.txtImporto, normalisedAmount(ui.txtImporto->text()));
}

// The date is never typed: Backspace and Delete empty it, any other key opens the picker.
bool TfrmArchivio_Scadenze::txtDataKeyDown(int key)
{
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || isModifierOnly(key))
        return false;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        ui.txtData->clear();
    else
        impDataClick();
    return true;
}

bool TfrmArchivio_Scadenze::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui.txtData && event->type() == QEvent::KeyPress)
        return txtDataKeyDown(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}
