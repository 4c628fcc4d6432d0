#pragma once

#include "widgets/report/ReportTemplate.h"

#include <QDate>
#include <QPageLayout>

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

struct PreparedPage
{
    std::vector<PlacedItem> items;

    // The items of one object in the order they are printed.
    std::vector<const PlacedItem*> itemsOf(QStringView name) const;
    const PlacedItem* first(QStringView name) const;
};

struct PreparedReport
{
    QString name;
    QPageLayout pageLayout;
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
};

// Lays the template out on as many pages as it needs; "[DATE]" in the template's own texts
// becomes date as dd/mm/yyyy. Nothing else in a text is looked at.
PreparedReport prepareReport(const ReportTemplate& report, QDate date);
