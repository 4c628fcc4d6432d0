#include "core/lists/SummaryLine.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/lists/TfrmTrovaScadenze.h"
#include "tests/screens/lists/UserInput.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/ScreenReaderLog.h"
#include "widgets/LineListModel.h"
#include "widgets/LineListView.h"
#include "widgets/PictureCommand.h"
#include "widgets/Pictures.h"
#include "widgets/Shape.h"
#include "widgets/report/ReportOutput.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>

#include <memory>

using Criteria = QList<std::pair<QString, QString>>; // field name, text as typed
Q_DECLARE_METATYPE(Criteria)

// The advanced search as the user meets it: criteria, Cerca, the results and the double click.
class TestTrovaScadenze : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void search_data();
    void search();
    void picturesAreDrawn();
    void enterChainAndFramesFollowTheFocus();
    void waitTextOnlyForTheMouse();
    void searchAndFindFromTheKeyboard();
    void accessFailureKeepsTheCriteria();
    void doubleClickHandsTheCardToTheOpener_data();
    void doubleClickHandsTheCardToTheOpener();
    void stampaPrintsTheResults();
    void aScreenReaderHearsTheFieldsTheCountAndTheOnlyLine();

private:
    // As the card editor opens it, the chosen card coming onto the editor; or with no one to
    // take the card.
    std::unique_ptr<TfrmTrovaScadenze> open(bool editorTakesTheCard = true);
    static void type(QWidget* screen, const Criteria& criteria);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FakeMessageBoxes> m_boxes;
    std::unique_ptr<TfrmArchivio_Scadenze> m_editor;
};

namespace {

TScheda card(const QString& date, const QString& time, const QString& tipologia,
             const QString& causale, const QString& contatto, const QString& note,
             const QString& luogo = QString())
{
    return makeCard({{TScheda::Data, date},
                     {TScheda::Ora, time},
                     {TScheda::Tipologia, tipologia},
                     {TScheda::Causale, causale},
                     {TScheda::Contatto, contatto},
                     {TScheda::Note, note},
                     {TScheda::Luogo, luogo},
                     {TScheda::Ottemperata, TScheda::notFulfilled()}});
}

const QList<TScheda>& cards()
{
    static const QList<TScheda> all = {
        card(QStringLiteral("05/03/2025"), QStringLiteral("09:30"), QStringLiteral("Visita"),
             QStringLiteral("Visita medica"), QStringLiteral("Dott. Rossi"), QString()),
        card(QStringLiteral("28/03/2025"), QStringLiteral("14:00"), QStringLiteral("Lavoro"),
             QStringLiteral("Rivisitazione progetto"), QStringLiteral("Officina Bianchi"),
             QStringLiteral("portare  documenti")),
        card(QStringLiteral("12/04/2025"), QStringLiteral("09:05"), QStringLiteral("Auto"),
             QStringLiteral("Tagliando"), QStringLiteral("Officina Verdi"),
             QStringLiteral("pagato  in contanti")),
        card(QStringLiteral("03/11/2024"), QStringLiteral("10:00"), QStringLiteral("Prima visita"),
             QStringLiteral("Cena"), QStringLiteral("Anna"), QString(),
             QStringLiteral(u"Citt\u00E0")),
        card(QStringLiteral("15/03/2026"), QStringLiteral("09:59"), QStringLiteral("Visita"),
             QStringLiteral("Visita oculistica"), QStringLiteral("Officina ottica"), QString()),
        card(QStringLiteral("20/05/2025"), QStringLiteral("19:09"), QStringLiteral("Lavoro"),
             QStringLiteral("Riunione"), QStringLiteral("Studio"), QString()),
    };
    return all;
}

// The lines of the cards in the order of the list: by date and time.
QStringList sortedLinesOf(const QList<int>& numbers)
{
    QStringList lines;
    for (int n : {4, 1, 2, 3, 6, 5}) {
        if (numbers.contains(n))
            lines.append(RigaRiepilogo(cards()[n - 1]));
    }
    return lines;
}

LineListView* results(const QWidget* screen)
{
    return named<LineListView>(screen, "lstRecords");
}

const char* const FieldsInEnterOrder[] = {
    "txtData",     "txtOra", "txtTipologia", "txtCausale", "txtDettagli",
    "txtContatto", "txtTel", "txtCel",       "txtLuogo",   "txtNote"};
const char* const FramesInEnterOrder[] = {"effCampo01", "effCampo02", "effCampo09", "effCampo10",
                                          "effCampo05", "effCampo06", "effCampo07", "effCampo08",
                                          "effCampo03", "effCampo04"};

} // namespace

void TestTrovaScadenze::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_boxes = std::make_unique<FakeMessageBoxes>();
    m_editor = std::make_unique<TfrmArchivio_Scadenze>();
    m_editor->showCard(7, makeCard({{TScheda::Causale, QStringLiteral("Prima del doppio clic")},
                                    {TScheda::Ottemperata, TScheda::notFulfilled()}}));
}

void TestTrovaScadenze::cleanup()
{
    closeAllWindows();
    m_editor.reset();
    m_boxes.reset();
    m_folder.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

std::unique_ptr<TfrmTrovaScadenze> TestTrovaScadenze::open(bool editorTakesTheCard)
{
    auto screen = std::make_unique<TfrmTrovaScadenze>(m_editor.get());
    if (editorTakesTheCard)
        connect(screen.get(), &TfrmTrovaScadenze::cardChosen, m_editor.get(),
                &TfrmArchivio_Scadenze::showCard);
    screen->show();
    if (!QTest::qWaitForWindowActive(screen.get()))
        qWarning("the search did not become active");
    return screen;
}

void TestTrovaScadenze::type(QWidget* screen, const Criteria& criteria)
{
    for (const auto& [field, text] : criteria)
        typeText(NAMED(QLineEdit, screen, field.toLatin1().constData()), text);
}

void TestTrovaScadenze::search_data()
{
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QList<int>>("found");

    const auto one = [](const char* field, const QString& text) {
        return Criteria{{QString::fromLatin1(field), text}};
    };
    QTest::addRow("date piece 03/2025")
        << one("txtData", QStringLiteral("03/2025")) << QStringLiteral("1") << QList<int>{1, 2};
    QTest::addRow("year") << one("txtData", QStringLiteral("2025")) << QStringLiteral("1")
                          << QList<int>{1, 2, 3, 6};
    QTest::addRow("time 09:") << one("txtOra", QStringLiteral("09:")) << QStringLiteral("1")
                              << QList<int>{1, 3, 5};
    QTest::addRow("reason in any case of A-Z") << one("txtCausale", QStringLiteral("VISITA"))
                                               << QStringLiteral("1") << QList<int>{1, 2, 5};
    QTest::addRow("two criteria together")
        << Criteria{{QStringLiteral("txtCausale"), QStringLiteral("visita")},
                    {QStringLiteral("txtContatto"), QStringLiteral("officina")}}
        << QStringLiteral("2") << QList<int>{2, 5};
    QTest::addRow("a leading blank belongs to the criterion")
        << one("txtTipologia", QStringLiteral(" visita")) << QStringLiteral("1") << QList<int>{4};
    QTest::addRow("blanks only ask nothing")
        << Criteria{{QStringLiteral("txtNote"), QStringLiteral("  ")},
                    {QStringLiteral("txtCausale"), QStringLiteral("visita")}}
        << QStringLiteral("1") << QList<int>{1, 2, 5};
    QTest::addRow("accented letters match only in their case")
        << one("txtLuogo", QStringLiteral(u"CITT\u00C0")) << QStringLiteral("1") << QList<int>{};
    QTest::addRow("accented letter in its case")
        << one("txtLuogo", QStringLiteral(u"citt\u00E0")) << QStringLiteral("1") << QList<int>{4};
    QTest::addRow("no criteria: every card")
        << Criteria{} << QStringLiteral("0") << QList<int>{1, 2, 3, 4, 5, 6};
}

void TestTrovaScadenze::search()
{
    QFETCH(Criteria, criteria);
    QFETCH(QString, conta);
    QFETCH(QList<int>, found);
    m_folder->writeArchive(cards());

    const auto screen = open();
    QCOMPARE(QApplication::focusWidget(), NAMED(QLineEdit, screen.get(), "txtData"));
    type(screen.get(), criteria);
    QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnCerca"), Qt::LeftButton);

    QCOMPARE(NAMED(QLabel, screen.get(), "lblConta")->text(), conta);
    QCOMPARE(results(screen.get())->lines()->texts(), sortedLinesOf(found));
    QCOMPARE(NAMED(QLabel, screen.get(), "lblTrovate")->text(),
             QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(found.size()));
    QVERIFY(NAMED(QWidget, screen.get(), "panContainer")->isVisible());
    QVERIFY(!NAMED(QWidget, screen.get(), "panAvvio")->isVisible());
    QCOMPARE(QApplication::focusWidget(), NAMED(QLineEdit, screen.get(), "txtTrova"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestTrovaScadenze::picturesAreDrawn()
{
    TfrmTrovaScadenze screen(nullptr);
    const QList<Picture*> pictures = screen.findChildren<Picture*>();
    QCOMPARE(pictures.size(), 6);
    for (const Picture* picture : pictures)
        QVERIFY2(Pictures::renderer(picture->pictureName())->isValid(),
                 qPrintable(picture->pictureName()));
}

void TestTrovaScadenze::enterChainAndFramesFollowTheFocus()
{
    const auto screen = open();
    const int count = int(std::size(FieldsInEnterOrder));
    for (int i = 0; i <= count; ++i) {
        const int at = i % count;
        QWidget* field = NAMED(QLineEdit, screen.get(), FieldsInEnterOrder[at]);
        QCOMPARE(QApplication::focusWidget(), field);
        for (int f = 0; f < count; ++f)
            QCOMPARE(NAMED(Shape, screen.get(), FramesInEnterOrder[f])->isVisible(), f == at);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Enter only moves: nothing was searched.
    QVERIFY(NAMED(QWidget, screen.get(), "panAvvio")->isVisible());
}

void TestTrovaScadenze::waitTextOnlyForTheMouse()
{
    m_folder->writeArchive(cards());
    {
        const auto screen = open();
        auto* cerca = NAMED(QPushButton, screen.get(), "btnCerca");
        auto* attendere = NAMED(QLabel, screen.get(), "lblAttendere");
        QVERIFY(!attendere->isVisible());
        QTest::mousePress(cerca, Qt::LeftButton);
        QVERIFY(attendere->isVisible());
        QCOMPARE(attendere->text(), QStringLiteral("Ricerca schede in corso. Attendere..."));
        QTest::mouseRelease(cerca, Qt::LeftButton);
        QCOMPARE(results(screen.get())->lines()->rowCount(), 6);
    }
    {
        const auto screen = open();
        auto* cerca = NAMED(QPushButton, screen.get(), "btnCerca");
        cerca->setFocus();
        QTest::keyClick(cerca, Qt::Key_Space);
        QCOMPARE(results(screen.get())->lines()->rowCount(), 6);
        QVERIFY(NAMED(QLabel, screen.get(), "lblAttendere")->isHidden());
    }
}

void TestTrovaScadenze::searchAndFindFromTheKeyboard()
{
    m_folder->writeArchive(cards());
    const auto screen = open();
    auto* cerca = NAMED(QPushButton, screen.get(), "btnCerca");
    QCOMPARE(cerca->toolTip(), QStringLiteral("Cerca (Ctrl+Invio)"));
    // Ctrl+Enter in a criterion that is not the first searches with what was typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    typeText(QApplication::focusWidget(), QStringLiteral("09:"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(results(screen.get())->lines()->texts(), sortedLinesOf({1, 3, 5}));
    QVERIFY(NAMED(QLabel, screen.get(), "lblAttendere")->isHidden());

    // The in-list find: Enter takes the focus to Trova, Enter there finds; Ctrl+Enter at once.
    auto* trova = NAMED(QLineEdit, screen.get(), "txtTrova");
    QCOMPARE(QApplication::focusWidget(), trova);
    const QString last = sortedLinesOf({1, 3, 5}).last();
    typeText(trova, last.mid(0, 5));
    QTest::keyClick(trova, Qt::Key_Return);
    auto* button = NAMED(QPushButton, screen.get(), "btnTrova");
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(results(screen.get())->selectedRow(), -1);
    QTest::keyClick(button, Qt::Key_Return);
    QVERIFY(results(screen.get())->selectedRow() >= 0);
    trova->setFocus();
    trova->clear();
    typeText(trova, last);
    QTest::keyClick(trova, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(results(screen.get())->selectedRow(), 2);
}

void TestTrovaScadenze::accessFailureKeepsTheCriteria()
{
    QVERIFY(QDir().mkdir(m_folder->archivePath())); // a folder where the archive should be
    const auto screen = open();
    type(screen.get(), {{QStringLiteral("txtCausale"), QStringLiteral("visita")}});
    QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnCerca"), Qt::LeftButton);

    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].kind, MessageKind::Plain);
    QCOMPARE(m_boxes->shown[0].buttons, MessageButtons::Ok);
    QCOMPARE(m_boxes->shown[0].text,
             QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                            "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                            "installazione del programma."));
    QVERIFY(screen->isVisible());
    QVERIFY(NAMED(QWidget, screen.get(), "panAvvio")->isVisible());
    QVERIFY(!NAMED(QWidget, screen.get(), "panContainer")->isVisible());
    QVERIFY(!NAMED(QLabel, screen.get(), "lblAttendere")->isVisible());
    QCOMPARE(NAMED(QLineEdit, screen.get(), "txtCausale")->text(), QStringLiteral("visita"));

    // Once the archive can be read, Cerca works on the same screen.
    QVERIFY(QDir().rmdir(m_folder->archivePath()));
    m_folder->writeArchive(cards());
    QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnCerca"), Qt::LeftButton);
    QCOMPARE(results(screen.get())->lines()->rowCount(), 3);
    QCOMPARE(m_boxes->shown.size(), 1);
}

void TestTrovaScadenze::doubleClickHandsTheCardToTheOpener_data()
{
    QTest::addColumn<bool>("editorTakesTheCard");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<QString>("editorShows");

    QTest::addRow("opened by the card editor")
        << true << false << QStringLiteral("5 Visita oculistica");
    QTest::addRow("Enter on the line") << true << true << QStringLiteral("5 Visita oculistica");
    QTest::addRow("no one takes the card")
        << false << false << QStringLiteral("7 Prima del doppio clic");
}

void TestTrovaScadenze::doubleClickHandsTheCardToTheOpener()
{
    QFETCH(bool, editorTakesTheCard);
    QFETCH(bool, byKeyboard);
    QFETCH(QString, editorShows);
    m_folder->writeArchive(cards());
    const auto screen = open(editorTakesTheCard);
    // The hidden label of the purpose tag keeps its place, unused.
    auto* memory = NAMED(QLabel, screen.get(), "lblMemory");
    QCOMPARE(memory->text(), QStringLiteral("lblMemory"));
    QVERIFY(memory->isHidden());
    type(screen.get(), {{QStringLiteral("txtContatto"), QStringLiteral("officina")}});
    QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnCerca"), Qt::LeftButton);

    // In calendar order: 28/03/2025 (card 2), 12/04/2025 (card 3), 15/03/2026 (card 5).
    LineListView* lines = results(screen.get());
    QCOMPARE(lines->lines()->rowCount(), 3);
    if (byKeyboard) {
        // Tab from the find's field and button into the list, End to the last line, Enter.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), lines);
        QTest::keyClick(lines, Qt::Key_End);
        QTest::keyClick(lines, Qt::Key_Return);
    } else {
        const QRect item = lines->visualRect(lines->model()->index(2, 0));
        doubleClick(lines->viewport(), QPoint(40, item.center().y()));
    }

    QVERIFY(!screen->isVisible());
    QCOMPARE(NAMED(QLabel, m_editor.get(), "lblPosizione")->text() + u' ' +
                 NAMED(QLineEdit, m_editor.get(), "txtCausale")->text(),
             editorShows);
    QVERIFY(m_boxes->shown.isEmpty());
}

// Tab says each criterion it reaches; after Cerca the count is read with the box the keyboard
// goes to, and with one result Return on its line opens it.
void TestTrovaScadenze::aScreenReaderHearsTheFieldsTheCountAndTheOnlyLine()
{
    m_folder->writeArchive(cards());
    const auto screen = open(true);
    ScreenReaderLog reader;
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(reader.focused(),
             QStringList({QStringLiteral("txtOra"), QStringLiteral("txtTipologia"),
                          QStringLiteral("txtCausale")}));
    QCOMPARE(reader.lastFocusRead(), QStringLiteral("Causale"));
    typeText(QApplication::focusWidget(), QStringLiteral("oculistica"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtTrova"));
    QCOMPARE(reader.lastFocusRead(), QStringLiteral("Parole da trovare nell'elenco | Il presente "
                                                    "riepilogo contiene 1 schede."));

    LineListView* lines = results(screen.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), lines);
    QCOMPARE(lines->selectedRow(), -1);
    QTest::keyClick(lines, Qt::Key_Return);
    QVERIFY(!screen->isVisible());
    QCOMPARE(NAMED(QLabel, m_editor.get(), "lblPosizione")->text(), QStringLiteral("5"));
}

void TestTrovaScadenze::stampaPrintsTheResults()
{
    m_folder->writeArchive(cards());
    PreparedReport printed;
    int requests = 0;
    ReportOutput::setHandlerForTesting(
        [&](ReportOutput::Request, QWidget*, const PreparedReport& report) {
            ++requests;
            printed = report;
        });
    const auto screen = open();
    type(screen.get(), {{QStringLiteral("txtOra"), QStringLiteral("09:")}});
    QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnCerca"), Qt::LeftButton);
    QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnStampa"), Qt::LeftButton);
    ReportOutput::setHandlerForTesting({});

    QCOMPARE(requests, 1);
    QCOMPARE(printed.pages[0].first(u"txtTitolo")->text,
             QStringLiteral("Riepilogo appuntamenti in archivio"));
    QStringList lines;
    for (const PlacedItem& item : printed.pages[0].itemsOf(u"txtRiepilogo"))
        lines.append(item.text);
    QCOMPARE(lines, sortedLinesOf({1, 3, 5}));
}

QTEST_MAIN(TestTrovaScadenze)
#include "tst_trovascadenze.moc"
