#include "core/base/Clock.h"
#include "core/lists/SummaryLine.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/lists/SummaryList.h"
#include "tests/screens/lists/UserInput.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/HeldWorkers.h"
#include "widgets/LineListModel.h"
#include "widgets/LineListView.h"
#include "widgets/PictureCommand.h"
#include "widgets/Pictures.h"
#include "widgets/report/ReportOutput.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

#include <functional>
#include <memory>

using ListFactory = std::function<SummaryList*(QWidget* owner)>;
Q_DECLARE_METATYPE(ListFactory)

struct Find
{
    QString text;
    int selectedRow;
};
using FindSequence = QList<Find>;
Q_DECLARE_METATYPE(FindSequence)

// The three summary lists as the user meets them, on a fixed today of 15/06/2025.
class TestSummaryLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selections_data();
    void selections();
    void picturesAreDrawn();
    void unreadableArchiveListsNothingSilently();
    void linesComeAfterTheWindowShows();
    void closedWhileReadingTakesNoLines();

    void find_data();
    void find();
    void enterMovesToTrovaWhichThenFinds();
    void findOnEmptyListShowsTheNotice();

    void doubleClickBringsTheClickedCard();
    void doubleClickReadsTheCardAfresh();
    void doubleClickWithoutCardClosesSilently_data();
    void doubleClickWithoutCardClosesSilently();
    void chiudiCloses();
    void stampaPrintsTheLinesUnderTheTitle_data();
    void stampaPrintsTheLinesUnderTheTitle();

private:
    std::unique_ptr<SummaryList> open(const ListFactory& make);
    static void doubleClickRow(SummaryList* list, int row);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FakeMessageBoxes> m_boxes;
    std::unique_ptr<TfrmArchivio_Scadenze> m_editor;
};

namespace {

template <class T> ListFactory factory()
{
    return [](QWidget* owner) -> SummaryList* {
        return new T(owner);
    };
}

TScheda card(const QString& date, const QString& causale, const QString& flag)
{
    return makeCard({{TScheda::Data, date},
                     {TScheda::Ora, QStringLiteral("10:00")},
                     {TScheda::Avviso, QStringLiteral("0")},
                     {TScheda::Causale, causale},
                     {TScheda::Contatto, QStringLiteral("Studio Bianchi")},
                     {TScheda::Cel, QStringLiteral("333 1234567")},
                     {TScheda::Ottemperata, flag}});
}

// Card numbers in the order of the archive, from 1.
const QList<TScheda>& selectionCards()
{
    const QString no = TScheda::notFulfilled();
    static const QList<TScheda> cards = {
        card(QStringLiteral("15/06/2025"), QStringLiteral("Oggi"), no),
        card(QStringLiteral("14/06/2025"), QStringLiteral("Ieri"), no),
        card(QStringLiteral("02/07/2025"), QStringLiteral("Il mese prossimo"), no),
        card(QStringLiteral("15/05/2025"), QStringLiteral("Il mese scorso"), no),
        card(QStringLiteral("14/06/2025"), QStringLiteral("Ieri, fatto"), TScheda::fulfilled()),
        card(QStringLiteral("10/01/2025"), QStringLiteral("Senza esito"), QString()),
        card(QStringLiteral("31/02/2025"), QStringLiteral("Data impossibile"), no),
        card(QStringLiteral("01/01/2025"), QStringLiteral("Dopo la data impossibile"), no),
    };
    return cards;
}

QStringList linesOf(const QList<TScheda>& cards, const QList<int>& numbers)
{
    QStringList lines;
    for (int n : numbers)
        lines.append(RigaRiepilogo(cards[n - 1]));
    return lines;
}

LineListView* list(const QWidget* screen)
{
    return named<LineListView>(screen, "lstRecords");
}

// The card number and one field of the card on the editor.
QString editorShows(const QWidget* editor, const char* field)
{
    const auto* position = named<QLabel>(editor, "lblPosizione");
    const auto* text = named<QLineEdit>(editor, field);
    return position && text ? position->text() + u' ' + text->text() : QString();
}

} // namespace

void TestSummaryLists::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 6, 15), QTime(8, 30)));
    m_folder = std::make_unique<TestFolder>();
    m_boxes = std::make_unique<FakeMessageBoxes>();
    m_editor = std::make_unique<TfrmArchivio_Scadenze>();
    // What the editor shows before a list is opened: a failed double click leaves it there.
    m_editor->showCard(7, makeCard({{TScheda::Dettagli, QStringLiteral("prima")},
                                    {TScheda::Ottemperata, TScheda::notFulfilled()}}));
}

void TestSummaryLists::cleanup()
{
    closeAllWindows();
    m_editor.reset();
    m_boxes.reset();
    m_folder.reset();
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

std::unique_ptr<SummaryList> TestSummaryLists::open(const ListFactory& make)
{
    // As the card editor opens it: the chosen card comes onto the editor.
    std::unique_ptr<SummaryList> screen(make(m_editor.get()));
    connect(screen.get(), &SummaryList::cardChosen, m_editor.get(),
            &TfrmArchivio_Scadenze::showCard);
    screen->show();
    if (!QTest::qWaitForWindowActive(screen.get()))
        qWarning("the list did not become active");
    // The lines come from a worker a moment later: the user waits for them.
    if (!QTest::qWaitFor([&] { return !reading(screen.get()); }))
        QTest::qFail("the lines did not come", __FILE__, __LINE__);
    return screen;
}

void TestSummaryLists::doubleClickRow(SummaryList* screen, int row)
{
    LineListView* lines = list(screen);
    const QRect item = lines->visualRect(lines->model()->index(row, 0));
    const QPoint at(item.left() + 40, item.center().y());
    doubleClick(lines->viewport(), at);
}

void TestSummaryLists::selections_data()
{
    QTest::addColumn<ListFactory>("make");
    QTest::addColumn<QList<int>>("numbers");

    // In calendar order: the 2nd of July after the 14th and 15th of earlier months, a date that
    // does not read last.
    QTest::addRow("to fulfil: past and future, unreadable dates too")
        << factory<TfrmConfermati>() << QList<int>{8, 4, 2, 1, 3, 7};
    QTest::addRow("expired: strictly before today")
        << factory<TfrmScaduti>() << QList<int>{8, 4, 2};
    QTest::addRow("fulfilled") << factory<TfrmAssolti>() << QList<int>{5};
}

void TestSummaryLists::selections()
{
    QFETCH(ListFactory, make);
    QFETCH(QList<int>, numbers);
    m_folder->writeArchive(selectionCards());

    const auto screen = open(make);
    QCOMPARE(list(screen.get())->lines()->texts(), linesOf(selectionCards(), numbers));
    QCOMPARE(QApplication::focusWidget(), NAMED(QLineEdit, screen.get(), "txtTrova"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestSummaryLists::picturesAreDrawn()
{
    for (const ListFactory& make :
         {factory<TfrmConfermati>(), factory<TfrmScaduti>(), factory<TfrmAssolti>()}) {
        std::unique_ptr<SummaryList> screen(make(nullptr));
        const QList<Picture*> pictures = screen->findChildren<Picture*>();
        QCOMPARE(pictures.size(), 2);
        for (const Picture* picture : pictures)
            QVERIFY2(Pictures::renderer(picture->pictureName())->isValid(),
                     qPrintable(picture->pictureName()));
    }
}

void TestSummaryLists::unreadableArchiveListsNothingSilently()
{
    QVERIFY(QDir().mkdir(m_folder->archivePath()));
    const auto screen = open(factory<TfrmConfermati>());
    QCOMPARE(list(screen.get())->lines()->rowCount(), 0);
    QVERIFY(m_boxes->shown.isEmpty());
}

// The window is there at once and says, to the eye and to a screen reader, that it is reading;
// what works on the lines does nothing before they come.
void TestSummaryLists::linesComeAfterTheWindowShows()
{
    m_folder->writeArchive(selectionCards());
    int printed = 0;
    ReportOutput::setHandlerForTesting(
        [&](ReportOutput::Request, QWidget*, const PreparedReport&) { ++printed; });
    std::unique_ptr<SummaryList> screen(new TfrmConfermati(m_editor.get()));
    connect(screen.get(), &SummaryList::cardChosen, m_editor.get(),
            &TfrmArchivio_Scadenze::showCard);
    LineListView* lines = list(screen.get());
    auto* txtTrova = NAMED(QLineEdit, screen.get(), "txtTrova");
    auto* btnTrova = NAMED(QPushButton, screen.get(), "btnTrova");
    auto* btnStampa = NAMED(QPushButton, screen.get(), "btnStampa");
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(lines);
    {
        HeldWorkers held; // the reading waits its turn
        screen->show();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        auto* state = NAMED(QLabel, screen.get(), "lblLettura");
        QVERIFY(state->isVisible());
        QCOMPARE(state->text(), QStringLiteral(u"Lettura dell'archivio\u2026"));
        QVERIFY(lines->rect().contains(state->geometry())); // over the lines
        QCOMPARE(said->text(QAccessible::Name), QStringLiteral("Riepilogo impegni da assolvere"));
        QCOMPARE(said->text(QAccessible::Description),
                 QStringLiteral(u"Lettura dell'archivio\u2026"));
        QVERIFY(said->state().focused);

        QVERIFY(!btnTrova->isEnabled());
        QVERIFY(!btnStampa->isEnabled());
        typeText(txtTrova, QStringLiteral("oggi"));
        QTest::keyClick(txtTrova, Qt::Key_Return, Qt::ControlModifier);
        QTest::mouseClick(btnTrova, Qt::LeftButton);
        QTest::mouseClick(btnStampa, Qt::LeftButton);
        doubleClick(lines->viewport(), QPoint(40, 10));
        QTest::keyClick(lines, Qt::Key_Return);
        QVERIFY(screen->isVisible());
        QVERIFY(m_boxes->shown.isEmpty());
        QCOMPARE(printed, 0);
    }
    QTRY_VERIFY(!reading(screen.get()));
    ReportOutput::setHandlerForTesting({});
    QCOMPARE(lines->lines()->texts(), linesOf(selectionCards(), {8, 4, 2, 1, 3, 7}));
    QCOMPARE(said->text(QAccessible::Description), QString());
    QVERIFY(btnTrova->isEnabled());
    QVERIFY(btnStampa->isEnabled());
    QCOMPARE(QApplication::focusWidget(), txtTrova);
    QCOMPARE(editorShows(m_editor.get(), "txtDettagli"), QStringLiteral("7 prima"));
}

// Chiudi while the lines are read: the window takes none, and opened again it reads afresh.
void TestSummaryLists::closedWhileReadingTakesNoLines()
{
    m_folder->writeArchive(selectionCards());
    std::unique_ptr<SummaryList> screen(new TfrmScaduti(m_editor.get()));
    {
        HeldWorkers held;
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnChiudi"), Qt::LeftButton);
        QVERIFY(!screen->isVisible());
    }
    QVERIFY(Async::workers()->waitForDone(10000));
    QCoreApplication::processEvents();
    QCOMPARE(list(screen.get())->lines()->rowCount(), 0);
    screen->show();
    QTRY_VERIFY(!reading(screen.get()));
    QCOMPARE(list(screen.get())->lines()->texts(), linesOf(selectionCards(), {8, 4, 2}));
}

void TestSummaryLists::find_data()
{
    QTest::addColumn<FindSequence>("finds");

    // Rows of the sorted list: 0 "Dentista controllo", 1 "Rivisitazione", 2 "Visita DENTISTA",
    // 3 "Studio dentistico", 4 "Cena in citt\u00E0".
    QTest::addRow("the same text steps down and wraps")
        << FindSequence{{QStringLiteral("DENTISTA"), 0},
                        {QStringLiteral("DENTISTA"), 2},
                        {QStringLiteral("DENTISTA"), 0}};
    QTest::addRow("a changed text starts again from the top")
        << FindSequence{{QStringLiteral("dentista"), 0},
                        {QStringLiteral("dentista"), 2},
                        {QStringLiteral("visita"), 1},
                        {QStringLiteral("dentista"), 0}};
    QTest::addRow("a lone match stays selected")
        << FindSequence{{QStringLiteral("cena"), 4}, {QStringLiteral("cena"), 4}};
    QTest::addRow("no match keeps the selection")
        << FindSequence{{QStringLiteral("rivisitazione"), 1}, {QStringLiteral("assente"), 1}};
    QTest::addRow("an empty text matches nothing")
        << FindSequence{{QString(), 0}, {QStringLiteral("cena"), 4}, {QString(), 4}};
    QTest::addRow("the text is not trimmed")
        << FindSequence{{QStringLiteral("visita"), 1}, {QStringLiteral("visita "), 2}};
    QTest::addRow("only A-Z ignore case")
        << FindSequence{{QStringLiteral(u"CITT\u00C0"), 0}, {QStringLiteral(u"CITT\u00E0"), 4}};
}

void TestSummaryLists::find()
{
    QFETCH(FindSequence, finds);
    const QString no = TScheda::notFulfilled();
    // Stored out of order: rows are positions in the list, in calendar order (by the text of
    // the lines, "Studio dentistico" would come first and "Visita DENTISTA" last).
    m_folder->writeArchive(
        {card(QStringLiteral("20/02/2025"), QStringLiteral("Visita DENTISTA"), no),
         card(QStringLiteral("10/04/2025"), QStringLiteral(u"Cena in citt\u00E0"), no),
         card(QStringLiteral("15/01/2025"), QStringLiteral("Dentista controllo"), no),
         card(QStringLiteral("01/03/2025"), QStringLiteral("Studio dentistico"), no),
         card(QStringLiteral("02/02/2025"), QStringLiteral("Rivisitazione"), no)});
    const auto screen = open(factory<TfrmConfermati>());
    auto* txtTrova = NAMED(QLineEdit, screen.get(), "txtTrova");
    auto* btnTrova = NAMED(QPushButton, screen.get(), "btnTrova");
    LineListView* lines = list(screen.get());
    QCOMPARE(lines->selectedRow(), -1);

    for (const Find& step : finds) {
        txtTrova->selectAll();
        QTest::keyClick(txtTrova, Qt::Key_Backspace);
        typeText(txtTrova, step.text);
        QTest::mouseClick(btnTrova, Qt::LeftButton);
        QVERIFY2(
            lines->selectedRow() == step.selectedRow,
            qPrintable(
                QStringLiteral("after \"%1\": row %2").arg(step.text).arg(lines->selectedRow())));
    }
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestSummaryLists::enterMovesToTrovaWhichThenFinds()
{
    m_folder->writeArchive(selectionCards());
    const auto screen = open(factory<TfrmConfermati>());
    auto* txtTrova = NAMED(QLineEdit, screen.get(), "txtTrova");
    auto* btnTrova = NAMED(QPushButton, screen.get(), "btnTrova");
    LineListView* lines = list(screen.get());

    QTest::keyClicks(txtTrova, QStringLiteral("mese"));
    QTest::keyClick(txtTrova, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), btnTrova);
    QCOMPARE(txtTrova->text(), QStringLiteral("mese"));
    QCOMPARE(lines->selectedRow(), -1); // moved, not pressed

    QTest::keyClick(btnTrova, Qt::Key_Return);
    QCOMPARE(lines->selectedRow(), 1); // "Il mese scorso", 15/05/2025
    QTest::keyClick(btnTrova, Qt::Key_Space);
    QCOMPARE(lines->selectedRow(), 4); // "Il mese prossimo", 02/07/2025
    QVERIFY(screen->isVisible());
}

void TestSummaryLists::findOnEmptyListShowsTheNotice()
{
    m_folder->writeArchive({selectionCards()[0]}); // nothing fulfilled
    const auto screen = open(factory<TfrmAssolti>());
    QTest::keyClicks(NAMED(QLineEdit, screen.get(), "txtTrova"), QStringLiteral("oggi"));
    QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnTrova"), Qt::LeftButton);

    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].kind, MessageKind::Plain);
    QCOMPARE(m_boxes->shown[0].buttons, MessageButtons::Ok);
    QCOMPARE(m_boxes->shown[0].text,
             QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    QVERIFY(screen->isVisible());
}

// Three cards give one line; the third is fulfilled, so the list of commitments to fulfil shows
// the line twice. Each row brings its own card, never the last card of that line.
void TestSummaryLists::doubleClickBringsTheClickedCard()
{
    QList<TScheda> cards;
    for (const char* details : {"primo", "secondo", "terzo"}) {
        TScheda same = card(QStringLiteral("10/06/2025"), QStringLiteral("Controllo"),
                            TScheda::notFulfilled());
        same[TScheda::Dettagli] = QString::fromLatin1(details);
        cards.append(same);
    }
    cards[2][TScheda::Ottemperata] = TScheda::fulfilled();
    m_folder->writeArchive(cards);

    QSet<QString> brought;
    for (int row : {0, 1}) {
        const auto screen = open(factory<TfrmConfermati>());
        QCOMPARE(list(screen.get())->lines()->rowCount(), 2);
        doubleClickRow(screen.get(), row);
        QVERIFY(!screen->isVisible());
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        brought.insert(editorShows(m_editor.get(), "txtDettagli"));
    }
    QCOMPARE(brought, QSet<QString>({QStringLiteral("1 primo"), QStringLiteral("2 secondo")}));
}

void TestSummaryLists::doubleClickReadsTheCardAfresh()
{
    QList<TScheda> cards = {selectionCards()[0], selectionCards()[1]};
    m_folder->writeArchive(cards);
    const auto screen = open(factory<TfrmConfermati>());
    QCOMPARE(list(screen.get())->lines()->card(0), qint64(2)); // 14/06 before 15/06

    cards[1][TScheda::Note] = QStringLiteral("Aggiunta dopo");
    m_folder->writeArchive(cards);
    doubleClickRow(screen.get(), 0);
    QCOMPARE(editorShows(m_editor.get(), "txtNote"), QStringLiteral("2 Aggiunta dopo"));
}

void TestSummaryLists::doubleClickWithoutCardClosesSilently_data()
{
    QTest::addColumn<bool>("onALine");
    QTest::addColumn<bool>("archiveGone");

    QTest::addRow("below the lines, none selected") << false << false;
    QTest::addRow("on a line, the archive unreadable meanwhile") << true << true;
}

void TestSummaryLists::doubleClickWithoutCardClosesSilently()
{
    QFETCH(bool, onALine);
    QFETCH(bool, archiveGone);
    m_folder->writeArchive({selectionCards()[0]});
    const auto screen = open(factory<TfrmConfermati>());
    LineListView* lines = list(screen.get());
    if (archiveGone) {
        QVERIFY(QFile::remove(m_folder->archivePath()));
        QVERIFY(QDir().mkdir(m_folder->archivePath()));
    }
    if (onALine) {
        doubleClickRow(screen.get(), 0);
    } else {
        const QPoint below(40, lines->viewport()->height() - 5);
        doubleClick(lines->viewport(), below);
    }
    QVERIFY(!screen->isVisible());
    QCOMPARE(editorShows(m_editor.get(), "txtDettagli"), QStringLiteral("7 prima"));
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestSummaryLists::chiudiCloses()
{
    m_folder->writeArchive(selectionCards());
    const auto screen = open(factory<TfrmScaduti>());
    QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnChiudi"), Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    QCOMPARE(screen->result(), int(QDialog::Rejected));
    QCOMPARE(editorShows(m_editor.get(), "txtDettagli"), QStringLiteral("7 prima"));
}

void TestSummaryLists::stampaPrintsTheLinesUnderTheTitle_data()
{
    QTest::addColumn<ListFactory>("make");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("numbers"); // the cards printed, in the list's order

    QTest::addRow("to fulfil") << factory<TfrmConfermati>()
                               << QStringLiteral("Riepilogo impegni da assolvere")
                               << QList<int>{8, 4, 2, 1, 3, 7};
    QTest::addRow("expired") << factory<TfrmScaduti>()
                             << QStringLiteral("Riepilogo impegni scaduti e non assolti")
                             << QList<int>{8, 4, 2};
    QTest::addRow("fulfilled") << factory<TfrmAssolti>()
                               << QStringLiteral("Riepilogo impegni assolti") << QList<int>{5};
}

void TestSummaryLists::stampaPrintsTheLinesUnderTheTitle()
{
    QFETCH(ListFactory, make);
    QFETCH(QString, title);
    QFETCH(QList<int>, numbers);
    m_folder->writeArchive(selectionCards());
    QList<std::pair<ReportOutput::Request, QWidget*>> requests;
    PreparedReport printed;
    ReportOutput::setHandlerForTesting(
        [&](ReportOutput::Request request, QWidget* owner, const PreparedReport& report) {
            requests.append({request, owner});
            printed = report;
        });
    const auto screen = open(make);
    QTest::mouseClick(NAMED(QPushButton, screen.get(), "btnStampa"), Qt::LeftButton);
    ReportOutput::setHandlerForTesting({});

    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].first, ReportOutput::Request::Print);
    QCOMPARE(requests[0].second, screen.get());
    QCOMPARE(printed.pageCount(), 1);
    QCOMPARE(printed.pages[0].first(u"txtTitolo")->text, title);
    QStringList lines;
    for (const PlacedItem& item : printed.pages[0].itemsOf(u"txtRiepilogo"))
        lines.append(item.text);
    QCOMPARE(lines, linesOf(selectionCards(), numbers));
    QVERIFY(screen->isVisible());
}

QTEST_MAIN(TestSummaryLists)
#include "tst_summarylists.moc"
