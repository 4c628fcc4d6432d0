#include "widgets/report/ReportOutput.h"

#include "widgets/report/ReportPainter.h"
#include "widgets/report/ReportPreview.h"

#include <QPrintDialog>
#include <QPrinter>

namespace ReportOutput {

namespace {

Handler& handler()
{
    static Handler installed;
    return installed;
}

} // namespace

void print(QWidget* owner, const PreparedReport& report)
{
    if (handler()) {
        handler()(Request::Print, owner, report);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.name);
    if (!printer.setPageLayout(report.pageLayout)) {
        printer.setPageSize(report.pageLayout.pageSize());
        printer.setPageOrientation(report.pageLayout.orientation());
    }
    QPrintDialog dialog(&printer, owner);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, report.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Where the printer cannot make the copies itself, the pages go to it that many times.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    ReportPainter::paint(report, printer, printer.pageRanges(), copies);
}

void preview(QWidget* owner, const PreparedReport& report)
{
    if (handler()) {
        handler()(Request::Preview, owner, report);
        return;
    }
    ReportPreview window(report, owner);
    window.exec();
}

void setHandlerForTesting(Handler installed)
{
    handler() = std::move(installed);
}

} // namespace ReportOutput
