#include "core/archive/RecordView.h"
#include "core/base/Clock.h"
#include "screens/print/ListReport.h"
#include "tests/screens/print/PrintTestSupport.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include <memory>

using ReportUnits::fromMm;

using PageRun = std::pair<int, int>;
Q_DECLARE_METATYPE(QList<PageRun>)

namespace {

const double titleHeight = fromMm(8.0);
const double footerTextTop = fromMm(2.0);

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("Data: 05/03/2024  Ora: 09:30  Causale: Riga %1")
                         .arg(i, 3, 10, QChar(u'0')));
    return lines;
}

// The lines of a list box showing these cards, numbered from 1.
CardLineStore listBoxOf(const QList<TScheda>& cards)
{
    CardLineStore store;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QByteArray record = cards[i].encode();
        store.append(i + 1, RecordView(record));
    }
    return store;
}

// Where the footer band starts on a page: its text sits 2 mm lower.
double footerTop(const PreparedPage& page)
{
    const std::optional<PlacedItem> footer = page.first(u"txtPagina");
    return footer ? footer->rect.top() - footerTextTop : -1;
}

} // namespace

// The list report: its template, where the lines fall on which page, and what reaches the paper.
class TestListReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void templateIsTheLandscapeListReport();
    void bodyAndFooterFollowTheLines_data();
    void bodyAndFooterFollowTheLines();
    void pagesAreThoseOfTheEarlierLayout_data();
    void pagesAreThoseOfTheEarlierLayout();
    void listBoxBytesPrintAsTheirTexts();
    void printsTheListAsItStoodWhenAsked();
    void longListContinuesWithoutTitle();
    void textsArePrintedLiterally();
    void longLineIsCutNotWrapped();
    void aLaterRunShowsNothingOfAnEarlierOne();
    void printsThroughThePrintDialog();

private:
    std::unique_ptr<TestFolder> m_folder;
};

void TestListReport::init()
{
    m_folder = std::make_unique<TestFolder>();
    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(16, 5, 9)));
}

void TestListReport::cleanup()
{
    Clock::resetForTesting();
    closeAllWindows();
    m_folder.reset();
}

void TestListReport::templateIsTheLandscapeListReport()
{
    const ReportTemplate report = ListReport::makeTemplate();
    QCOMPARE(report.name(), QStringLiteral("Riepilogo dati"));
    const QPageLayout layout = report.page().pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    QCOMPARE(report.page().printableSize(), QSizeF(fromMm(277), fromMm(190)));

    const auto& bands = report.page().bands;
    QCOMPARE(bands.size(), 3u);
    QCOMPARE(bands[0].name, QStringLiteral("ReportTitle"));
    QCOMPARE(bands[1].name, QStringLiteral("MasterData"));
    QCOMPARE(bands[2].name, QStringLiteral("Footer"));
    QCOMPARE(bands[0].height, fromMm(8));
    QCOMPARE(bands[1].height, fromMm(28));
    QCOMPARE(bands[2].height, fromMm(8));
    QVERIFY(!bands[0].canSplit && bands[1].canSplit && !bands[2].canSplit);

    const QColor slate(0x70, 0x80, 0x90);
    const ReportObject* title = report.object(u"txtTitolo");
    QCOMPARE(title->geometry, ReportUnits::rectFromMm(2, 1, 273, 5));
    QCOMPARE(title->fill, slate);
    QCOMPARE(title->colour, QColor(Qt::white));
    QCOMPARE(title->font.family(), QStringLiteral("Verdana"));
    QCOMPARE(title->font.pointSize(), 9);
    QVERIFY(title->font.bold());
    QVERIFY(title->alignment & Qt::AlignHCenter);
    QCOMPARE(title->text(), QStringLiteral("Riepilogo"));

    const ReportObject* body = report.object(u"txtRiepilogo");
    QCOMPARE(body->geometry, ReportUnits::rectFromMm(3, 0, 273, 27));
    QVERIFY(!body->fill.isValid());
    QCOMPARE(body->colour, QColor(Qt::black));
    QCOMPARE(body->font.family(), QStringLiteral("Courier New"));
    QCOMPARE(body->font.pointSize(), 8);
    QVERIFY(!body->font.bold());
    QVERIFY(body->alignment & Qt::AlignLeft);
    QCOMPARE(body->lineCount(), 0);

    const ReportObject* footer = report.object(u"txtPagina");
    QCOMPARE(footer->geometry, ReportUnits::rectFromMm(3, 2, 272, 5));
    QCOMPARE(footer->fill, slate);
    QCOMPARE(footer->colour, QColor(Qt::white));
    QCOMPARE(footer->font.family(), QStringLiteral("Verdana"));
    QCOMPARE(footer->font.pointSize(), 8);
    QVERIFY(footer->font.bold());
    QVERIFY(footer->alignment & Qt::AlignHCenter);
    QCOMPARE(footer->text(), QStringLiteral("Stampa eseguita in data [DATE]"));
}

void TestListReport::bodyAndFooterFollowTheLines_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("linesOnLastPage");
    QTest::addColumn<double>("footerTopOnLastPage");

    // The printable height is 190 mm (718.11 units); the title takes 8 mm of the first page.
    const double pitch = ListReport::linePitch;
    const double allowance = ListReport::bandAllowance;
    QTest::addRow("empty list: a body of the allowance alone")
        << 0 << 1 << 0 << titleHeight + allowance;
    QTest::addRow("one line: 22.822 units") << 1 << 1 << 1 << titleHeight + pitch + allowance;
    QTest::addRow("50 lines and the footer fill one page")
        << 50 << 1 << 50 << titleHeight + 50 * pitch + allowance;
    QTest::addRow("51 lines leave no room for the footer") << 51 << 2 << 0 << 0.0;
    QTest::addRow("53 lines fill the first page, the allowance moves on")
        << 53 << 2 << 0 << allowance;
    QTest::addRow("54th line opens the second page") << 54 << 2 << 1 << pitch + allowance;
    QTest::addRow("57 lines") << 57 << 2 << 4 << 4 * pitch + allowance;
    QTest::addRow("a later page holds 56 lines") << 109 << 3 << 0 << allowance;
    QTest::addRow("110 lines") << 110 << 3 << 1 << pitch + allowance;
}

void TestListReport::bodyAndFooterFollowTheLines()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    QFETCH(int, linesOnLastPage);
    QFETCH(double, footerTopOnLastPage);

    ReportTemplate report = ListReport::makeTemplate();
    ListReport::fill(report, QStringLiteral("Riepilogo impegni assolti"), numberedLines(count));
    QCOMPARE(report.object(u"txtRiepilogo")->geometry.height(), count * 12.822);
    QCOMPARE(report.band(u"MasterData")->height, count * 12.822 + 10);

    const PreparedReport prepared = prepareReport(report, Clock::today());
    QCOMPARE(prepared.pageCount(), pages);
    const PreparedPage& last = prepared.pages.back();
    QCOMPARE(int(last.itemsOf(u"txtRiepilogo").size()), linesOnLastPage);
    QVERIFY(qAbs(footerTop(last) - footerTopOnLastPage) < 1e-9);
    for (int page = 0; page + 1 < pages; ++page)
        QVERIFY2(!prepared.pages[std::size_t(page)].first(u"txtPagina"),
                 "footer before the last page");
}

void TestListReport::pagesAreThoseOfTheEarlierLayout_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<PageRun>>("pages");
    QTest::addColumn<double>("footerTop");

    // Taken from the layout that walked every line for each page, on these very counts; the
    // footer's top carries the rounding of that layout's sums.
    QTest::addRow("empty") << 0 << QList<PageRun>{{0, 1}} << 47.795275590551185;
    QTest::addRow("one line") << 1 << QList<PageRun>{{1, 1}} << 60.617275590551188;
    QTest::addRow("a page") << 53 << QList<PageRun>{{53, 1}, {0, 1}} << 17.559055118110237;
    QTest::addRow("a page and one") << 54 << QList<PageRun>{{53, 1}, {1, 1}} << 30.38105511811024;
    QTest::addRow("two pages, the allowance on the second")
        << 108 << QList<PageRun>{{53, 1}, {55, 1}, {0, 1}} << 7.559055118110237;
    QTest::addRow("three full pages")
        << 165 << QList<PageRun>{{53, 1}, {56, 2}, {0, 1}} << 17.559055118110237;
    QTest::addRow("1,000") << 1000 << QList<PageRun>{{53, 1}, {56, 16}, {51, 1}}
                           << 671.4810551181107;
    QTest::addRow("100,000") << 100000 << QList<PageRun>{{53, 1}, {56, 1784}, {43, 1}}
                             << 568.9050551182462;
    QTest::addRow("550,000, the list to fulfil of a million cards")
        << 550000 << QList<PageRun>{{53, 1}, {56, 9820}, {27, 1}} << 363.75305511824433;
}

// Every page holds the lines it held when each page was found by walking every line, at the
// same places; only the title's page has the title, only the last the footer.
void TestListReport::pagesAreThoseOfTheEarlierLayout()
{
    QFETCH(int, count);
    QFETCH(QList<PageRun>, pages);
    QFETCH(double, footerTop);

    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QString::number(i));
    const PreparedReport prepared = ListReport::prepare(
        QStringLiteral("Riepilogo impegni da assolvere"), lines, Clock::today());

    std::vector<int> expected;
    for (const auto& [linesOnPage, times] : pages)
        expected.insert(expected.end(), std::size_t(times), linesOnPage);
    QCOMPARE(prepared.pageCount(), int(expected.size()));
    int next = 0;
    for (int page = 0; page < prepared.pageCount(); ++page) {
        const PreparedPage& items = prepared.pages[std::size_t(page)];
        const std::vector<PlacedItem> printed = items.itemsOf(u"txtRiepilogo");
        QCOMPARE(int(printed.size()), expected[std::size_t(page)]);
        const double bodyTop = page == 0 ? titleHeight : 0;
        for (std::size_t k = 0; k < printed.size(); ++k, ++next) {
            if (printed[k].text != lines[next] ||
                qAbs(printed[k].rect.top() - (bodyTop + double(k) * ListReport::linePitch)) > 1e-6)
                QFAIL(qPrintable(QStringLiteral("page %1: line %2 is %3 at %4")
                                     .arg(page + 1)
                                     .arg(k)
                                     .arg(printed[k].text)
                                     .arg(printed[k].rect.top())));
        }
        QCOMPARE(items.first(u"txtTitolo").has_value(), page == 0);
        QCOMPARE(items.first(u"txtPagina").has_value(), page + 1 == prepared.pageCount());
    }
    QCOMPARE(next, count);
    QVERIFY(qAbs(prepared.pages.back().first(u"txtPagina")->rect.top() - footerTop) < 1e-9);
}

// A list box hands over the bytes it keeps; what prints is their text, a byte of the code page
// that is no Latin-1 character too.
void TestListReport::listBoxBytesPrintAsTheirTexts()
{
    const QList<TScheda> cards{
        appointment(QStringLiteral("05/03/2024"), QStringLiteral("09:30"), QStringLiteral("3"),
                    QStringLiteral("Caffè e brioche: 5 € “al banco”")),
        appointment(QStringLiteral("06/03/2024"), QStringLiteral("10:00"), QStringLiteral("0"),
                    QStringLiteral("Perché così [DATE]")),
        appointment(QStringLiteral("07/03/2024"), QStringLiteral("11:15"), QStringLiteral("1"),
                    QString())};
    const CardLineStore store = listBoxOf(cards);
    const auto printedOf = [](const PreparedReport& report) {
        QStringList printed;
        for (const PlacedItem& item : report.pages[0].itemsOf(u"txtRiepilogo"))
            printed.append(item.text);
        return printed;
    };
    const QString title = QStringLiteral("Riepilogo impegni assolti");
    const QStringList printed = printedOf(ListReport::prepare(title, store, Clock::today()));
    QCOMPARE(printed, store.texts());
    QVERIFY(printed[0].contains(QStringLiteral("Caffè e brioche: 5 € “al banco”")));
    QVERIFY(printed[1].contains(QStringLiteral("Perché così [DATE]")));
    // The same texts appended one by one are kept as they came, those beyond Latin-1 too.
    QCOMPARE(printedOf(ListReport::prepare(title, store.texts(), Clock::today())), printed);
}

// The list box may be refilled or emptied while its report waits for the printer: the report
// keeps the lines it was asked for.
void TestListReport::printsTheListAsItStoodWhenAsked()
{
    QList<TScheda> cards;
    for (int i = 1; i <= 60; ++i)
        cards.append(appointment(QStringLiteral("05/03/2024"), QStringLiteral("09:30"),
                                 QStringLiteral("0"), QStringLiteral("Prima %1").arg(i)));
    auto store = std::make_unique<CardLineStore>(listBoxOf(cards));
    const QStringList asked = store->texts();
    const PreparedReport prepared =
        ListReport::prepare(QStringLiteral("Riepilogo"), *store, Clock::today());

    const QByteArray later = appointment(QStringLiteral("06/03/2024"), QStringLiteral("10:00"),
                                         QStringLiteral("0"), QStringLiteral("Dopo"))
                                 .encode();
    for (int i = 0; i < 5000; ++i)
        store->append(100 + i, RecordView(later));
    store->sortByListOrder();
    store.reset();

    QStringList printed;
    for (const PreparedPage& page : prepared.pages)
        for (const PlacedItem& item : page.itemsOf(u"txtRiepilogo"))
            printed.append(item.text);
    QCOMPARE(printed, asked);
}

void TestListReport::longListContinuesWithoutTitle()
{
    const QStringList lines = numberedLines(120);
    const PreparedReport prepared = ListReport::prepare(
        QStringLiteral("Riepilogo appuntamenti in archivio"), lines, Clock::today());
    QCOMPARE(prepared.pageCount(), 3);

    const QList<int> perPage{53, 56, 11};
    int next = 0;
    for (int page = 0; page < 3; ++page) {
        const PreparedPage& items = prepared.pages[std::size_t(page)];
        QCOMPARE(items.first(u"txtTitolo").has_value(), page == 0);
        QCOMPARE(items.first(u"txtPagina").has_value(), page == 2);
        const auto printed = items.itemsOf(u"txtRiepilogo");
        QCOMPARE(int(printed.size()), perPage[page]);
        const double bodyTop = page == 0 ? titleHeight : 0;
        for (std::size_t k = 0; k < printed.size(); ++k, ++next) {
            QCOMPARE(printed[k].text, lines[next]);
            QVERIFY(qAbs(printed[k].rect.top() - (bodyTop + double(k) * ListReport::linePitch)) <
                    1e-9);
            QVERIFY(printed[k].rect.bottom() <= fromMm(190) + 1e-9);
        }
    }
    QCOMPARE(next, 120);
    QVERIFY(qAbs(footerTop(prepared.pages[2]) - (11 * ListReport::linePitch + 10)) < 1e-9);
}

void TestListReport::textsArePrintedLiterally()
{
    const QStringList lines{QStringLiteral("Causale: [DATE] e [Causale] <b>&amp;</b>"),
                            QStringLiteral("   spazi iniziali e finali   ")};
    const PreparedReport prepared =
        ListReport::prepare(QStringLiteral("Riepilogo [DATE]"), lines, Clock::today());
    const PreparedPage& page = prepared.pages[0];
    QCOMPARE(page.first(u"txtTitolo")->text, QStringLiteral("Riepilogo [DATE]"));
    const auto printed = page.itemsOf(u"txtRiepilogo");
    QCOMPARE(printed.size(), 2u);
    QCOMPARE(printed[0].text, lines[0]);
    QCOMPARE(printed[1].text, lines[1]);
    QCOMPARE(page.first(u"txtPagina")->text, QStringLiteral("Stampa eseguita in data 05/03/2024"));
}

void TestListReport::longLineIsCutNotWrapped()
{
    const QString longLine = QString(400, u'x').replace(0, 5, QStringLiteral("Data:"));
    const PreparedReport prepared = ListReport::prepare(
        QStringLiteral("Riepilogo"), {longLine, QStringLiteral("seconda")}, Clock::today());
    const auto printed = prepared.pages[0].itemsOf(u"txtRiepilogo");
    QCOMPARE(printed.size(), 2u);

    // Courier New has one advance for every character: as many as fit in 273 mm stay.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(47244); // 1200 dpi
    device.setDotsPerMeterY(47244);
    const QFontMetricsF metrics(printed[0].font, &device);
    const double advance = metrics.horizontalAdvance(u'x') * 96.0 / 1200.0;
    const int fits = int(fromMm(273) / advance);
    QVERIFY(fits > 100 && fits < 400);
    QCOMPARE(printed[0].text, longLine.left(fits));
    QCOMPARE(printed[0].rect.height(), ListReport::linePitch);
    QCOMPARE(printed[1].text, QStringLiteral("seconda"));
    QCOMPARE(printed[1].rect.top(), printed[0].rect.bottom());
}

void TestListReport::aLaterRunShowsNothingOfAnEarlierOne()
{
    ReportTemplate frxReport = ListReport::makeTemplate();
    ListReport::fill(frxReport, QStringLiteral("Riepilogo impegni da assolvere"),
                     numberedLines(80));
    ListReport::fill(frxReport, QStringLiteral("Riepilogo impegni assolti"),
                     {QStringLiteral("solo questa riga")});
    const PreparedReport prepared = prepareReport(frxReport, Clock::today());
    QCOMPARE(prepared.pageCount(), 1);
    QCOMPARE(prepared.pages[0].first(u"txtTitolo")->text,
             QStringLiteral("Riepilogo impegni assolti"));
    const auto printed = prepared.pages[0].itemsOf(u"txtRiepilogo");
    QCOMPARE(printed.size(), 1u);
    QCOMPARE(printed[0].text, QStringLiteral("solo questa riga"));
    QVERIFY(qAbs(footerTop(prepared.pages[0]) - (titleHeight + 22.822)) < 1e-9);
}

void TestListReport::printsThroughThePrintDialog()
{
    PrintRecorder recorder(m_folder->path());
    QWidget owner;
    QList<TScheda> cards;
    for (int i = 1; i <= 120; ++i)
        cards.append(appointment(QStringLiteral("05/03/2024"), QStringLiteral("09:30"),
                                 QStringLiteral("0"),
                                 QStringLiteral("Riga %1").arg(i, 3, 10, QChar(u'0'))));
    cards[0][TScheda::Causale] = QStringLiteral("Riga con [DATE] tra parentesi");
    printListReport(&owner, QStringLiteral("Riepilogo impegni scaduti e non assolti"),
                    listBoxOf(cards));

    QCOMPARE(recorder.requests.size(), 1);
    const PrintRecorder::Request& request = recorder.requests[0];
    QCOMPARE(request.kind, ReportOutput::Request::Print);
    QCOMPARE(request.owner.data(), &owner);
    QVERIFY(request.rendered);

    QString error;
    const std::optional<int> pages = pdfPageCount(request.pdf, &error);
    QVERIFY2(pages, qPrintable(error));
    QCOMPARE(*pages, 3);
    const std::optional<QString> first = pdfText(request.pdf, &error, 1, 1);
    QVERIFY2(first, qPrintable(error));
    const QString firstPage = first->simplified();
    QVERIFY(firstPage.startsWith(QStringLiteral("Riepilogo impegni scaduti e non assolti")));
    QVERIFY(firstPage.contains(QStringLiteral("Causale: Riga con [DATE] tra parentesi")));
    QVERIFY(firstPage.contains(QStringLiteral("Causale: Riga 053")));
    QVERIFY(!firstPage.contains(QStringLiteral("Riga 054")));
    QVERIFY(!firstPage.contains(QStringLiteral("Stampa eseguita")));

    const std::optional<QString> later = pdfText(request.pdf, &error, 2, 3);
    QVERIFY2(later, qPrintable(error));
    const QString laterPages = later->simplified();
    QVERIFY(!laterPages.contains(QStringLiteral("Riepilogo impegni")));
    QVERIFY(laterPages.contains(QStringLiteral("Causale: Riga 054")));
    QVERIFY(laterPages.contains(QStringLiteral("Causale: Riga 120")));
    QVERIFY(laterPages.contains(QStringLiteral("Stampa eseguita in data 05/03/2024")));

    // An empty list still prints its one page.
    printListReport(&owner, QStringLiteral("Riepilogo appuntamenti imminenti"), CardLineStore());
    QCOMPARE(recorder.requests.size(), 2);
    QCOMPARE(pdfPageCount(recorder.requests[1].pdf, &error), std::optional<int>(1));
    QCOMPARE(pdfText(recorder.requests[1].pdf, &error).value_or(QString()).simplified(),
             QStringLiteral("Riepilogo appuntamenti imminenti Stampa eseguita in data 05/03/2024"));
}

QTEST_MAIN(TestListReport)
#include "tst_listreport.moc"
