#include "widgets/report/ReportLayout.h"

#include "core/text/TextFormats.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// Sizes are compared with a little slack, so that a band that fits exactly is not pushed on.
constexpr double slack = 1e-6;

// Text is measured at a printer's resolution, where glyph widths hardly depend on hinting.
constexpr int measuringDpi = 1200;

const QPaintDevice& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMetre = int(std::lround(measuringDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

QString cutToWidth(const QString& text, const QFontMetricsF& metrics, double width)
{
    const double limit = width * measuringDpi / 96.0;
    // A short line of Latin-1 characters, all in the font itself, fits without being measured.
    if (double(text.size()) * metrics.maxWidth() <= limit &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; }))
        return text;
    if (metrics.horizontalAdvance(text) <= limit)
        return text;
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= limit)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits > 0 && text[fits - 1].isHighSurrogate())
        --fits;
    return text.left(fits);
}

class PageBuilder
{
public:
    PageBuilder(PreparedReport& report, const ReportPage& page, QDate date)
        : m_report(report)
        , m_pageHeight(page.printableSize().height())
        , m_date(TextFormats::dateText(date))
    {
        m_report.pages.emplace_back();
    }

    double free() const { return m_pageHeight - m_y; }
    bool pageIsEmpty() const { return m_y <= slack; }

    void newPage()
    {
        m_report.pages.emplace_back();
        m_y = 0;
    }

    void advance(double height) { m_y += height; }

    // Places the part of object that lies between the offsets from and to of its band; offset
    // from falls at the current position on the page.
    void place(const ReportObject& object, double from, double to)
    {
        const double shift = m_y - from;
        const QRectF area = object.geometry;
        if (object.kind != ReportObject::Kind::Text || object.linePitch <= 0) {
            if (area.top() + slack < from || area.top() >= to - slack)
                return;
            PlacedItem item = itemFor(object, area.translated(0, shift));
            if (object.kind == ReportObject::Kind::Text) {
                QString text = object.lines.join(u' ');
                if (object.expandsDate)
                    text.replace(QStringLiteral("[DATE]"), m_date);
                item.text =
                    cutToWidth(text, QFontMetricsF(object.font, &measuringDevice()), area.width());
            }
            page().items.push_back(std::move(item));
            return;
        }
        const QFontMetricsF metrics(object.font, &measuringDevice());
        for (qsizetype i = 0; i < object.lines.size(); ++i) {
            const double top = area.top() + double(i) * object.linePitch;
            if (top + slack < from || top + object.linePitch > to + slack)
                continue;
            PlacedItem item =
                itemFor(object, QRectF(area.left(), top + shift, area.width(), object.linePitch));
            item.text = cutToWidth(object.lines[i], metrics, area.width());
            page().items.push_back(std::move(item));
        }
    }

private:
    PreparedPage& page() { return m_report.pages.back(); }

    static PlacedItem itemFor(const ReportObject& object, const QRectF& rect)
    {
        PlacedItem item;
        item.kind = object.kind;
        item.name = object.name;
        item.rect = rect;
        item.font = object.font;
        item.colour = object.colour;
        item.alignment = object.alignment;
        item.fill = object.fill;
        item.outline = object.outline;
        return item;
    }

    PreparedReport& m_report;
    double m_pageHeight;
    double m_y = 0;
    QString m_date;
};

// Where a splitting band may be broken: between two lines of its text objects, and its end.
std::vector<double> breakPoints(const ReportBand& band)
{
    std::vector<double> points{band.height};
    for (const ReportObject& object : band.objects) {
        if (object.kind != ReportObject::Kind::Text || object.linePitch <= 0)
            continue;
        for (qsizetype i = 1; i <= object.lines.size(); ++i) {
            const double point = object.geometry.top() + double(i) * object.linePitch;
            if (point < band.height - slack)
                points.push_back(point);
        }
    }
    std::sort(points.begin(), points.end());
    return points;
}

void placeBand(PageBuilder& pages, const ReportBand& band)
{
    const auto placeAll = [&](double from, double to) {
        for (const ReportObject& object : band.objects)
            pages.place(object, from, to);
    };
    if (band.height <= pages.free() + slack || !band.canSplit) {
        if (band.height > pages.free() + slack && !pages.pageIsEmpty())
            pages.newPage();
        placeAll(0, band.height);
        pages.advance(band.height);
        return;
    }
    const std::vector<double> points = breakPoints(band);
    double from = 0;
    auto next = points.begin();
    while (from < band.height - slack) {
        // The furthest break that still fits on this page.
        auto end = next;
        while (end != points.end() && *end - from <= pages.free() + slack)
            ++end;
        if (end == next) {
            if (!pages.pageIsEmpty()) {
                pages.newPage();
                continue;
            }
            ++end; // taller than a whole page between two breaks: print what fits
        }
        const double to = *(end - 1);
        placeAll(from, to);
        pages.advance(to - from);
        from = to;
        next = end;
        if (from < band.height - slack)
            pages.newPage();
    }
}

} // namespace

std::vector<const PlacedItem*> PreparedPage::itemsOf(QStringView name) const
{
    std::vector<const PlacedItem*> found;
    for (const PlacedItem& item : items)
        if (item.name == name)
            found.push_back(&item);
    return found;
}

const PlacedItem* PreparedPage::first(QStringView name) const
{
    for (const PlacedItem& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

PreparedReport prepareReport(const ReportTemplate& report, QDate date)
{
    PreparedReport prepared;
    prepared.name = report.name();
    prepared.pageLayout = report.page().pageLayout();
    PageBuilder pages(prepared, report.page(), date);
    for (const ReportObject& object : report.page().objects)
        pages.place(object, 0, report.page().printableSize().height());
    for (const ReportBand& band : report.page().bands)
        placeBand(pages, band);
    return prepared;
}
