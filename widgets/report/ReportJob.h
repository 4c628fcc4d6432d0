#pragma once

#include "widgets/report/ReportLayout.h"

#include <memory>

class QPrinter;
class QWidget;

// Prints a prepared report on a printer as the print dialog left it, off the GUI thread: the
// window goes on drawing and answering while the pages are painted.
namespace ReportJob {

// Up to so many pages the painting takes a moment and shows nothing; beyond, a progress window
// over owner follows it and offers "Annulla".
constexpr int QuietPages = 8;

// Returns at once. Printing to a PDF file, the file takes its name only once its last page is
// written: cancelled or failed, nothing of it is left, and a file of that name before stays as
// it was. A printer's job cancelled is aborted.
void print(QWidget* owner, const PreparedReport& report, std::shared_ptr<QPrinter> printer);

} // namespace ReportJob
