#include "widgets/report/ReportTemplate.h"

#include <QPageSize>

QPageLayout ReportPage::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation,
                       QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

QSizeF ReportPage::printableSize() const
{
    const QSizeF paper = pageLayout().fullRect(QPageLayout::Millimeter).size();
    return QSizeF(ReportUnits::fromMm(paper.width() - 2 * marginMm),
                  ReportUnits::fromMm(paper.height() - 2 * marginMm));
}

const ReportObject* ReportTemplate::object(QStringView name) const
{
    for (const ReportObject& object : m_page.objects)
        if (object.name == name)
            return &object;
    for (const ReportBand& band : m_page.bands)
        for (const ReportObject& object : band.objects)
            if (object.name == name)
                return &object;
    return nullptr;
}

ReportObject* ReportTemplate::object(QStringView name)
{
    return const_cast<ReportObject*>(std::as_const(*this).object(name));
}

ReportBand* ReportTemplate::band(QStringView name)
{
    for (ReportBand& band : m_page.bands)
        if (band.name == name)
            return &band;
    return nullptr;
}
