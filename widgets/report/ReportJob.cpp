#include "widgets/report/ReportJob.h"

#include "core/base/Async.h"
#include "widgets/ProgressWindow.h"
#include "widgets/report/ReportPainter.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>

#include <atomic>

namespace ReportJob {

namespace {

// What the worker and the window share: how far the painting got, and whether to stop.
struct Progress
{
    std::atomic<int> painted{0};
    std::atomic<bool> cancelled{false};
};

int copiesToPaint(const QPrinter& printer)
{
    // Where the printer cannot make the copies itself, the pages go to it that many times.
    return printer.supportsMultipleCopies() ? 1 : printer.copyCount();
}

// On the worker: the pages go to the printer, or into the PDF file under a temporary name.
ReportPainter::Outcome paintOn(const PreparedReport& report, QPrinter& printer, Progress& progress)
{
    const QPageRanges ranges = printer.pageRanges();
    const int copies = copiesToPaint(printer);
    const auto goOn = [&progress](int painted) {
        progress.painted = painted;
        return !progress.cancelled;
    };
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return ReportPainter::paint(report, printer, ranges, copies, goOn);

    QSaveFile file(printer.outputFileName());
    if (!file.open(QIODevice::WriteOnly))
        return ReportPainter::Outcome::Failed;
    QPdfWriter writer(&file);
    writer.setPdfVersion(printer.pdfVersion());
    writer.setResolution(printer.resolution());
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    writer.setPageLayout(printer.pageLayout());
    const ReportPainter::Outcome outcome =
        ReportPainter::paint(report, writer, ranges, copies, goOn);
    if (outcome == ReportPainter::Outcome::Painted && !file.commit())
        return ReportPainter::Outcome::Failed;
    return outcome; // not committed, the temporary file goes with file
}

} // namespace

void print(QWidget* owner, const PreparedReport& report, std::shared_ptr<QPrinter> printer)
{
    auto progress = std::make_shared<Progress>();
    const int pages =
        ReportPainter::pagesToPaint(report, printer->pageRanges(), copiesToPaint(*printer));
    QPointer<ProgressWindow> window;
    if (pages > QuietPages) {
        window = new ProgressWindow(
            owner ? owner->window() : nullptr, ProgressWindow::printing(), pages,
            [progress] { return qint64(progress->painted.load()); },
            [progress] { progress->cancelled = true; });
        window->show();
    }
    QObject* context = window ? static_cast<QObject*>(window) : QCoreApplication::instance();
    Async::run(
        context,
        [report, printer = std::move(printer), progress]() mutable {
            const ReportPainter::Outcome outcome = paintOn(report, *printer, *progress);
            printer.reset();
            return outcome;
        },
        [window](ReportPainter::Outcome outcome) {
            if (window)
                window->finish(outcome == ReportPainter::Outcome::Painted);
        });
}

} // namespace ReportJob
