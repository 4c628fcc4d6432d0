#include "widgets/report/ReportPainter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace ReportPainter {

namespace {

// The outline of frames and the divider: a thin black line of 0.2 mm.
constexpr double outlineUnits = ReportUnits::fromMm(0.2);

void paintItem(QPainter& painter, const PlacedItem& item, double scaleX, double scaleY)
{
    const QRectF rect(item.rect.left() * scaleX, item.rect.top() * scaleY,
                      item.rect.width() * scaleX, item.rect.height() * scaleY);
    const QPen outline(item.outline.isValid() ? item.outline : QColor(Qt::black),
                       outlineUnits * scaleX, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    switch (item.kind) {
    case ReportObject::Kind::Line:
        painter.setPen(outline);
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        return;
    case ReportObject::Kind::Rectangle:
    case ReportObject::Kind::Text:
        if (item.fill.isValid())
            painter.fillRect(rect, item.fill);
        if (item.outline.isValid()) {
            painter.setPen(outline);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
        }
        if (item.kind == ReportObject::Kind::Text && !item.text.isEmpty()) {
            painter.setFont(item.font);
            painter.setPen(item.colour);
            // Clipped to the object, whatever the device's glyph widths.
            painter.drawText(rect, int(item.alignment) | Qt::TextSingleLine, item.text);
        }
        return;
    }
}

} // namespace

bool paint(const PreparedReport& report, QPagedPaintDevice& device, const QPageRanges& ranges,
           int copies)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double scaleX = device.logicalDpiX() / 96.0;
    const double scaleY = device.logicalDpiY() / 96.0;
    bool first = true;
    for (int copy = 0; copy < std::max(copies, 1); ++copy) {
        for (int page = 1; page <= report.pageCount(); ++page) {
            if (!ranges.isEmpty() && !ranges.contains(page))
                continue;
            if (!first && !device.newPage()) {
                painter.end();
                return false;
            }
            first = false;
            for (const PlacedItem& item : report.pages[std::size_t(page - 1)].items)
                paintItem(painter, item, scaleX, scaleY);
        }
    }
    return painter.end();
}

bool renderToPdf(const PreparedReport& report, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Orbelia"));
    writer.setPageLayout(report.pageLayout);
    return paint(report, writer);
}

} // namespace ReportPainter
