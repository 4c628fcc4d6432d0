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

bool isMultiLine(const ReportObject& object)
{
    return object.kind == ReportObject::Kind::Text && object.linePitch > 0;
}

PlacedItem itemFor(const ReportObject& object, const QRectF& rect)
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

// The top of line i of an object of several lines, computed the one way the whole layout uses.
double lineTop(const ReportObject& object, qsizetype i)
{
    return object.geometry.top() + double(i) * object.linePitch;
}

// The lines of an object of several lines that lie between the offsets from and to of its band,
// found from the positions rather than by looking at every line: the first and one past the last.
std::pair<qsizetype, qsizetype> linesBetween(const ReportObject& object, double from, double to)
{
    const qsizetype count = object.lines.size();
    const double pitch = object.linePitch;
    // The same tests as a walk over every line would make; both hold from some line on, or up to
    // some line, so the estimate from the positions is corrected by a step or two at most.
    const auto startsInside = [&](qsizetype i) {
        return !(lineTop(object, i) + slack < from);
    };
    const auto endsInside = [&](qsizetype i) {
        return !(lineTop(object, i) + pitch > to + slack);
    };
    const auto clamped = [](double i, qsizetype low, qsizetype high) {
        return qsizetype(std::clamp(i, double(low), double(high)));
    };
    qsizetype first = clamped(std::ceil((from - slack - object.geometry.top()) / pitch), 0, count);
    while (first > 0 && startsInside(first - 1))
        --first;
    while (first < count && !startsInside(first))
        ++first;
    qsizetype last =
        clamped(std::floor((to + slack - object.geometry.top()) / pitch) - 1, -1, count - 1);
    while (last + 1 < count && endsInside(last + 1))
        ++last;
    while (last >= 0 && !endsInside(last))
        --last;
    return {first, std::max(first, last + 1)};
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
        if (!isMultiLine(object)) {
            if (area.top() + slack < from || area.top() >= to - slack)
                return;
            PlacedItem item = itemFor(object, area.translated(0, shift));
            if (object.kind == ReportObject::Kind::Text) {
                QString text = object.lines.joined(u' ');
                if (object.expandsDate)
                    text.replace(QStringLiteral("[DATE]"), m_date);
                item.text = TextFitter(object.font).cut(text, area.width());
            }
            page().items.push_back(std::move(item));
            return;
        }
        const auto [first, end] = linesBetween(object, from, to);
        if (first == end)
            return;
        PlacedLines run;
        run.look = itemFor(object, QRectF());
        run.lines = object.lines;
        run.first = first;
        run.count = end - first;
        run.left = area.left();
        run.width = area.width();
        run.objectTop = area.top();
        run.pitch = object.linePitch;
        run.shift = shift;
        run.itemsBefore = page().items.size();
        page().lineRuns.push_back(std::move(run));
    }

private:
    PreparedPage& page() { return m_report.pages.back(); }

    PreparedReport& m_report;
    double m_pageHeight;
    double m_y = 0;
    QString m_date;
};

// Where a splitting band may be broken, in increasing order: between two lines of its text
// objects, and its end. Each object's breaks are computed as they are reached, so that going
// through them is one pass over the lines and nothing is kept of those passed.
class Breaks
{
public:
    explicit Breaks(const ReportBand& band)
        : m_end(band.height)
    {
        for (const ReportObject& object : band.objects)
            if (isMultiLine(object))
                m_objects.push_back({&object, 1});
        for (Cursor& cursor : m_objects)
            skipPastTheEnd(cursor);
    }

    bool atEnd() const { return m_endTaken; }

    double peek() const
    {
        const std::size_t next = nearest();
        return next < m_objects.size() ? value(m_objects[next]) : m_end;
    }

    void pop()
    {
        const std::size_t next = nearest();
        if (next == m_objects.size()) {
            m_endTaken = true;
            return;
        }
        ++m_objects[next].line;
        skipPastTheEnd(m_objects[next]);
    }

private:
    // The break after line number line (from 1) of an object, while it lies inside the band;
    // line 0 once the object has no more.
    struct Cursor
    {
        const ReportObject* object;
        qsizetype line;
    };

    static double value(const Cursor& cursor) { return lineTop(*cursor.object, cursor.line); }

    void skipPastTheEnd(Cursor& cursor) const
    {
        if (cursor.line > cursor.object->lines.size() || !(value(cursor) < m_end - slack))
            cursor.line = 0;
    }

    // The object with the nearest break, or m_objects.size() when only the band's end is left.
    std::size_t nearest() const
    {
        std::size_t best = m_objects.size();
        for (std::size_t k = 0; k < m_objects.size(); ++k)
            if (m_objects[k].line > 0 &&
                (best == m_objects.size() || value(m_objects[k]) < value(m_objects[best])))
                best = k;
        return best;
    }

    std::vector<Cursor> m_objects;
    double m_end;
    bool m_endTaken = false;
};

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
    Breaks breaks(band);
    double from = 0;
    while (from < band.height - slack && !breaks.atEnd()) {
        // The furthest break that still fits on this page.
        bool fits = false;
        double to = from;
        while (!breaks.atEnd() && breaks.peek() - from <= pages.free() + slack) {
            to = breaks.peek();
            breaks.pop();
            fits = true;
        }
        if (!fits) {
            if (!pages.pageIsEmpty()) {
                pages.newPage();
                continue;
            }
            // Taller than a whole page between two breaks: print what fits.
            to = breaks.peek();
            breaks.pop();
        }
        placeAll(from, to);
        pages.advance(to - from);
        from = to;
        if (from < band.height - slack)
            pages.newPage();
    }
}

} // namespace

TextFitter::TextFitter(const QFont& font)
    : m_metrics(font, &measuringDevice())
{
}

QString TextFitter::cut(const QString& text, double width) const
{
    return cutToWidth(text, m_metrics, width);
}

PlacedItem PlacedLines::item(qsizetype line, const TextFitter& fitter) const
{
    PlacedItem placed = look;
    placed.rect = rectOf(line);
    placed.text = fitter.cut(lines.at(line), width);
    return placed;
}

std::vector<PlacedItem> PreparedPage::itemsOf(QStringView name) const
{
    std::vector<PlacedItem> found;
    std::size_t next = 0;
    const auto takeItemsUpTo = [&](std::size_t end) {
        for (; next < end; ++next)
            if (items[next].name == name)
                found.push_back(items[next]);
    };
    for (const PlacedLines& run : lineRuns) {
        takeItemsUpTo(run.itemsBefore);
        if (run.look.name != name)
            continue;
        const TextFitter fitter(run.look.font);
        for (qsizetype line = run.first; line < run.first + run.count; ++line)
            found.push_back(run.item(line, fitter));
    }
    takeItemsUpTo(items.size());
    return found;
}

std::optional<PlacedItem> PreparedPage::first(QStringView name) const
{
    std::vector<PlacedItem> found = itemsOf(name);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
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
