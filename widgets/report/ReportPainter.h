#pragma once

#include "widgets/report/ReportLayout.h"

#include <QPageRanges>
#include <QString>

class QPagedPaintDevice;

// Paints a prepared report page by page on a printer, a preview or a PDF file.
namespace ReportPainter {

// The device's page layout is left as it is; pages outside ranges are skipped (empty: all),
// and the pages are painted copies times over, one whole copy after the other. False when the
// device cannot be painted on.
bool paint(const PreparedReport& report, QPagedPaintDevice& device,
           const QPageRanges& ranges = QPageRanges(), int copies = 1);

// The report as a PDF file with its own page layout.
bool renderToPdf(const PreparedReport& report, const QString& path);

} // namespace ReportPainter
