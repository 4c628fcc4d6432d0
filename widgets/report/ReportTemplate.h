#pragma once

#include "widgets/report/ReportLines.h"

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <vector>

// A printed report as the screens describe it: one A4 page with its margins, bands that follow
// one another down the page, and named objects on the bands or on the page itself. Every size
// is in report units of 1/96 inch.
namespace ReportUnits {

constexpr double perMm = 96.0 / 25.4;
constexpr double fromMm(double mm)
{
    return mm * perMm;
}
constexpr double toMm(double units)
{
    return units / perMm;
}
inline QRectF rectFromMm(double left, double top, double width, double height)
{
    return QRectF(fromMm(left), fromMm(top), fromMm(width), fromMm(height));
}

} // namespace ReportUnits

struct ReportObject
{
    enum class Kind { Text, Rectangle, Line };

    Kind kind = Kind::Text;
    QString name;
    // From the top-left corner of its band, or of the printable area for an object on the page.
    // A line runs from the top-left to the bottom-right corner (width 0: vertical).
    QRectF geometry;

    // Text objects: each line is printed on one line of its own, literally, cut at the right edge.
    ReportLines lines;
    // 0: the text sits on a single line in the object. Otherwise one line every linePitch units
    // from the object's top, and a splitting band may break the object between two lines.
    double linePitch = 0;
    QFont font;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // "[DATE]" in the template's own text becomes the date on which the report is prepared.
    bool expandsDate = false;

    QColor fill;    // none when invalid
    QColor outline; // none when invalid

    void setText(const QString& text)
    {
        lines.clear();
        lines.append(text);
    }
    QString text() const { return lines.joined(u'\n'); }
    void clearLines() { lines.clear(); }
    void addLine(const QString& line) { lines.append(line); }
    qsizetype lineCount() const { return lines.size(); }
    void setHeight(double units) { geometry.setHeight(units); }
};

struct ReportBand
{
    QString name;
    double height = 0;
    // A band taller than what is left of the page continues on the next page, broken between
    // two lines of its text objects; any other band that does not fit starts a new page.
    bool canSplit = false;
    std::vector<ReportObject> objects;

    void setHeight(double units) { height = units; }
};

struct ReportPage
{
    QString name;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginMm = 10;
    std::vector<ReportBand> bands;     // printed in this order, each once
    std::vector<ReportObject> objects; // directly on the first page

    QPageLayout pageLayout() const;
    // The area inside the margins, in report units.
    QSizeF printableSize() const;
};

class ReportTemplate final
{
public:
    explicit ReportTemplate(const QString& name)
        : m_name(name)
    {
    }

    QString name() const { return m_name; }
    ReportPage& page() { return m_page; }
    const ReportPage& page() const { return m_page; }

    // By name, on the page or on any band; nullptr when the template has no such object.
    ReportObject* object(QStringView name);
    const ReportObject* object(QStringView name) const;
    ReportBand* band(QStringView name);

private:
    QString m_name;
    ReportPage m_page;
};
