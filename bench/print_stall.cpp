// Prints the list report of a list as the print button does, the print dialog aside, into a PDF
// file, and records what the user would see meanwhile: how long the layout kept the window
// waiting, how long the printing took, and the longest gap between two turns of the event loop
// from the click to the last page.
// Usage: print_stall <cards|archive> [tofulfil|all] [pages]
// (cards: the benchmarks' archive of so many cards; pages: print only the first so many)
#include "bench/BenchSupport.h"
#include "bench/TurnWatch.h"
#include "core/archive/TScheda.h"
#include "core/base/Clock.h"
#include "core/lists/CardLines.h"
#include "core/lists/Selections.h"
#include "screens/print/ListReport.h"
#include "widgets/ProgressWindow.h"
#include "widgets/report/ReportJob.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTimer>

#include <cstdio>

namespace {

using Clock_ = TurnWatch::Clock;

double msBetween(Clock_::time_point from, Clock_::time_point to)
{
    return TurnWatch::msBetween(from, to);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: print_stall <cards|archive> [tofulfil|all] [pages]\n");
        return 2;
    }
    bool number = false;
    qint64 cards = QByteArray(argv[1]).toLongLong(&number);
    const bool all = argc > 2 && QByteArray(argv[2]) == "all";
    const int pagesWanted = argc > 3 ? QByteArray(argv[3]).toInt() : 0;

    const QString archive = number ? Bench::archive(cards) : QString::fromLocal8Bit(argv[1]);
    if (!number)
        cards = QFile(archive).size() / TScheda::RecordSize;
    const double floor = Bench::floorSeconds(archive);
    CardLines listed = listCardLines(
        Selector(all ? Selection::All : Selection::ToFulfil, Clock::today()), archive);
    listed.lines.sortByListOrder();
    const QString pdf = Bench::dataFolder() + QStringLiteral("/print-stall.pdf");

    QWidget window;
    window.resize(800, 600);
    window.show();
    TurnWatch turns;
    Clock_::time_point clicked, laidOut, printed;
    int pages = 0;
    QTimer::singleShot(0, &window, [&] {
        turns.start();
        clicked = Clock_::now();
        const PreparedReport report = ListReport::prepare(
            QStringLiteral("Riepilogo impegni da assolvere"), listed.lines, Clock::today());
        laidOut = Clock_::now();
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setDocName(report.name);
        printer->setPageLayout(report.pageLayout);
        pages = report.pageCount();
        if (pagesWanted > 0 && pagesWanted < pages) {
            printer->setPageRanges(
                QPageRanges::fromString(QStringLiteral("1-%1").arg(pagesWanted)));
            pages = pagesWanted;
        }
        ReportJob::print(&window, report, std::move(printer));
        auto* progress = window.findChild<ProgressWindow*>();
        if (!progress) {
            std::fprintf(stderr, "no progress window\n");
            application.exit(1);
            return;
        }
        QObject::connect(progress, &QDialog::finished, &application, [&] {
            printed = Clock_::now();
            application.quit();
        });
    });
    const int status = application.exec();
    if (status != 0)
        return status;
    std::printf("%lld cards, %lld lines, %d pages printed (%.1f MB of PDF)\n", cards,
                qlonglong(listed.lines.size()), pages, double(QFile(pdf).size()) / 1e6);
    std::printf("layout %.1f ms (%.2f of the floor %.1f ms); printing %.2f s, %.2f ms a page\n",
                msBetween(clicked, laidOut), msBetween(clicked, laidOut) / (floor * 1000),
                floor * 1000, msBetween(laidOut, printed) / 1000,
                msBetween(laidOut, printed) / pages);
    std::printf("longest gap between two turns of the event loop %.1f ms (%ld turns)\n",
                turns.longestMs(), turns.turns());
    QFile::remove(pdf);
    return 0;
}
