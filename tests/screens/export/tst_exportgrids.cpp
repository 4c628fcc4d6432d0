#include "core/base/Clock.h"
#include "screens/export/ExportGrid.h"
#include "screens/export/ExportProgress.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/screens/export/GridOpening.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/HeldWorkers.h"
#include "widgets/FittingHeader.h"
#include "widgets/PictureCommand.h"
#include "widgets/ProgressWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

const QString AskText =
    u"L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del "
    u"numero di schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?"_s;
const QString DoneText =
    u"Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?"_s;
const QString FailureText = u"Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                            u"Accertarsi che il file di Excel non sia gi\u00E0 aperto."_s;
const QString WriteFailedText =
    u"Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il disco "
    u"non sia pieno e che la cartella del programma sia scrivibile."_s;
const QString OpeningStatus = u"Esportazione archivio in Microsoft Excel."_s;

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(EXPORT_TEST_DATA "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Every field filled, and one without a time: the latter sorts first with its eight-digit key.
TScheda everyField()
{
    TScheda card = appointment(u"25/12/2024"_s, u"09:30"_s, u"15"_s, u"Controllo annuale"_s);
    card[TScheda::Dettagli] = u"Portare le radiografie"_s;
    card[TScheda::Contatto] = u"Studio Bianchi & Figli"_s;
    card[TScheda::Tel] = u"06 1234567"_s;
    card[TScheda::Cel] = u"333 7654321"_s;
    card[TScheda::Email] = u"studio@bianchi.example"_s;
    card[TScheda::Luogo] = u"Citt\u00E0 di Castello"_s;
    card[TScheda::Importo] = u"120,50"_s;
    card[TScheda::Note] = u"Acconto di 20 \u20AC \"saldo\" a fine mese"_s;
    return card;
}

TScheda withoutTime()
{
    TScheda card = makeCard({{TScheda::Data, u"20/12/2024"_s},
                             {TScheda::Avviso, u"5"_s},
                             {TScheda::Tipologia, u"Scadenza"_s},
                             {TScheda::Causale, u"Rinnovo polizza <500 euro"_s},
                             {TScheda::Importo, u"0"_s},
                             {TScheda::Ottemperata, TScheda::notFulfilled()}});
    return card;
}

// Types as the keyboard would, one key per character, into whatever has the focus by then.
void typeText(QWidget* first, const QString& text)
{
    QWidget* target = first;
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (QApplication::focusWidget())
            target = QApplication::focusWidget();
    }
}

// A whole-archive grid longer than an export writes without a progress window: one card over
// and over, and the file it makes.
constexpr qint64 LongGridRows = ExportProgress::QuietRows + 904;

QByteArray longArchive()
{
    return withoutTime().encode().repeated(LongGridRows);
}

QByteArray longArchiveFile()
{
    const QByteArray end = "</table></body></html>";
    const QByteArray empty = fixture("archivio_vuoto.xls");
    const QByteArray cell = "</td><td style=\"text-align: left;\">";
    const QByteArray row = "<tr><td style=\"text-align: left;\">20/12/2024" + cell + cell +
                           "Scadenza" + cell + "Rinnovo polizza &lt;500 euro" + cell + cell + cell +
                           cell + cell + cell + cell + "0" + cell + "No" + cell + "</td></tr>";
    return empty.chopped(end.size()) + row.repeated(LongGridRows) + end;
}

QStringList columnTexts(const QTableView* grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

} // namespace

// The four export grids as the user meets them: what they show, what an export writes and says.
class TestExportGrids : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void rowsComeAfterTheWindowShows_data();
    void rowsComeAfterTheWindowShows();
    void closedWhileReadingTakesNoRows();
    void statusLineFollowsTheMouse();
    void exportWritesTheGridByteForByte();
    void emptyArchiveExportsTheHeaderRowAlone();
    void noToTheFirstQuestionTouchesNothing();
    void noToTheSecondQuestionOpensNothing();
    void fileNoProgramOpensIsSaid();
    void failureShowsTheNotice_data();
    void failureShowsTheNotice();
    void typedTextReachesTheExportUntilTheWindowCloses();
    void longExportShowsItsProgressToTheEnd();
    void cancellingLeavesTheFileOfBefore();
    void dayAndMonthFollowTheCalendar_data();
    void dayAndMonthFollowTheCalendar();
    void dayAndMonthSayWhatTheyShow_data();
    void dayAndMonthSayWhatTheyShow();
    void helpOpensOverTheGrid_data();
    void helpOpensOverTheGrid();
    void onlyTheExitCommandCloses();

private:
    template <class Screen> std::unique_ptr<ExportGrid> open();
    std::unique_ptr<ExportGrid> open(const Factory& make);
    void chooseDate(QDate date);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FakeMessageBoxes> m_boxes;
    std::unique_ptr<FakeAlertPlayer> m_player;
    std::unique_ptr<OpenedTargets> m_opened;
    std::unique_ptr<TfrmAvvio> m_avvio;
};

void TestExportGrids::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_boxes = std::make_unique<FakeMessageBoxes>();
    m_player = std::make_unique<FakeAlertPlayer>();
    m_opened = std::make_unique<OpenedTargets>();
    Clock::setNowForTesting(QDateTime(QDate(2024, 12, 15), QTime(10, 0)));
    m_avvio = std::make_unique<TfrmAvvio>();
}

void TestExportGrids::cleanup()
{
    closeAllWindows();
    m_avvio.reset();
    Clock::resetForTesting();
    m_opened.reset();
    m_player.reset();
    m_boxes.reset();
    m_folder.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().cbegin(),
                         QApplication::topLevelWidgets().cend(),
                         [](QWidget* w) { return w->isVisible(); }));
}

std::unique_ptr<ExportGrid> TestExportGrids::open(const Factory& make)
{
    return openGrid(make, m_avvio.get());
}

template <class Screen> std::unique_ptr<ExportGrid> TestExportGrids::open()
{
    return open(factory<Screen>());
}

void TestExportGrids::chooseDate(QDate date)
{
    // The start screen's calendar where it has one; otherwise its chosen date is today.
    if (auto* calendar = m_avvio->findChild<QCalendarWidget*>(u"calAppuntamenti"_s))
        calendar->setSelectedDate(date);
    else
        Clock::setNowForTesting(QDateTime(date, QTime(10, 0)));
    QCOMPARE(m_avvio->chosenDate(), date);
}

void TestExportGrids::layout_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<int>("dataWidth");
    QTest::addColumn<QList<int>>("editable");
    QTest::addColumn<QString>("banner");

    QTest::addRow("TfrmExpScadenzario") << factory<TfrmExpScadenzario>() << 130
                                        << QList<int>{5, 6, 7} << u"export/banner_archivio"_s;
    QTest::addRow("TfrmExpImminenti") << factory<TfrmExpImminenti>() << 140
                                      << QList<int>{5, 6, 8, 14} << u"export/banner_imminenti"_s;
    QTest::addRow("TfrmExpGiornaliere") << factory<TfrmExpGiornaliere>() << 140
                                        << QList<int>{5, 6, 7, 14} << u"export/banner_giorno"_s;
    QTest::addRow("TfrmExpMensili")
        << factory<TfrmExpMensili>() << 140 << QList<int>{5, 6, 7, 14} << u"export/banner_mese"_s;
}

void TestExportGrids::layout()
{
    QFETCH(Factory, make);
    QFETCH(int, dataWidth);
    QFETCH(QList<int>, editable);
    QFETCH(QString, banner);
    // A card every screen lists: today, notice open, not fulfilled.
    m_folder->writeArchive({appointment(u"15/12/2024"_s, u"09:00"_s, u"0"_s, u"Visita"_s)});
    const auto window = open(make);

    QCOMPARE(window->palette().color(QPalette::Window).rgba(), 0xFFEEEDEDu);
    auto* container = NAMED(QWidget, window.get(), "panContainer");
    QCOMPARE(container->size(), QSize(837, 533));
    QCOMPARE(container->geometry().center(), window->rect().center());
    const std::pair<const char*, QRect> controls[] = {
        {"shpSfondo", QRect(8, 8, 821, 65)},    {"imgLogo", QRect(13, 13, 505, 55)},
        {"icoHand", QRect(528, 32, 31, 25)},    {"cmdEsporta", QRect(566, 15, 49, 50)},
        {"cmdGuida", QRect(670, 13, 50, 55)},   {"cmdEsci", QRect(766, 15, 40, 50)},
        {"grdRecords", QRect(8, 80, 821, 409)}, {"shpInfo", QRect(8, 493, 821, 32)},
    };
    for (const auto& [name, geometry] : controls) {
        QWidget* control = NAMED(QWidget, container, name);
        QCOMPARE(control->parentWidget(), container);
        QCOMPARE(control->geometry(), geometry);
    }
    QCOMPARE(NAMED(Picture, container, "imgLogo")->pictureName(), banner);
    auto* panInfo = NAMED(QLabel, container, "panInfo");
    QCOMPARE(panInfo->pos(), QPoint(14, 499));
    QCOMPARE(panInfo->text(), OpeningStatus);

    auto* grid = NAMED(QTableView, container, "grdRecords");
    const bool withKey = editable.contains(14);
    const QStringList headers = {u"N."_s,
                                 u"Data appuntamento"_s,
                                 u"Ora"_s,
                                 u"Tipologia"_s,
                                 u"Causale"_s,
                                 u"Dettagli"_s,
                                 u"Persona o Ditta"_s,
                                 u"Telefono"_s,
                                 u"Cellulare"_s,
                                 u"E-mail"_s,
                                 u"Luogo"_s,
                                 u"Importo"_s,
                                 u"Impegno assolto"_s,
                                 u"Note"_s,
                                 u"Codice univoco"_s};
    const QList<int> widths = {60,  dataWidth, 100, 250, 300, 300, 250, 150,
                               150, 200,       250, 180, 150, 300, 150};
    QCOMPARE(grid->model()->columnCount(), withKey ? 15 : 14);
    QCOMPARE(grid->model()->rowCount(), 1);
    QStringList shownHeaders;
    QList<int> shownWidths;
    QList<int> shownEditable;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        shownHeaders << grid->model()->headerData(c, Qt::Horizontal).toString();
        shownWidths << grid->columnWidth(c);
        if (grid->model()->index(0, c).flags() & Qt::ItemIsEditable)
            shownEditable << c;
    }
    QCOMPARE(shownHeaders, headers.mid(0, withKey ? 15 : 14));
    QCOMPARE(shownWidths, widths.mid(0, withKey ? 15 : 14));
    QCOMPARE(shownEditable, editable);
    // Every title reads whole in its column ("Data appuntamento" in 130 as well).
    auto* header = qobject_cast<FittingHeader*>(grid->horizontalHeader());
    QVERIFY(header);
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        QVERIFY2(QFontMetrics(header->sectionFont(c)).horizontalAdvance(shownHeaders.at(c)) <=
                     header->titleRoom(c),
                 qPrintable(shownHeaders.at(c)));
    QVERIFY(grid->horizontalHeader()->isVisible());
    QVERIFY(!grid->verticalHeader()->isVisible());
    QCOMPARE(grid->rowHeight(0), 21);
    QVERIFY(grid->alternatingRowColors());
}

void TestExportGrids::rowsComeAfterTheWindowShows_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("file");
    QTest::addRow("whole archive")
        << factory<TfrmExpScadenzario>() << u"Riepilogo_Appuntamenti.xls"_s;
    QTest::addRow("imminent") << factory<TfrmExpImminenti>() << u"Appuntamenti_Imminenti.xls"_s;
    QTest::addRow("day") << factory<TfrmExpGiornaliere>() << u"Appuntamenti_Giornalieri.xls"_s;
    QTest::addRow("month") << factory<TfrmExpMensili>() << u"Appuntamenti_Mensili.xls"_s;
}

// The grid is there at once and says, to the eye and to a screen reader, that it is reading; the
// exports, by mouse or key, wait for its rows.
void TestExportGrids::rowsComeAfterTheWindowShows()
{
    QFETCH(Factory, make);
    QFETCH(QString, file);
    m_folder->writeArchive({appointment(u"15/12/2024"_s, u"09:00"_s, u"0"_s, u"Visita"_s)});
    chooseDate(QDate(2024, 12, 15));
    std::unique_ptr<ExportGrid> window(make(m_avvio.get()));
    auto* grid = NAMED(QTableView, window.get(), "grdRecords");
    auto* cmdEsporta = NAMED(QWidget, window.get(), "cmdEsporta");
    auto* cmdCalendario = NAMED(QWidget, window.get(), "cmdCalendario");
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(grid);
    const QString readingText = u"Lettura dell'archivio\u2026"_s;
    {
        HeldWorkers held; // the reading waits its turn
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* state = NAMED(QLabel, window.get(), "lblLettura");
        QVERIFY(state->isVisible());
        QCOMPARE(state->text(), readingText);
        QCOMPARE(said->text(QAccessible::Description), readingText);
        QVERIFY(said->state().focused);
        // Nor does a day or month say yet that it has nothing.
        const auto* nothing = window->findChild<QLabel*>(u"lblVuoto"_s);
        QVERIFY(!nothing || !nothing->isVisible());
        QVERIFY(!cmdEsporta->isEnabled());
        QVERIFY(!cmdCalendario->isEnabled());
        QTest::mouseClick(cmdEsporta, Qt::LeftButton);
        QTest::mouseClick(cmdCalendario, Qt::LeftButton);
        QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_boxes->shown.isEmpty());
    }
    QTRY_VERIFY(!reading(window.get()));
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(said->text(QAccessible::Description), QString());
    QVERIFY(cmdEsporta->isEnabled());
    QVERIFY(cmdCalendario->isEnabled());
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(m_boxes->texts(), QStringList({AskText, DoneText}));
    QVERIFY(fileBytes(m_folder->file(file)).contains("Visita"));
}

// Closed while its rows are read: the grid takes none.
void TestExportGrids::closedWhileReadingTakesNoRows()
{
    m_folder->writeArchive({appointment(u"15/12/2024"_s, u"09:00"_s, u"0"_s, u"Visita"_s)});
    TfrmExpScadenzario window(m_avvio.get());
    {
        HeldWorkers held;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(NAMED(QWidget, &window, "cmdEsci"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }
    QVERIFY(Async::workers()->waitForDone(10000));
    QCoreApplication::processEvents();
    QVERIFY(!reading(&window));
    QCOMPARE(NAMED(QTableView, &window, "grdRecords")->model()->rowCount(), 0);
}

void TestExportGrids::statusLineFollowsTheMouse()
{
    const auto window = open<TfrmExpImminenti>();
    auto* panInfo = NAMED(QLabel, window.get(), "panInfo");
    const auto moveOnto = [](QWidget* widget) {
        QTest::mouseMove(widget, widget->rect().center());
        QApplication::processEvents();
    };
    moveOnto(NAMED(QWidget, window.get(), "imgLogo"));
    QCOMPARE(panInfo->text(), OpeningStatus);
    moveOnto(NAMED(QWidget, window.get(), "cmdEsporta"));
    QCOMPARE(panInfo->text(), u"Esporta l'archivio in formato Microsoft Excel."_s);
    moveOnto(NAMED(QWidget, window.get(), "cmdGuida"));
    QCOMPARE(panInfo->text(), u"Visualizza la pagina della guida sensibile al contesto."_s);
    moveOnto(NAMED(QWidget, window.get(), "cmdEsci"));
    QCOMPARE(panInfo->text(), u"Esci da questo ambiente di lavoro."_s);
    moveOnto(NAMED(QWidget, window.get(), "icoHand"));
    QCOMPARE(panInfo->text(), u"Esci da questo ambiente di lavoro."_s);
    moveOnto(NAMED(QWidget, window.get(), "cmdEsporta"));
    moveOnto(NAMED(QTableView, window.get(), "grdRecords")->viewport());
    QCOMPARE(panInfo->text(), QString());
    moveOnto(NAMED(QWidget, window.get(), "cmdEsci"));
    moveOnto(NAMED(QWidget, window.get(), "shpInfo"));
    QCOMPARE(panInfo->text(), QString());
}

void TestExportGrids::exportWritesTheGridByteForByte()
{
    m_folder->writeArchive({everyField(), withoutTime()});
    const QString path = m_folder->file(u"Appuntamenti_Imminenti.xls"_s);
    writeFile(path, QByteArray(10000, 'x')); // the previous export, longer than this one
    const auto window = open<TfrmExpImminenti>();
    auto* grid = NAMED(QTableView, window.get(), "grdRecords");
    QCOMPARE(columnTexts(grid, 0), QStringList({u"2"_s, u"1"_s}));
    QCOMPARE(columnTexts(grid, 1), QStringList({u"20/12/2024"_s, u"25/12/2024"_s}));

    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);

    QCOMPARE(m_boxes->texts(), QStringList({AskText, DoneText}));
    for (const auto& box : m_boxes->shown) {
        QCOMPARE(box.kind, MessageKind::Confirmation);
        QCOMPARE(box.buttons, MessageButtons::YesNo);
    }
    QCOMPARE(fileBytes(path), fixture("imminenti_due_schede.xls"));
    QCOMPARE(m_opened->targets, QStringList{u'"' + path + u'"'});
    QVERIFY(window->isVisible());
}

void TestExportGrids::emptyArchiveExportsTheHeaderRowAlone()
{
    const auto window = open<TfrmExpScadenzario>();
    QCOMPARE(NAMED(QTableView, window.get(), "grdRecords")->model()->rowCount(), 0);
    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);
    QCOMPARE(fileBytes(m_folder->file(u"Riepilogo_Appuntamenti.xls"_s)),
             fixture("archivio_vuoto.xls"));
    QCOMPARE(m_boxes->texts(), QStringList({AskText, DoneText}));
}

void TestExportGrids::noToTheFirstQuestionTouchesNothing()
{
    m_folder->writeArchive({everyField()});
    const QString path = m_folder->file(u"Appuntamenti_Giornalieri.xls"_s);
    writeFile(path, "the previous export");
    const auto window = open<TfrmExpGiornaliere>();
    m_boxes->answerNext(MessageAnswer::No);
    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);
    QCOMPARE(m_boxes->texts(), QStringList{AskText});
    QCOMPARE(fileBytes(path), QByteArray("the previous export"));
    QVERIFY(m_opened->targets.isEmpty());
}

void TestExportGrids::noToTheSecondQuestionOpensNothing()
{
    const auto window = open<TfrmExpMensili>();
    m_boxes->answerNext(MessageAnswer::Yes);
    m_boxes->answerNext(MessageAnswer::No);
    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);
    QCOMPARE(m_boxes->texts(), QStringList({AskText, DoneText}));
    const QByteArray file = fileBytes(m_folder->file(u"Appuntamenti_Mensili.xls"_s));
    QVERIFY(file.startsWith("<html xmlns:o="));
    QVERIFY(file.contains("<x:Name>Appuntamenti del mese</x:Name>"));
    QVERIFY(file.endsWith("</html>"));
    QVERIFY(m_opened->targets.isEmpty());
}

// Sì to the offer on a desktop without a spreadsheet program: a notice names the file, which
// stays written.
void TestExportGrids::fileNoProgramOpensIsSaid()
{
    m_folder->writeArchive({everyField()});
    const QString path = m_folder->file(u"Appuntamenti_Mensili.xls"_s);
    chooseDate(QDate(2024, 12, 25));
    const auto window = open<TfrmExpMensili>();
    m_opened->opens = false;
    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);
    QCOMPARE(m_opened->targets, QStringList{u'"' + path + u'"'});
    QTRY_COMPARE(
        m_boxes->texts(),
        QStringList({AskText, DoneText,
                     u"Attenzione: non \u00E8 stato possibile aprire il file:\r\n\r\n"_s + path +
                         u"\r\n\r\nAccertarsi che il file esista e che sul computer "
                         u"sia installato un programma che apra i file di questo tipo."_s}));
    QCOMPARE(m_boxes->shown.last().kind, MessageKind::Plain);
    QVERIFY(fileBytes(path).endsWith("</html>"));
    QVERIFY(window->isVisible());
}

void TestExportGrids::failureShowsTheNotice_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("text");
    QTest::addRow("a folder in the file's place") << u"folder"_s << FailureText;
    QTest::addRow("a link to a device in the file's place") << u"device"_s << FailureText;
    QTest::addRow("a write fails part-way") << u"size limit"_s << WriteFailedText;
}

void TestExportGrids::failureShowsTheNotice()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, text);
    const QString path = m_folder->file(u"Appuntamenti_Imminenti.xls"_s);
    if (obstacle == u"device") {
        if (!QFile::exists(u"/dev/full"_s))
            QSKIP("this system has no /dev/full");
        QVERIFY(QFile::link(u"/dev/full"_s, path));
    } else if (obstacle == u"folder") {
        QVERIFY(QDir().mkpath(path));
    }
    m_folder->writeArchive({everyField(), withoutTime()});
    const auto window = open<TfrmExpImminenti>();
    // Files may grow to a few hundred bytes: the export fails after its first block.
    struct rlimit unlimited
    {
    };
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    if (obstacle == u"size limit") {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = unlimited;
        limit.rlim_cur = 300;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);
    ::setrlimit(RLIMIT_FSIZE, &unlimited);

    QCOMPARE(m_boxes->texts(), QStringList({AskText, text}));
    QCOMPARE(m_boxes->shown.last().kind, MessageKind::Plain);
    QCOMPARE(m_boxes->shown.last().buttons, MessageButtons::Ok);
    QVERIFY(m_opened->targets.isEmpty());
    QVERIFY(window->isVisible());
    // Nothing of the failed export stays behind, and what stood in its place is untouched.
    QStringList names =
        QDir(m_folder->path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(u"Archivio_Appuntamenti.pro"_s);
    QCOMPARE(names,
             obstacle == u"size limit" ? QStringList() : QStringList{path.section(u'/', -1)});
    if (obstacle == u"device")
        QCOMPARE(QFileInfo(path).symLinkTarget(), u"/dev/full"_s);
}

// A long grid is written away from the GUI thread, over which a window shows how far it got.
void TestExportGrids::longExportShowsItsProgressToTheEnd()
{
    m_folder->writeArchiveBytes(longArchive());
    const auto window = open<TfrmExpScadenzario>();
    m_boxes->answerNext(MessageAnswer::Yes);
    m_boxes->answerNext(MessageAnswer::No);
    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);
    auto* progress = NAMED(ProgressWindow, window.get(), "frmEsportazioneInCorso");
    QCOMPARE(progress->windowTitle(), u" Esportazione in corso"_s);
    QVERIFY(progress->isModal());
    auto* bar = NAMED(QProgressBar, progress, "prgEsportazione");
    QCOMPARE(bar->maximum(), LongGridRows);
    auto* label = NAMED(QLabel, progress, "lblAvanzamento");
    QSignalSpy values(bar, &QProgressBar::valueChanged);
    QSignalSpy finished(progress, &QDialog::finished);
    QString lastText;
    connect(bar, &QProgressBar::valueChanged, label, [&] { lastText = label->text(); });

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    QCOMPARE(finished[0][0].toInt(), int(QDialog::Accepted));
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.last()[0].toInt(), LongGridRows);
    QCOMPARE(lastText, u"Schede esportate: %1 di %1"_s.arg(LongGridRows));
    QTRY_VERIFY(!window->findChild<ProgressWindow*>());
    QCOMPARE(m_boxes->texts(), QStringList({AskText, DoneText}));
    QCOMPARE(fileBytes(m_folder->file(u"Riepilogo_Appuntamenti.xls"_s)), longArchiveFile());
}

void TestExportGrids::cancellingLeavesTheFileOfBefore()
{
    m_folder->writeArchiveBytes(longArchive());
    const QString path = m_folder->file(u"Riepilogo_Appuntamenti.xls"_s);
    writeFile(path, "the previous export");
    const auto window = open<TfrmExpScadenzario>();
    HeldWorkers held; // the writing waits until Annulla is pressed
    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);
    auto* progress = NAMED(ProgressWindow, window.get(), "frmEsportazioneInCorso");
    QSignalSpy finished(progress, &QDialog::finished);
    QTest::mouseClick(NAMED(QPushButton, progress, "btnAnnulla"), Qt::LeftButton);
    held.release();

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    QCOMPARE(finished[0][0].toInt(), int(QDialog::Rejected));
    QTRY_VERIFY(!window->findChild<ProgressWindow*>());
    QCOMPARE(m_boxes->texts(), QStringList{AskText});
    QVERIFY(m_opened->targets.isEmpty());
    QCOMPARE(fileBytes(path), QByteArray("the previous export"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({u"Archivio_Appuntamenti.pro"_s, u"Riepilogo_Appuntamenti.xls"_s}));
}

void TestExportGrids::typedTextReachesTheExportUntilTheWindowCloses()
{
    m_folder->writeArchive({everyField(), withoutTime()});
    const QByteArray archive = m_folder->archiveBytes();
    const QString path = m_folder->file(u"Appuntamenti_Imminenti.xls"_s);
    auto window = open<TfrmExpImminenti>();
    QApplication::setActiveWindow(window.get());
    auto* grid = NAMED(QTableView, window.get(), "grdRecords");
    const auto typeInto = [&](int row, int column, const QString& text) {
        const QModelIndex cell = grid->model()->index(row, column);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        typeText(grid, text);
    };

    typeInto(0, 1, u"01/01/2000"_s); // not a typing column
    // Typed without leaving the cell, then straight to the export.
    typeInto(1, 6, u"Dvo\u0159\u00E1k & C."_s);
    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsporta"), Qt::LeftButton);

    QCOMPARE(columnTexts(grid, 6), QStringList({QString(), u"Dvo\u0159\u00E1k & C."_s}));
    QCOMPARE(columnTexts(grid, 1), QStringList({u"20/12/2024"_s, u"25/12/2024"_s}));
    QByteArray expected = fixture("imminenti_due_schede.xls");
    expected.replace("Studio Bianchi &amp; Figli", "Dvor\xE1k &amp; C.");
    QCOMPARE(fileBytes(path), expected);

    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdEsci"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    window.reset();
    QCOMPARE(m_folder->archiveBytes(), archive);

    window = open<TfrmExpImminenti>();
    grid = NAMED(QTableView, window.get(), "grdRecords");
    QCOMPARE(columnTexts(grid, 6), QStringList({QString(), u"Studio Bianchi & Figli"_s}));
}

void TestExportGrids::dayAndMonthFollowTheCalendar_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QStringList>("dates");
    QTest::addRow("day") << factory<TfrmExpGiornaliere>()
                         << QStringList({u"05/03/2024"_s, u"05/03/2024"_s});
    QTest::addRow("month") << factory<TfrmExpMensili>()
                           << QStringList({u"01/03/2024"_s, u"05/03/2024"_s, u"05/03/2024"_s,
                                           u"31/03/2024"_s});
}

void TestExportGrids::dayAndMonthFollowTheCalendar()
{
    QFETCH(Factory, make);
    QFETCH(QStringList, dates);
    m_folder->writeArchive({
        appointment(u"31/03/2024"_s, u"08:00"_s, u"0"_s, u"a"_s),
        appointment(u"05/03/2024"_s, u"17:00"_s, u"0"_s, u"b"_s, true),
        appointment(u"05/03/2023"_s, u"08:00"_s, u"0"_s, u"c"_s),
        appointment(u"05/03/2024"_s, u"08:00"_s, u"0"_s, u"d"_s),
        appointment(u"01/04/2024"_s, u"08:00"_s, u"0"_s, u"e"_s),
        appointment(u"01/03/2024"_s, u"08:00"_s, u"0"_s, u"f"_s),
        appointment(u"15/12/2024"_s, u"08:00"_s, u"0"_s, u"today"_s),
    });
    chooseDate(QDate(2024, 3, 5));
    const auto window = open(make);
    QCOMPARE(columnTexts(NAMED(QTableView, window.get(), "grdRecords"), 1), dates);
}

void TestExportGrids::dayAndMonthSayWhatTheyShow_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QDate>("chosen");
    QTest::addColumn<QString>("title");   // empty: none over the banner
    QTest::addColumn<QString>("nothing"); // empty: no line for an empty grid
    QTest::addRow("day with cards") << factory<TfrmExpGiornaliere>() << QDate(2024, 3, 5)
                                    << u"Appuntamenti del giorno 05/03/2024"_s << QString();
    QTest::addRow("day without cards")
        << factory<TfrmExpGiornaliere>() << QDate(2024, 3, 6)
        << u"Appuntamenti del giorno 06/03/2024"_s << u"Nessun appuntamento in questo giorno."_s;
    QTest::addRow("month with cards") << factory<TfrmExpMensili>() << QDate(2024, 3, 20)
                                      << u"Appuntamenti del mese di marzo 2024"_s << QString();
    QTest::addRow("month without cards")
        << factory<TfrmExpMensili>() << QDate(2024, 9, 20)
        << u"Appuntamenti del mese di settembre 2024"_s << u"Nessun appuntamento in questo mese."_s;
    QTest::addRow("imminent, empty")
        << factory<TfrmExpImminenti>() << QDate(2024, 12, 15) << QString() << QString();
}

// The title with the day or month over the banner, whole and in its place; an empty grid says
// so over its rows. The status line keeps its own opening text.
void TestExportGrids::dayAndMonthSayWhatTheyShow()
{
    QFETCH(Factory, make);
    QFETCH(QDate, chosen);
    QFETCH(QString, title);
    QFETCH(QString, nothing);
    m_folder->writeArchive({appointment(u"05/03/2024"_s, u"08:00"_s, u"0"_s, u"a"_s, true)});
    chooseDate(chosen);
    const auto window = open(make);
    auto* container = NAMED(QWidget, window.get(), "panContainer");
    auto* banner = container->findChild<QLabel*>(u"lblPeriodo"_s);
    QCOMPARE(banner ? banner->text() : QString(), title);
    if (banner) {
        QVERIFY(banner->isVisible());
        QVERIFY(NAMED(QWidget, container, "imgLogo")->geometry().contains(banner->geometry()));
        QVERIFY(banner->fontMetrics().horizontalAdvance(title) <= banner->contentsRect().width());
    }
    auto* empty = container->findChild<QLabel*>(u"lblVuoto"_s);
    QCOMPARE(empty && empty->isVisible() ? empty->text() : QString(), nothing);
    if (!nothing.isEmpty()) {
        QCOMPARE(NAMED(QTableView, container, "grdRecords")->model()->rowCount(), 0);
        QVERIFY(NAMED(QWidget, container, "grdRecords")->geometry().contains(empty->geometry()));
    }
    QCOMPARE(NAMED(QLabel, container, "panInfo")->text(), OpeningStatus);
}

void TestExportGrids::helpOpensOverTheGrid_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("title");
    const QString grids = u"Visualizzazione appuntamenti."_s;
    QTest::addRow("whole archive") << factory<TfrmExpScadenzario>()
                                   << u"Esportazione archivio appuntamenti in Microsoft Excel."_s;
    QTest::addRow("imminent") << factory<TfrmExpImminenti>() << grids;
    QTest::addRow("day") << factory<TfrmExpGiornaliere>() << grids;
    QTest::addRow("month") << factory<TfrmExpMensili>() << grids;
}

void TestExportGrids::helpOpensOverTheGrid()
{
    QFETCH(Factory, make);
    QFETCH(QString, title);
    const auto window = open(make);
    QString shown;
    QString shownTitle;
    QWidget* owner = nullptr;
    whenModalShown([&](QWidget* modal) {
        shown = modal->objectName();
        owner = modal->parentWidget();
        shownTitle = NAMED(QLabel, modal, "lblTitolo")->text();
        modal->close();
    });
    QTest::mouseClick(NAMED(QWidget, window.get(), "cmdGuida"), Qt::LeftButton);
    QCOMPARE(shown, u"frmGuida"_s);
    QCOMPARE(owner, window.get());
    QCOMPARE(shownTitle, title);
    QVERIFY(window->isVisible());
}

void TestExportGrids::onlyTheExitCommandCloses()
{
    m_folder->writeArchive({everyField()});
    const auto window = open<TfrmExpImminenti>();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Escape in a cell being typed into gives up the typing and leaves the window open.
    auto* grid = NAMED(QTableView, window.get(), "grdRecords");
    const QModelIndex cell = grid->model()->index(0, 6);
    const QString before = cell.data().toString();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    typeText(grid, u"Rossi"_s);
    QWidget* editor = grid->indexWidget(cell);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!grid->indexWidget(cell));
    QCOMPARE(cell.data().toString(), before);
    QVERIFY(window->isVisible());
    // Otherwise Escape is the exit command's key, as the mouse on the command.
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    const auto again = open<TfrmExpImminenti>();
    QTest::mouseClick(NAMED(QWidget, again.get(), "cmdEsci"), Qt::LeftButton);
    QVERIFY(!again->isVisible());
}

QTEST_MAIN(TestExportGrids)
#include "tst_exportgrids.moc"
