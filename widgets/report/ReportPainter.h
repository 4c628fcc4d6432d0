#pragma once

#include "widgets/report/ReportLayout.h"

#include <QPageRanges>
#include <QString>

#include <functional>

class QPagedPaintDevice;

// Paints a prepared report page by page on a printer, a preview or a PDF file. It may run on a
// worker: it touches nothing but the report and the device.
namespace ReportPainter {

enum class Outcome {
    Painted,
    Stopped, // asked to stop: a printer's job is aborted
    Failed,  // the device could not be painted on
};

// Told how many pages are painted so far after each; false stops the painting.
using GoOn = std::function<bool(int painted)>;

// How many pages paint() paints: those in ranges (empty: all), copies times over.
int pagesToPaint(const PreparedReport& report, const QPageRanges& ranges, int copies);

// The device's page layout is left as it is; pages outside ranges are skipped (empty: all),
// and the pages are painted copies times over, one whole copy after the other.
Outcome paint(const PreparedReport& report, QPagedPaintDevice& device,
              const QPageRanges& ranges = QPageRanges(), int copies = 1, const GoOn& goOn = GoOn());

// The report as a PDF file with its own page layout; the file takes its name only once whole.
bool renderToPdf(const PreparedReport& report, const QString& path);

} // namespace ReportPainter
