#pragma once

#include "widgets/report/ReportTemplate.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPageLayout>

#include <optional>
#include <vector>

// What goes where on which page: the prepared report, ready to paint on any device. Positions
// are in report units from the top-left corner of the printable area of each page.
struct PlacedItem
{
    ReportObject::Kind kind = ReportObject::Kind::Text;
    QString name; // of the object it comes from; an object of several lines gives one item a line
    QRectF rect;
    QString text; // one line, already cut to what fits in rect
    QFont font;
    QColor colour;
    Qt::Alignment alignment;
    QColor fill;
    QColor outline;
};

// Cuts a line of text to what fits in a width, measured at a printer's resolution, where glyph
// widths hardly depend on hinting. Usable on any thread.
class TextFitter final
{
public:
    explicit TextFitter(const QFont& font);
    QString cut(const QString& text, double width) const;

private:
    QFontMetricsF m_metrics;
};

// The lines of a text object of several lines that fall on one page, kept as the object's lines
// and where they go rather than an item a line: line i (counted in the whole object) lies at
// objectTop + i * pitch + shift, and is cut to fit when it is painted or asked for.
struct PlacedLines
{
    PlacedItem look; // the object's name, font, colours and alignment; no rect and no text
    ReportLines lines;
    qsizetype first = 0;
    qsizetype count = 0;
    double left = 0;
    double width = 0;
    double objectTop = 0;
    double pitch = 0;
    double shift = 0;
    // How many of the page's items are painted before these lines.
    std::size_t itemsBefore = 0;

    QRectF rectOf(qsizetype line) const
    {
        return QRectF(left, objectTop + double(line) * pitch + shift, width, pitch);
    }
    PlacedItem item(qsizetype line, const TextFitter& fitter) const;
};

struct PreparedPage
{
    std::vector<PlacedItem> items;
    std::vector<PlacedLines> lineRuns;

    // The items of one object in the order they are printed, a line of a run an item of its own.
    std::vector<PlacedItem> itemsOf(QStringView name) const;
    std::optional<PlacedItem> first(QStringView name) const;
};

struct PreparedReport
{
    QString name;
    QPageLayout pageLayout;
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
};

// Lays the template out on as many pages as it needs, in one pass over the places where its
// bands may break; "[DATE]" in the template's own texts becomes date as dd/mm/yyyy. Nothing
// else in a text is looked at.
PreparedReport prepareReport(const ReportTemplate& report, QDate date);
