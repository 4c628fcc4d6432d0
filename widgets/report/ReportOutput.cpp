#include "widgets/report/ReportOutput.h"

#include "widgets/report/ReportJob.h"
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
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(report.name);
    if (!printer->setPageLayout(report.pageLayout)) {
        printer->setPageSize(report.pageLayout.pageSize());
        printer->setPageOrientation(report.pageLayout.orientation());
    }
    QPrintDialog dialog(printer.get(), owner);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, report.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ReportJob::print(owner, report, std::move(printer));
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
