#include "widgets/report/ReportPainter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace ReportPainter {

namespace {

// The outline of frames and the divider: a thin black line of 0.2 mm.
constexpr double outlineUnits = ReportUnits::fromMm(0.2);

class PagePainter
{
public:
    PagePainter(QPainter& painter, const QPagedPaintDevice& device)
        : m_painter(painter)
        , m_scaleX(device.logicalDpiX() / 96.0)
        , m_scaleY(device.logicalDpiY() / 96.0)
    {
    }

    void paint(const PreparedPage& page)
    {
        std::size_t next = 0;
        for (const PlacedLines& run : page.lineRuns) {
            for (; next < run.itemsBefore; ++next)
                paintItem(page.items[next]);
            paintLines(run);
        }
        for (; next < page.items.size(); ++next)
            paintItem(page.items[next]);
    }

private:
    QRectF scaled(const QRectF& rect) const
    {
        return QRectF(rect.left() * m_scaleX, rect.top() * m_scaleY, rect.width() * m_scaleX,
                      rect.height() * m_scaleY);
    }

    QPen outlinePen(const QColor& colour) const
    {
        return QPen(colour.isValid() ? colour : QColor(Qt::black), outlineUnits * m_scaleX,
                    Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    }

    void paintFrame(const PlacedItem& item, const QRectF& rect)
    {
        if (item.fill.isValid())
            m_painter.fillRect(rect, item.fill);
        if (item.outline.isValid()) {
            m_painter.setPen(outlinePen(item.outline));
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawRect(rect);
        }
    }

    void paintText(const PlacedItem& item, const QRectF& rect, const QString& text)
    {
        if (text.isEmpty())
            return;
        m_painter.setFont(item.font);
        m_painter.setPen(item.colour);
        // Clipped to the object, whatever the device's glyph widths.
        m_painter.drawText(rect, int(item.alignment) | Qt::TextSingleLine, text);
    }

    void paintItem(const PlacedItem& item)
    {
        const QRectF rect = scaled(item.rect);
        switch (item.kind) {
        case ReportObject::Kind::Line:
            m_painter.setPen(outlinePen(item.outline));
            m_painter.drawLine(rect.topLeft(), rect.bottomRight());
            return;
        case ReportObject::Kind::Rectangle:
        case ReportObject::Kind::Text:
            paintFrame(item, rect);
            if (item.kind == ReportObject::Kind::Text)
                paintText(item, rect, item.text);
            return;
        }
    }

    // Each line as an item of its own would be, without making one.
    void paintLines(const PlacedLines& run)
    {
        const TextFitter fitter(run.look.font);
        for (qsizetype line = run.first; line < run.first + run.count; ++line) {
            const QRectF rect = scaled(run.rectOf(line));
            paintFrame(run.look, rect);
            paintText(run.look, rect, fitter.cut(run.lines.at(line), run.width));
        }
    }

    QPainter& m_painter;
    double m_scaleX;
    double m_scaleY;
};

} // namespace

int pagesToPaint(const PreparedReport& report, const QPageRanges& ranges, int copies)
{
    int pages = report.pageCount();
    if (!ranges.isEmpty()) {
        pages = 0;
        for (int page = 1; page <= report.pageCount(); ++page)
            pages += ranges.contains(page);
    }
    return pages * std::max(copies, 1);
}

Outcome paint(const PreparedReport& report, QPagedPaintDevice& device, const QPageRanges& ranges,
              int copies, const GoOn& goOn)
{
    QPainter painter;
    if (!painter.begin(&device))
        return Outcome::Failed;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PagePainter pages(painter, device);
    int painted = 0;
    for (int copy = 0; copy < std::max(copies, 1); ++copy) {
        for (int page = 1; page <= report.pageCount(); ++page) {
            if (!ranges.isEmpty() && !ranges.contains(page))
                continue;
            if (painted > 0 && !device.newPage()) {
                painter.end();
                return Outcome::Failed;
            }
            pages.paint(report.pages[std::size_t(page - 1)]);
            ++painted;
            if (goOn && !goOn(painted)) {
                // What the printer was sent so far is withdrawn where it can be.
                if (auto* printer = dynamic_cast<QPrinter*>(&device))
                    printer->abort();
                painter.end();
                return Outcome::Stopped;
            }
        }
    }
    return painter.end() ? Outcome::Painted : Outcome::Failed;
}

bool renderToPdf(const PreparedReport& report, const QString& path)
{
    // Under a name of its own until it is whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Orbelia"));
    writer.setPageLayout(report.pageLayout);
    return paint(report, writer) == Outcome::Painted && file.commit();
}

} // namespace ReportPainter
