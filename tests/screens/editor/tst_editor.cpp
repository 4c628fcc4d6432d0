#include "app/Application.h"
#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "screens/editor/TfrmCalendario.h"
#include "screens/export/ExportGrid.h"
#include "screens/help/TfrmGuida.h"
#include "screens/lists/SummaryList.h"
#include "screens/lists/TfrmTrovaScadenze.h"
#include "screens/print/CardPrintWindow.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/screens/editor/EditorFixture.h"
#include "tests/screens/lists/UserInput.h"
#include "tests/support/ScreenReaderLog.h"
#include "widgets/LineListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

// The card editor: its controls, the status line, showing, paging, duplicating and saving cards.
class TestEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsLieAtTheirPlaces_data();
    void controlsLieAtTheirPlaces();
    void fieldsStartBlankWithTheirLimits();
    void statusLineShowsEachHint();

    void showCardFillsEveryField();
    void newCardBlanksTheScreen_data();
    void newCardBlanksTheScreen();

    void requiredFieldsInOrder_data();
    void requiredFieldsInOrder();
    void appendThenUpdateTheSameCard();
    void savingCard3Of7RewritesOnlyItsRecord();
    void saveNormalisesTheAmountBeingEdited();
    void saveFillsAnEmptyAmount();

    void navigation_data();
    void navigation();

    void focusAfterEachCommand_data();
    void focusAfterEachCommand();

    void duplicateNeedsASavedCard();
    void duplicateKeepsTheFulfilledTick();

    void archiveFailureKeepsTheCard_data();
    void archiveFailureKeepsTheCard();

    void commandsOpenTheirDialogs_data();
    void commandsOpenTheirDialogs();
    void chosenCardComesOntoTheEditor_data();
    void chosenCardComesOntoTheEditor();
    void closingBringsBackTheStartScreen_data();
    void closingBringsBackTheStartScreen();

private:
    std::unique_ptr<EditorFixture> f;
};

namespace {

QString accessMessage()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                          "installazione del programma.");
}

QByteArray recordOf(const QByteArray& archive, int number)
{
    return archive.mid((number - 1) * TScheda::RecordSize, TScheda::RecordSize);
}

// A stored field's bytes, the length byte first.
QByteArray storedField(const QByteArray& record, TScheda::Field field)
{
    const TScheda::Slot slot = TScheda::Layout[field];
    return record.mid(slot.offset, 1 + static_cast<unsigned char>(record[slot.offset]));
}

QByteArray lengthPrefixed(const QByteArray& bytes)
{
    return char(bytes.size()) + bytes;
}

// Spare bytes after each text that hold remains of other cards, as in files the program wrote:
// a rewrite of a card that was not meant to change would show.
QByteArray withRemainsInSpareBytes(const QList<TScheda>& cards)
{
    QByteArray bytes;
    for (const TScheda& card : cards) {
        QByteArray record = card.encode();
        for (const TScheda::Slot slot : TScheda::Layout) {
            const int used = static_cast<unsigned char>(record[slot.offset]);
            for (qsizetype i = slot.offset + 1 + used; i <= slot.offset + slot.capacity; ++i)
                record[i] = 'x';
        }
        bytes += record;
    }
    return bytes;
}

} // namespace

void TestEditor::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    f = std::make_unique<EditorFixture>();
}

void TestEditor::cleanup()
{
    f.reset();
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().cbegin(),
                         QApplication::topLevelWidgets().cend(),
                         [](const QWidget* w) { return w->isVisible(); }));
}

void TestEditor::controlsLieAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    const auto row = [](const char* name, int x, int y, int w, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h);
    };
    row("txtData", 115, 96, 133, 22);
    row("impData", 252, 96, 22, 22);
    row("txtOreApp", 579, 96, 72, 23);
    row("txtMinutiApp", 667, 96, 72, 23);
    row("txtAvviso", 324, 174, 150, 22);
    row("txtTipologia", 84, 264, 248, 22);
    row("txtCausale", 340, 264, 412, 22);
    row("txtDettagli", 24, 312, 728, 22);
    row("txtContatto", 88, 390, 348, 22);
    row("txtTel", 444, 390, 150, 22);
    row("txtCel", 602, 390, 150, 22);
    row("txtEmail", 24, 438, 230, 22);
    row("btnEmail", 258, 438, 22, 22);
    row("txtLuogo", 290, 438, 304, 22);
    row("txtImporto", 602, 438, 150, 22);
    row("chkOttemperata", 600, 484, 149, 25);
    row("txtNote", 24, 542, 729, 23);
    row("btnFocus", 680, 588, 25, 20);
    const char* const column[] = {"cmdNuovo",       "cmdDuplica",   "cmdRipeti",  "cmdSalva",
                                  "cmdTrova",       "cmdAnteprima", "cmdStampa",  "cmdAssolti",
                                  "cmdDaAssolvere", "cmdScaduti",   "cmdEsporta", "cmdGuida",
                                  "cmdEsci",        "cmdImporta"};
    for (int i = 0; i < 14; ++i)
        row(column[i], 782, 23 + 34 * i, 148, 32);
    row("cmdElimina", 782, 524, 148, 32);
    row("cmdPrimo", 774, 591, 15, 17);
    row("cmdIndietro", 796, 591, 10, 17);
    row("lblPosizione", 810, 591, 90, 17);
    row("cmdAvanti", 904, 591, 10, 17);
    row("cmdUltimo", 922, 591, 15, 17);
    row("icoTitolo", 24, 24, 728, 32);
    row("icoImpegno", 24, 218, 728, 20);
    row("icoContatto", 24, 344, 728, 20);
    row("icoIstruzioni", 24, 474, 492, 42);
}

void TestEditor::controlsLieAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    QWidget* panel = NAMED(QWidget, f->editor(), "panContainer");
    QCOMPARE(panel->geometry(), QRect(14, 14, 960, 632));
    QWidget* control = NAMED(QWidget, f->editor(), qPrintable(name));
    QCOMPARE(control->parentWidget(), panel);
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisible());
}

void TestEditor::fieldsStartBlankWithTheirLimits()
{
    const struct
    {
        const char* field;
        const char* label;
        QString labelText;
        int limit;
        QString initial;
    } fields[] = {
        {"txtData", "lblCampo012", QStringLiteral("Data appuntamento:"), 10, QString()},
        {"txtOreApp", "lblCampo011", QStringLiteral("Ore:"), 2, QStringLiteral("00")},
        {"txtMinutiApp", "lblCampo010", QStringLiteral("Minuti:"), 2, QStringLiteral("00")},
        {"txtAvviso", "lblCampo009", QStringLiteral("Giorni di preavviso:"), 3,
         QStringLiteral("0")},
        {"txtTipologia", "lblCampo008", QStringLiteral("Tipologia:"), 50, QString()},
        {"txtCausale", "lblCampo013", QStringLiteral("Causale:"), 250, QString()},
        {"txtDettagli", "lblCampo007", QStringLiteral("Dettagli:"), 250, QString()},
        {"txtContatto", "lblCampo001", QStringLiteral("Persona / Ditta:"), 50, QString()},
        {"txtTel", "lblCampo002", QStringLiteral("Telefono:"), 30, QString()},
        {"txtCel", "lblCampo003", QStringLiteral("Cellulare:"), 30, QString()},
        {"txtEmail", "lblCampo004", QStringLiteral("E-mail:"), 50, QString()},
        {"txtLuogo", "lblCampo005", QStringLiteral("Luogo:"), 250, QString()},
        {"txtImporto", "lblCampo006", QStringLiteral("Importo:"), 15, QStringLiteral("0,00")},
        {"txtNote", "lblCampo014", QStringLiteral("Note:"), 250, QString()},
    };
    for (const auto& field : fields) {
        QWidget* control = NAMED(QWidget, f->editor(), field.field);
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (!edit)
            edit = qobject_cast<QComboBox*>(control)->lineEdit();
        QVERIFY2(edit->maxLength() == field.limit, field.field);
        QCOMPARE(edit->text(), field.initial);
        auto* label = NAMED(QLabel, f->editor(), field.label);
        QCOMPARE(label->text(), field.labelText);
        QVERIFY2(label->geometry().bottom() < control->y() && label->x() == control->x(),
                 field.label);
    }
    QCOMPARE(NAMED(QLabel, f->editor(), "lblCampo015")->text(), QStringLiteral(":"));
    QVERIFY(!NAMED(QLineEdit, f->editor(), "txtData")->isReadOnly()); // a date may be typed
    QCOMPARE(NAMED(QLineEdit, f->editor(), "txtData")->alignment(), Qt::AlignCenter);
    QVERIFY(NAMED(QLineEdit, f->editor(), "txtImporto")->alignment() & Qt::AlignRight);
    QVERIFY(!NAMED(QCheckBox, f->editor(), "chkOttemperata")->isChecked());
    QCOMPARE(NAMED(QCheckBox, f->editor(), "chkOttemperata")->text(),
             QStringLiteral("Impegno assolto"));
    QVERIFY(NAMED(QLabel, f->editor(), "lblPosizione")->font().bold());
    QVERIFY(NAMED(QLabel, f->editor(), "lblOra")->isHidden());
    QCOMPARE(f->position(), QString());
    QCOMPARE(QApplication::focusWidget(), f->control<QWidget>("txtData"));
}

void TestEditor::statusLineShowsEachHint()
{
    auto* panInfo = NAMED(QLabel, f->editor(), "panInfo");
    QCOMPARE(panInfo->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));

    const std::pair<const char*, QString> hints[] = {
        {"cmdNuovo",
         QStringLiteral("Prepara la schermata per la registrazione di una nuova scheda.")},
        {"cmdDuplica", QStringLiteral("Prepara la schermata per la registrazione di una nuova "
                                      "scheda duplicando i dati correnti.")},
        {"cmdRipeti", QStringLiteral("Crea una serie di appuntamenti uguali a quello corrente, "
                                     "a intervalli regolari.")},
        {"cmdSalva", QStringLiteral("Salva la scheda corrente in archivio.")},
        {"cmdTrova", QStringLiteral("Trova una scheda in archivio.")},
        {"cmdAnteprima", QStringLiteral("Visualizza l'anteprima di stampa della scheda corrente.")},
        {"cmdStampa", QStringLiteral("Stampa la scheda corrente.")},
        {"cmdAssolti", QStringLiteral("Visualizza il riepilogo degli impegni assolti.")},
        {"cmdDaAssolvere", QStringLiteral("Visualizza il riepilogo degli impegni da assolvere, sia "
                                          "scaduti che non.")},
        {"cmdScaduti",
         QStringLiteral("Visualizza il riepilogo degli impegni scaduti e non assolti.")},
        {"cmdEsporta", QStringLiteral("Esporta l'archivio in un file di Excel.")},
        {"cmdGuida", QStringLiteral("Visualizza la guida in linea.")},
        {"cmdEsci", QStringLiteral("Esci da questa schermata di lavoro.")},
        {"cmdImporta", QStringLiteral("Importa gli appuntamenti di un file di calendario (.ics) "
                                      "di un'altra agenda.")},
        {"cmdElimina", QStringLiteral("Elimina dall'archivio la scheda corrente.")},
        {"cmdPrimo", QStringLiteral("Visualizza la prima scheda in archivio.")},
        {"cmdIndietro", QStringLiteral("Visualizza la scheda precedente in archivio.")},
        {"cmdAvanti", QStringLiteral("Visualizza la scheda successiva in archivio.")},
        {"cmdUltimo", QStringLiteral("Visualizza l'ultima scheda in archivio.")},
        {"impData", QStringLiteral("Importa la data dal calendario.")},
        {"btnEmail", QStringLiteral("Invia una e-mail all'indirizzo indicato.")},
        {"chkOttemperata",
         QStringLiteral(u"Spunta questa casella per indicare che l'impegno \u00E8 "
                        u"stato assolto.")},
    };
    const char* const blanks[] = {
        "shpCorpo",      "shpArchivio",   "panControlli",  "shpFrecce",     "bkgOre",
        "bkgData",       "recEffettuata", "shpEffettuata", "icoTitolo",     "icoImpegno",
        "icoContatto",   "icoPersona",    "icoIstruzioni", "icoCalendario", "icoOrologio",
        "icoEffettuata", "lblPosizione",  "panContainer"};
    const auto hover = [](QWidget* widget) {
        QTest::mouseMove(widget, QPoint(2, 2));
        QCoreApplication::processEvents();
    };
    for (const auto& [name, hint] : hints) {
        hover(f->control<QWidget>(name));
        QCOMPARE(panInfo->text(), hint);
        hover(f->control<QWidget>("icoOra")); // decoration without a handler changes nothing
        QCOMPARE(panInfo->text(), hint);
    }
    for (const char* name : blanks) {
        hover(f->control<QWidget>("cmdSalva"));
        hover(f->control<QWidget>(name));
        QVERIFY2(panInfo->text().isEmpty(), name);
    }
    hover(f->control<QWidget>("cmdSalva"));
    QTest::mouseMove(f->editor(), QPoint(4, 4)); // the window's own background
    QCoreApplication::processEvents();
    QCOMPARE(panInfo->text(), QString());
}

void TestEditor::showCardFillsEveryField()
{
    TScheda card;
    const char* const controls[] = {"txtData",     "txtOreApp",    "txtMinutiApp", nullptr,
                                    "txtAvviso",   "txtTipologia", "txtCausale",   "txtDettagli",
                                    "txtContatto", "txtTel",       "txtCel",       "txtEmail",
                                    "txtLuogo",    "txtImporto",   "txtNote"};
    for (int field = 0; field < 15; ++field)
        card.fields[field] = QStringLiteral("t%1").arg(field);
    card[TScheda::OreApp] = QStringLiteral("7"); // not an entry: shown, since no field is left
    card[TScheda::Importo] = QStringLiteral("999999999999999,00");
    card[TScheda::Ottemperata] = TScheda::fulfilled();

    f->click("txtTipologia");
    f->editor()->showCard(5, card);
    for (int field = 0; field < 15; ++field) {
        if (controls[field])
            QCOMPARE(f->text(controls[field]), card.fields[field]);
    }
    QCOMPARE(NAMED(QLabel, f->editor(), "lblOra")->text(), QStringLiteral("t3"));
    QVERIFY(NAMED(QCheckBox, f->editor(), "chkOttemperata")->isChecked());
    QCOMPARE(f->position(), QStringLiteral("5"));
    QCOMPARE(QApplication::focusWidget(), f->control<QWidget>("txtTipologia"));

    card[TScheda::Ottemperata] = QStringLiteral("?");
    f->editor()->showCard(6, card);
    QVERIFY(
        NAMED(QCheckBox, f->editor(), "chkOttemperata")->isChecked()); // an unknown flag leaves it
    card[TScheda::Ottemperata] = TScheda::notFulfilled();
    f->editor()->showCard(7, card);
    QVERIFY(!NAMED(QCheckBox, f->editor(), "chkOttemperata")->isChecked());
    QCOMPARE(f->position(), QStringLiteral("7"));
}

void TestEditor::newCardBlanksTheScreen_data()
{
    QTest::addColumn<bool>("byCommand");
    QTest::addRow("cmdNuovo") << true;
    QTest::addRow("show step") << false;
}

void TestEditor::newCardBlanksTheScreen()
{
    QFETCH(bool, byCommand);
    TScheda card = appointment(QStringLiteral("01/02/2025"), QStringLiteral("08:45"),
                               QStringLiteral("9"), QStringLiteral("Riunione"), true);
    card[TScheda::Email] = QStringLiteral("a@b.it");
    card[TScheda::Importo] = QStringLiteral("5,00");
    f->editor()->showCard(2, card);
    f->click("txtCausale");
    auto* panInfo = NAMED(QLabel, f->editor(), "panInfo");
    panInfo->setText(QStringLiteral("suggerimento"));

    if (byCommand) {
        f->click("cmdNuovo");
    } else {
        f->editor()->hide();
        f->editor()->show();
        QApplication::setActiveWindow(f->editor());
        QVERIFY(QTest::qWaitForWindowActive(f->editor()));
    }
    for (const char* name : {"txtData", "txtTipologia", "txtCausale", "txtDettagli", "txtContatto",
                             "txtTel", "txtCel", "txtEmail", "txtLuogo", "txtNote"})
        QVERIFY2(f->text(name).isEmpty(), name);
    QCOMPARE(f->text("txtOreApp"), QStringLiteral("00"));
    QCOMPARE(f->text("txtMinutiApp"), QStringLiteral("00"));
    QCOMPARE(NAMED(QComboBox, f->editor(), "txtOreApp")->currentIndex(), -1);
    QCOMPARE(NAMED(QComboBox, f->editor(), "txtMinutiApp")->currentIndex(), -1);
    QCOMPARE(f->text("txtAvviso"), QStringLiteral("0"));
    QCOMPARE(f->text("txtImporto"), QStringLiteral("0,00"));
    QVERIFY(!NAMED(QCheckBox, f->editor(), "chkOttemperata")->isChecked());
    QCOMPARE(f->position(), QString());
    QCOMPARE(panInfo->text(), QStringLiteral("suggerimento"));
    QCOMPARE(QApplication::focusWidget(), f->control<QWidget>("txtData"));
    QVERIFY(f->boxes.shown.isEmpty());
    QVERIFY(!f->folder.archiveExists()); // a blank card needs no archive
}

void TestEditor::requiredFieldsInOrder_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("type");
    QTest::addColumn<bool>("reason");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("warning");

    const QString date = QStringLiteral(
        u"Attenzione: per salvare la scheda \u00E8 necessario indicare la data dell'appuntamento.");
    QTest::addRow("nothing") << false << false << false << false << "txtData" << date;
    QTest::addRow("no date, no reason") << false << true << true << false << "txtData" << date;
    QTest::addRow("only the date missing") << false << true << true << true << "txtData" << date;
    QTest::addRow("no notice") << true << false << true << true << "txtAvviso"
                               << QStringLiteral(u"Attenzione: per salvare la scheda \u00E8 "
                                                 u"necessario indicare i giorni di preavviso "
                                                 u"rispetto alla data dell'appuntamento.");
    QTest::addRow("no type") << true << true << false << false << "txtTipologia"
                             << QStringLiteral(u"Attenzione: per salvare la scheda \u00E8 "
                                               u"necessario indicare la tipologia di impegno.");
    QTest::addRow("no reason") << true << true << true << false << "txtCausale"
                               << QStringLiteral(u"Attenzione: per salvare la scheda \u00E8 "
                                                 u"necessario indicare la causale "
                                                 u"dell'appuntamento.");
}

void TestEditor::requiredFieldsInOrder()
{
    QFETCH(bool, date);
    QFETCH(bool, notice);
    QFETCH(bool, type);
    QFETCH(bool, reason);
    QFETCH(QString, field);
    QFETCH(QString, warning);

    if (date)
        f->pickDate(QDate(2025, 4, 1));
    if (!notice) {
        f->click("txtAvviso");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(f->text("txtAvviso"), QString());
    }
    // Blanks alone do not fill a field.
    f->typeInto("txtTipologia", type ? QStringLiteral("Visita") : QStringLiteral("   "));
    if (reason)
        f->typeInto("txtCausale", QStringLiteral("Controllo"));

    f->click("cmdSalva");
    QCOMPARE(f->boxes.shown.size(), 1);
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Warning);
    QCOMPARE(f->boxes.shown[0].buttons, MessageButtons::OkCancel);
    QCOMPARE(f->boxes.shown[0].text, warning);
    QCOMPARE(QApplication::focusWidget()->objectName(), field);
    QCOMPARE(f->position(), QString());
    QVERIFY(f->folder.archiveBytes().isEmpty());
}

void TestEditor::appendThenUpdateTheSameCard()
{
    const QList<TScheda> cards = EditorFixture::numberedCards(7);
    f->folder.writeArchive(cards);
    f->fillRequired(QStringLiteral(u"Revisione caldaia \u20AC"));
    f->typeInto("txtContatto", QStringLiteral("  Idraulica Rossi  "));

    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(u"La scheda corrente \u00E8 stata inserita in archivio.")});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Information);
    QCOMPARE(f->position(), QStringLiteral("8"));
    QCOMPARE(NAMED(QLabel, f->editor(), "lblOra")->text(), QStringLiteral("00:00"));
    QCOMPARE(QApplication::focusWidget(), f->control<QWidget>("txtContatto"));

    QByteArray before;
    for (const TScheda& card : cards)
        before += card.encode();
    const QByteArray archive = f->folder.archiveBytes();
    QCOMPARE(archive.size(), 8 * TScheda::RecordSize);
    QCOMPARE(archive.left(7 * TScheda::RecordSize), before);
    const QByteArray record = recordOf(archive, 8);
    QCOMPARE(storedField(record, TScheda::Data), lengthPrefixed("05/03/2025"));
    QCOMPARE(storedField(record, TScheda::OreApp), lengthPrefixed("00"));
    QCOMPARE(storedField(record, TScheda::MinutiApp), lengthPrefixed("00"));
    QCOMPARE(storedField(record, TScheda::Ora), lengthPrefixed("00:00"));
    QCOMPARE(storedField(record, TScheda::Avviso), lengthPrefixed("3"));
    QCOMPARE(storedField(record, TScheda::Tipologia), lengthPrefixed("Visita"));
    QCOMPARE(storedField(record, TScheda::Causale), lengthPrefixed("Revisione caldaia \x80"));
    QCOMPARE(storedField(record, TScheda::Contatto), lengthPrefixed("Idraulica Rossi"));
    QCOMPARE(storedField(record, TScheda::Importo), lengthPrefixed("0,00"));
    QCOMPARE(storedField(record, TScheda::Note), lengthPrefixed(""));
    QCOMPARE(record.mid(1262, 3), QByteArray("\x02No"));

    f->typeInto("txtNote", QStringLiteral("Portare il libretto"));
    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts().last(), QStringLiteral("Le modifiche apportate alla scheda corrente "
                                                     "sono state salvate in archivio."));
    QCOMPARE(f->position(), QStringLiteral("8"));
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), 8 * TScheda::RecordSize); // replaced, not appended again
    QCOMPARE(storedField(recordOf(after, 8), TScheda::Note), lengthPrefixed("Portare il libretto"));
    QCOMPARE(storedField(recordOf(after, 8), TScheda::Causale),
             lengthPrefixed("Revisione caldaia \x80"));
}

void TestEditor::savingCard3Of7RewritesOnlyItsRecord()
{
    const QList<TScheda> cards = EditorFixture::numberedCards(7);
    const QByteArray before = withRemainsInSpareBytes(cards);
    f->folder.writeArchiveBytes(before);

    f->click("cmdPrimo");
    f->click("cmdAvanti");
    f->click("cmdAvanti");
    QCOMPARE(f->position(), QStringLiteral("3"));
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Causale 3"));
    f->typeInto("txtLuogo", QStringLiteral("Studio"));
    f->click("cmdSalva");

    QCOMPARE(f->position(), QStringLiteral("3"));
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(2530), before.left(2530));
    QCOMPARE(after.mid(3795), before.mid(3795));
    TScheda expected = cards[2];
    expected[TScheda::Luogo] = QStringLiteral("Studio");
    QCOMPARE(after.mid(2530, 1265), expected.encode());
}

void TestEditor::saveNormalisesTheAmountBeingEdited()
{
    f->fillRequired(QStringLiteral("Fattura"));
    f->click("txtImporto");
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2,675"));
    QCOMPARE(f->text("txtImporto"), QStringLiteral("2,675"));

    f->click("cmdSalva");
    QCOMPARE(f->text("txtImporto"), QStringLiteral("2,67"));
    QCOMPARE(storedField(recordOf(f->folder.archiveBytes(), 1), TScheda::Importo),
             lengthPrefixed("2,67"));
    QCOMPARE(QApplication::focusWidget(), f->control<QWidget>("txtImporto"));
}

void TestEditor::saveFillsAnEmptyAmount()
{
    TScheda card = appointment(QStringLiteral("10/10/2025"), QStringLiteral("10:00"),
                               QStringLiteral("1"), QStringLiteral("Rinnovo"));
    card[TScheda::Importo] = QString();
    f->folder.writeArchive({card});
    f->click("cmdPrimo");
    QCOMPARE(f->text("txtImporto"), QString());

    f->click("cmdSalva");
    QCOMPARE(f->text("txtImporto"), QStringLiteral("0,00"));
    QCOMPARE(storedField(recordOf(f->folder.archiveBytes(), 1), TScheda::Importo),
             lengthPrefixed("0,00"));
}

void TestEditor::navigation_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("start"); // the card shown first, 0 for a new card
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("number"); // afterwards
    QTest::addColumn<bool>("reads");     // a card from the archive replaced the screen
    QTest::addColumn<bool>("noCards");   // the information that the archive is empty

    struct Case
    {
        const char* command;
        const char* emptyNew;
        const char* emptyNumbered;
        const char* first;
        const char* last;
        const char* fresh;
    };
    // With 3 cards; "emptied" shows card 2 of a file that has been emptied meanwhile. A '*'
    // marks a command that does nothing at all.
    const Case cases[] = {
        {"cmdPrimo", "", "2", "1", "1", "1"},
        {"cmdIndietro", "", "2", "1*", "2", "1"},
        {"cmdAvanti", "", "", "2", "3*", "1"},
        {"cmdUltimo", "", "2", "3", "3", "3"},
    };
    for (const Case& c : cases) {
        const QString command = QString::fromLatin1(c.command);
        const auto add = [&](const char* state, int cards, int start, const char* result,
                             bool noCards) {
            QString number = QString::fromLatin1(result);
            const bool nothing = number.endsWith(u'*');
            number.remove(u'*');
            QTest::addRow("%s on %s", c.command, state)
                << cards << start << command << number << (!noCards && !nothing) << noCards;
        };
        add("an empty archive", 0, 0, c.emptyNew, true);
        add("an emptied archive", 0, 2, c.emptyNumbered, true);
        add("card 1", 3, 1, c.first, false);
        add("the last card", 3, 3, c.last, false);
        add("a new card", 3, 0, c.fresh, false);
    }
}

void TestEditor::navigation()
{
    QFETCH(int, cards);
    QFETCH(int, start);
    QFETCH(QString, command);
    QFETCH(QString, number);
    QFETCH(bool, reads);
    QFETCH(bool, noCards);

    const QList<TScheda> archive = EditorFixture::numberedCards(cards);
    if (cards > 0)
        f->folder.writeArchive(archive);
    if (start > 0)
        f->editor()->showCard(start,
                              cards > 0 ? archive[start - 1] : EditorFixture::numberedCards(2)[1]);
    // An edit that only a card read from the archive replaces, once the user drops it.
    NAMED(QLineEdit, f->editor(), "txtNote")->setText(QStringLiteral("modificata"));
    f->boxes.answerNext(MessageAnswer::No);

    f->click(qPrintable(command));
    QCOMPARE(f->position(), number);
    QStringList expected;
    if (reads)
        expected.append(EditorFixture::unsavedQuestion());
    if (noCards)
        expected.append(QStringLiteral("L'archivio non contiene nessuna scheda."));
    QCOMPARE(f->boxes.texts(), expected);
    if (noCards)
        QCOMPARE(f->boxes.shown[0].kind, MessageKind::Information);
    QCOMPARE(f->text("txtNote"),
             reads ? archive[number.toInt() - 1][TScheda::Note] : QStringLiteral("modificata"));
    if (reads)
        QCOMPARE(f->text("txtCausale"), QStringLiteral("Causale %1").arg(number));
    QVERIFY(f->folder.archiveExists()); // opened, and created when missing
}

void TestEditor::focusAfterEachCommand_data()
{
    QTest::addColumn<int>("cards");     // in the archive
    QTest::addColumn<int>("start");     // the card shown first, 0 for a new card
    QTest::addColumn<QString>("field"); // the field the user is in
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("number"); // afterwards
    QTest::addColumn<QString>("focus");  // afterwards
    QTest::addColumn<QString>("said");   // announced to a screen reader meanwhile

    const auto row = [](const char* name, int cards, int start, const char* field,
                        const char* command, const char* number, const char* focus,
                        const char* said) {
        QTest::addRow("%s", name) << cards << start << QString::fromLatin1(field)
                                  << QString::fromLatin1(command) << QString::fromLatin1(number)
                                  << QString::fromLatin1(focus) << QString::fromLatin1(said);
    };
    // Salva, Nuovo and Duplica tell with their own box, or by the date the keyboard goes to.
    row("Salva of a new card", 3, 0, "txtLuogo", "cmdSalva", "4", "txtLuogo", "");
    row("Salva of card 2", 3, 2, "txtMinutiApp", "cmdSalva", "2", "txtMinutiApp", "");
    row("next card", 3, 1, "txtNote", "cmdAvanti", "2", "txtNote", "Scheda numero 2, 02/04/2025");
    row("card before", 3, 3, "chkOttemperata", "cmdIndietro", "2", "chkOttemperata",
        "Scheda numero 2, 02/04/2025");
    row("first card", 3, 0, "txtCausale", "cmdPrimo", "1", "txtCausale",
        "Scheda numero 1, 01/04/2025");
    row("last card", 3, 1, "txtAvviso", "cmdUltimo", "3", "txtAvviso",
        "Scheda numero 3, 03/04/2025");
    row("Nuovo", 3, 2, "txtNote", "cmdNuovo", "", "txtData", "");
    row("Duplica", 3, 2, "txtNote", "cmdDuplica", "", "txtData", "");
    row("Elimina, the next card shown", 3, 2, "txtTel", "cmdElimina", "3", "txtTel",
        "Scheda numero 3, 03/04/2025");
    row("Elimina of the only card", 1, 1, "txtTel", "cmdElimina", "", "txtData", "Nuova scheda");
}

// The focus is never left on a control that cannot be seen: after each command it is on the date
// of a new card, or in the field the user was in; a card that comes on screen meanwhile is
// announced.
void TestEditor::focusAfterEachCommand()
{
    QFETCH(int, cards);
    QFETCH(int, start);
    QFETCH(QString, field);
    QFETCH(QString, command);
    QFETCH(QString, number);
    QFETCH(QString, focus);
    QFETCH(QString, said);

    const QList<TScheda> archive = EditorFixture::numberedCards(cards);
    f->folder.writeArchive(archive);
    if (start > 0) {
        f->editor()->showCard(start, archive[start - 1]);
    } else {
        f->fillRequired(QStringLiteral("Nuova visita"));
    }
    f->click(qPrintable(field));
    QCOMPARE(QApplication::focusWidget()->objectName(), field);

    ScreenReaderLog reader;
    f->click(qPrintable(command));
    QCOMPARE(f->position(), number);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), focus);
    QVERIFY(focused->isVisible());
    QCOMPARE(reader.said(), said.isEmpty() ? QStringList() : QStringList{said});

    // And again after a second command from there, as after Salva and then the next page.
    if (command == u"cmdSalva" && cards > 0) {
        f->click("cmdPrimo");
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }
}

void TestEditor::duplicateNeedsASavedCard()
{
    f->typeInto("txtCausale", QStringLiteral("Bozza"));
    f->click("cmdDuplica");
    QCOMPARE(f->boxes.shown.size(), 1);
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Warning);
    QCOMPARE(f->boxes.shown[0].text,
             QStringLiteral(u"Attenzione: la duplicazione di una scheda pu\u00F2 avvenire soltanto "
                            u"dopo che questa \u00E8 stata inserita in archivio."));
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Bozza"));
    QCOMPARE(f->position(), QString());
    QVERIFY(!f->folder.archiveExists());
}

void TestEditor::duplicateKeepsTheFulfilledTick()
{
    TScheda card = appointment(QStringLiteral("12/05/2025"), QStringLiteral("09:30"),
                               QStringLiteral("5"), QStringLiteral("Udienza"), true);
    card[TScheda::Importo] = QStringLiteral("12,50");
    card[TScheda::Note] = QStringLiteral("Aula 3");
    f->folder.writeArchive({card});
    f->click("cmdPrimo");
    f->click("txtNote");

    f->click("cmdDuplica");
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral("E' ora possibile apportare le proprie modifiche alla "
                                        "scheda corrente.\n\r\n\rAl termine premere Salva per "
                                        "inserire la scheda in archivio.")});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Information);
    QCOMPARE(f->position(), QString());
    QCOMPARE(f->text("txtData"), QString());
    QCOMPARE(f->text("txtOreApp"), QStringLiteral("00"));
    QCOMPARE(f->text("txtMinutiApp"), QStringLiteral("00"));
    QCOMPARE(NAMED(QComboBox, f->editor(), "txtOreApp")->currentIndex(), -1);
    QCOMPARE(f->text("txtAvviso"), QStringLiteral("5"));
    QCOMPARE(f->text("txtImporto"), QStringLiteral("12,50"));
    QCOMPARE(f->text("txtNote"), QStringLiteral("Aula 3"));
    QVERIFY(NAMED(QCheckBox, f->editor(), "chkOttemperata")->isChecked());
    QCOMPARE(QApplication::focusWidget(), f->control<QWidget>("txtData"));

    f->pickDate(QDate(2025, 6, 1));
    f->click("cmdSalva");
    QCOMPARE(f->position(), QStringLiteral("2"));
    const QByteArray archive = f->folder.archiveBytes();
    QCOMPARE(archive.size(), 2 * TScheda::RecordSize);
    QCOMPARE(recordOf(archive, 1), card.encode());
    const QByteArray copy = recordOf(archive, 2);
    QCOMPARE(copy.mid(1262, 3), QByteArray("\x02\x53\xEC"));
    QCOMPARE(storedField(copy, TScheda::Data), lengthPrefixed("01/06/2025"));
    QCOMPARE(storedField(copy, TScheda::Ora), lengthPrefixed("00:00"));
    QCOMPARE(storedField(copy, TScheda::Causale), lengthPrefixed("Udienza"));
}

void TestEditor::archiveFailureKeepsTheCard_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("number");

    QTest::addRow("saving a new card") << 0 << "cmdSalva"
                                       << "";
    QTest::addRow("saving card 2") << 2 << "cmdSalva"
                                   << "2";
    QTest::addRow("paging") << 2 << "cmdPrimo"
                            << "2";
    QTest::addRow("duplicating") << 2 << "cmdDuplica"
                                 << "";
}

void TestEditor::archiveFailureKeepsTheCard()
{
    QFETCH(int, start);
    QFETCH(QString, command);
    QFETCH(QString, number);

    // A folder where the archive should be: no one, root included, can open it as a file.
    QVERIFY(QDir(f->folder.path()).mkdir(ArchiveFile::fileName()));
    f->fillRequired(QStringLiteral("Scadenza F24"));
    if (start > 0)
        NAMED(QLabel, f->editor(), "lblPosizione")->setText(QString::number(start));

    f->click(qPrintable(command));
    QCOMPARE(f->boxes.shown.size(), 1);
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Error);
    QCOMPARE(f->boxes.shown[0].buttons, MessageButtons::OkCancel);
    QCOMPARE(f->boxes.shown[0].text, accessMessage());
    QCOMPARE(f->position(), number);
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Scadenza F24"));
    QCOMPARE(f->text("txtAvviso"), QStringLiteral("3"));
}

namespace {

// Whether a window is the dialog of a given class.
using IsDialog = std::function<bool(const QWidget*)>;

} // namespace

Q_DECLARE_METATYPE(IsDialog)

namespace {

template <class Dialog> IsDialog is()
{
    return [](const QWidget* window) {
        return dynamic_cast<const Dialog*>(window) != nullptr;
    };
}

} // namespace

void TestEditor::commandsOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<IsDialog>("isDialog");

    QTest::addRow("cmdTrova: TfrmTrovaScadenze") << "cmdTrova" << is<TfrmTrovaScadenze>();
    QTest::addRow("cmdAnteprima: TfrmStartup") << "cmdAnteprima" << is<TfrmStartup>();
    QTest::addRow("cmdStampa: TfrmStampaScadenza") << "cmdStampa" << is<TfrmStampaScadenza>();
    QTest::addRow("cmdAssolti: TfrmAssolti") << "cmdAssolti" << is<TfrmAssolti>();
    QTest::addRow("cmdDaAssolvere: TfrmConfermati") << "cmdDaAssolvere" << is<TfrmConfermati>();
    QTest::addRow("cmdScaduti: TfrmScaduti") << "cmdScaduti" << is<TfrmScaduti>();
    QTest::addRow("cmdEsporta: TfrmExpScadenzario") << "cmdEsporta" << is<TfrmExpScadenzario>();
    QTest::addRow("cmdGuida: TfrmGuida") << "cmdGuida" << is<TfrmGuida>();
    QTest::addRow("impData: TfrmCalendario") << "impData" << is<TfrmCalendario>();
}

void TestEditor::commandsOpenTheirDialogs()
{
    QFETCH(QString, command);
    QFETCH(IsDialog, isDialog);

    f->typeInto("txtCausale", QStringLiteral("Invariata"));
    QString modalClass;
    bool found = false;
    QWidget* owner = nullptr;
    QPointer<QWidget> instance;
    f->clickOpening(qPrintable(command), [&](QWidget* modal) {
        // The dialog itself, beneath anything it may have opened in turn.
        QWidget* window = modal;
        while (window && !isDialog(window))
            window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        instance = window;
        found = window != nullptr;
        modalClass = QString::fromLatin1(modal->metaObject()->className());
        owner = window ? window->parentWidget() : nullptr;
    });
    QVERIFY2(found, qPrintable(QStringLiteral("opened instead: ") + modalClass));
    QCOMPARE(owner, static_cast<QWidget*>(f->editor()));
    QTRY_VERIFY(instance.isNull()); // destroyed when it closed
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Invariata"));
    QCOMPARE(f->position(), QString());
}

void TestEditor::chosenCardComesOntoTheEditor_data()
{
    QTest::addColumn<QString>("command");
    QTest::addRow("cmdDaAssolvere") << "cmdDaAssolvere";
    QTest::addRow("cmdTrova, every card") << "cmdTrova";
}

// The lists and the search hand the double-clicked card back to the editor that opened them.
void TestEditor::chosenCardComesOntoTheEditor()
{
    QFETCH(QString, command);
    f->folder.writeArchive(EditorFixture::numberedCards(3)); // still to fulfil
    f->typeInto("txtCausale", QStringLiteral("Prima della scelta"));
    f->boxes.answerNext(MessageAnswer::No); // the typed reason is dropped when asked
    bool listed = false;
    f->clickOpening(qPrintable(command), [&](QWidget* dialog) {
        if (auto* cerca = dialog->findChild<QPushButton*>(QStringLiteral("btnCerca")))
            QTest::mouseClick(cerca, Qt::LeftButton);
        auto* lines = NAMED(LineListView, dialog, "lstRecords");
        const QModelIndexList second =
            lines->model()->match(lines->model()->index(0, 0), Qt::DisplayRole,
                                  QStringLiteral("Causale 2"), 1, Qt::MatchContains);
        listed = !second.isEmpty();
        if (listed)
            doubleClick(lines->viewport(), lines->visualRect(second[0]).center());
    });
    QVERIFY(listed);
    QCOMPARE(f->position(), QStringLiteral("2"));
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Causale 2"));
    QCOMPARE(f->text("txtNote"), QStringLiteral("Nota della scheda 2"));
}

void TestEditor::closingBringsBackTheStartScreen_data()
{
    QTest::addColumn<bool>("byCommand");
    QTest::addRow("cmdEsci") << true;
    QTest::addRow("close box") << false;
}

void TestEditor::closingBringsBackTheStartScreen()
{
    QFETCH(bool, byCommand);
    TfrmAvvio avvio;
    connectProgramWindows(avvio, *f->editor());
    if (byCommand)
        f->click("cmdEsci");
    else
        f->editor()->close();
    const bool shown = avvio.isVisible();
    const bool editorShown = f->editor()->isVisible();
    avvio.hide();
    QVERIFY(shown);
    QVERIFY(!editorShown);
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
