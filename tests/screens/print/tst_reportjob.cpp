#include "core/base/Async.h"
#include "core/base/Clock.h"
#include "screens/print/ListReport.h"
#include "tests/screens/print/PrintTestSupport.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "widgets/ProgressWindow.h"
#include "widgets/report/ReportJob.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

// A list report of so many pages: 53 lines on the first, 56 on each after, and 52 on the last,
// which leaves room for the footer.
PreparedReport reportOf(int pages)
{
    QStringList lines;
    const int count = pages <= 1 ? 10 : 53 + 56 * (pages - 2) + 52;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("Data: 05/03/2024  Ora: 09:30  Causale: Riga %1").arg(i));
    return ListReport::prepare(QStringLiteral("Riepilogo impegni da assolvere"), lines,
                               Clock::today());
}

// A printer as the print dialog leaves it when the user prints to a PDF file.
std::shared_ptr<QPrinter> pdfPrinter(const PreparedReport& report, const QString& path)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setDocName(report.name);
    printer->setPageLayout(report.pageLayout);
    return printer;
}

bool printingIsOver()
{
    return Async::workers()->activeThreadCount() == 0;
}

} // namespace

// A report printed off the GUI thread: the progress window, what lands in the file, and what a
// cancelled printing leaves behind.
class TestReportJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void progressReachesItsEnd_data();
    void progressReachesItsEnd();
    void aShortReportShowsNoWindow();
    void cancellingLeavesNothingHalfWritten_data();
    void cancellingLeavesNothingHalfWritten();
    void closingTheWindowStopsThePrinting_data();
    void closingTheWindowStopsThePrinting();

private:
    QStringList filesInFolder() const
    {
        return QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<QWidget> m_owner;
};

void TestReportJob::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(16, 5, 9)));
}

void TestReportJob::cleanup()
{
    QTRY_VERIFY(printingIsOver());
    Clock::resetForTesting();
    m_owner.reset();
    closeAllWindows();
    m_folder.reset();
}

void TestReportJob::progressReachesItsEnd_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("painted");
    QTest::addColumn<QString>("firstLine");

    QTest::addRow("every page") << QString() << 1 << 20 << QStringLiteral("Riga 1 ");
    // A PDF file makes no copies itself: the range goes into it twice.
    QTest::addRow("pages 3 to 12, twice")
        << QStringLiteral("3-12") << 2 << 20 << QStringLiteral("Riga 110 ");
}

void TestReportJob::progressReachesItsEnd()
{
    QFETCH(QString, range);
    QFETCH(int, copies);
    QFETCH(int, painted);
    QFETCH(QString, firstLine);

    const PreparedReport report = reportOf(20);
    QCOMPARE(report.pageCount(), 20);
    const QString path = m_folder->file(QStringLiteral("Riepilogo.pdf"));
    auto printer = pdfPrinter(report, path);
    if (!range.isEmpty())
        printer->setPageRanges(QPageRanges::fromString(range));
    printer->setCopyCount(copies);

    ReportJob::print(m_owner.get(), report, printer);
    printer.reset();
    auto* window = NAMED(ProgressWindow, m_owner.get(), "frmStampaInCorso");
    QCOMPARE(window->windowTitle(), QStringLiteral(" Stampa in corso"));
    QVERIFY(window->isModal());
    auto* bar = NAMED(QProgressBar, window, "prgStampa");
    QCOMPARE(bar->maximum(), painted);
    QCOMPARE(NAMED(QPushButton, window, "btnAnnulla")->text(), QStringLiteral("Annulla"));
    auto* label = NAMED(QLabel, window, "lblAvanzamento");
    QSignalSpy values(bar, &QProgressBar::valueChanged);
    QSignalSpy finished(window, &QDialog::finished);
    QString lastText;
    connect(bar, &QProgressBar::valueChanged, label, [&] { lastText = label->text(); });

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    QCOMPARE(finished[0][0].toInt(), int(QDialog::Accepted));
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.last()[0].toInt(), painted);
    QCOMPARE(lastText, QStringLiteral("Pagine stampate: %1 di %1").arg(painted));
    QTRY_VERIFY(!m_owner->findChild<ProgressWindow*>());

    QTRY_VERIFY(printingIsOver());
    QCOMPARE(filesInFolder(), QStringList{QStringLiteral("Riepilogo.pdf")});
    QString error;
    QCOMPARE(pdfPageCount(path, &error), std::optional<int>(painted));
    // Painted on the worker, the text is there in its fonts.
    const std::optional<QString> first = pdfText(path, &error, 1, 1);
    QVERIFY2(first, qPrintable(error));
    QVERIFY2(first->simplified().contains(firstLine.trimmed()), qPrintable(*first));
}

void TestReportJob::aShortReportShowsNoWindow()
{
    const PreparedReport report = reportOf(1);
    const QString path = m_folder->file(QStringLiteral("Scheda.pdf"));
    ReportJob::print(m_owner.get(), report, pdfPrinter(report, path));
    QVERIFY(!m_owner->findChild<ProgressWindow*>());
    QTRY_VERIFY(printingIsOver());
    QString error;
    QCOMPARE(pdfPageCount(path, &error), std::optional<int>(1));
}

void TestReportJob::cancellingLeavesNothingHalfWritten_data()
{
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<bool>("byEscape");

    QTest::addRow("Annulla, no file before") << false << false;
    QTest::addRow("Annulla, a file of that name before") << true << false;
    QTest::addRow("Escape") << false << true;
}

void TestReportJob::cancellingLeavesNothingHalfWritten()
{
    QFETCH(bool, fileBefore);
    QFETCH(bool, byEscape);

    const QString path = m_folder->file(QStringLiteral("Riepilogo.pdf"));
    const QByteArray earlier("%PDF-1.4 the earlier printout");
    if (fileBefore) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    const PreparedReport report = reportOf(2000);
    ReportJob::print(m_owner.get(), report, pdfPrinter(report, path));
    auto* window = NAMED(ProgressWindow, m_owner.get(), "frmStampaInCorso");
    auto* bar = NAMED(QProgressBar, window, "prgStampa");
    auto* annulla = NAMED(QPushButton, window, "btnAnnulla");
    QSignalSpy finished(window, &QDialog::finished);

    // Some pages are out, many are still to come.
    QTRY_VERIFY(bar->value() > 0);
    QVERIFY(bar->value() < bar->maximum());
    if (byEscape)
        QTest::keyClick(window, Qt::Key_Escape);
    else
        QTest::mouseClick(annulla, Qt::LeftButton);
    QVERIFY(!annulla->isEnabled());
    QCOMPARE(NAMED(QLabel, window, "lblAvanzamento")->text(),
             QStringLiteral("Annullamento della stampa…"));

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(finished[0][0].toInt(), int(QDialog::Rejected));
    QTRY_VERIFY(printingIsOver());
    if (fileBefore) {
        QCOMPARE(filesInFolder(), QStringList{QStringLiteral("Riepilogo.pdf")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    } else {
        QCOMPARE(filesInFolder(), QStringList());
    }
}

void TestReportJob::closingTheWindowStopsThePrinting_data()
{
    QTest::addColumn<bool>("ownerGoes");
    QTest::addRow("the program closes the window") << false;
    QTest::addRow("the window that printed goes") << true;
}

void TestReportJob::closingTheWindowStopsThePrinting()
{
    QFETCH(bool, ownerGoes);
    const PreparedReport report = reportOf(2000);
    ReportJob::print(m_owner.get(), report,
                     pdfPrinter(report, m_folder->file(QStringLiteral("Riepilogo.pdf"))));
    auto* window = NAMED(ProgressWindow, m_owner.get(), "frmStampaInCorso");
    QTRY_VERIFY(NAMED(QProgressBar, window, "prgStampa")->value() > 0);

    if (ownerGoes) {
        m_owner.reset();
    } else {
        QVERIFY(window->close());
        QTRY_VERIFY(!m_owner->findChild<ProgressWindow*>());
    }
    QTRY_VERIFY(printingIsOver());
    QCOMPARE(filesInFolder(), QStringList());
}

QTEST_MAIN(TestReportJob)
#include "tst_reportjob.moc"
