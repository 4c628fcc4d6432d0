#include "screens/print/ListReport.h"

#include "core/base/Clock.h"
#include "widgets/Colours.h"
#include "widgets/WindowSetup.h"
#include "widgets/report/ReportOutput.h"

#include <memory>

namespace ListReport {

namespace {

ReportObject bar(const QString& name, const QRectF& geometry, const QFont& font,
                 const QString& text)
{
    ReportObject object;
    object.name = name;
    object.geometry = geometry;
    object.font = font;
    object.colour = Qt::white;
    object.fill = Colours::SlateGrey;
    object.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    object.setText(text);
    return object;
}

void sizeTheBody(ReportTemplate& frxReport)
{
    ReportObject* txtRiepilogo = frxReport.object(u"txtRiepilogo");
    ReportBand* masterData = frxReport.band(u"MasterData");
    txtRiepilogo->setHeight(double(txtRiepilogo->lineCount()) * linePitch);
    masterData->setHeight(txtRiepilogo->geometry.height() + bandAllowance);
}

// A list box's lines as the report reads them: where the list keeps them, made text one by one
// as they are printed.
class ListBoxLines final : public ReportLines::Source
{
public:
    explicit ListBoxLines(CardLineStore lines)
        : m_lines(std::move(lines))
    {
    }

    qsizetype size() const override { return m_lines.size(); }
    QString at(qsizetype line) const override { return m_lines.text(line); }

private:
    CardLineStore m_lines;
};

} // namespace

ReportTemplate makeTemplate()
{
    using ReportUnits::fromMm;
    using ReportUnits::rectFromMm;

    ReportTemplate report(QStringLiteral("Riepilogo dati"));
    ReportPage& page = report.page();
    page.name = QStringLiteral("Page");
    page.orientation = QPageLayout::Landscape;
    page.marginMm = 10;

    ReportBand title{QStringLiteral("ReportTitle"), fromMm(8.0), false, {}};
    title.objects.push_back(bar(QStringLiteral("txtTitolo"), rectFromMm(2.0, 1.0, 273.0, 5.0),
                                Fonts::verdana(9, true), QStringLiteral("Riepilogo")));

    ReportBand body{QStringLiteral("MasterData"), fromMm(28.0), true, {}};
    ReportObject lines;
    lines.name = QStringLiteral("txtRiepilogo");
    lines.geometry = rectFromMm(3.0, 0, 273.0, 27.0);
    lines.font = Fonts::courierNew(8);
    lines.linePitch = linePitch;
    lines.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    body.objects.push_back(lines);

    ReportBand footer{QStringLiteral("Footer"), fromMm(8.0), false, {}};
    ReportObject date =
        bar(QStringLiteral("txtPagina"), rectFromMm(3.0, 2.0, 272.0, 5.0), Fonts::verdana(8, true),
            QStringLiteral("Stampa eseguita in data [DATE]"));
    date.expandsDate = true;
    footer.objects.push_back(date);

    page.bands = {title, body, footer};
    return report;
}

void fill(ReportTemplate& frxReport, const QString& title, const QStringList& lines)
{
    frxReport.object(u"txtTitolo")->setText(title);
    ReportObject* txtRiepilogo = frxReport.object(u"txtRiepilogo");
    txtRiepilogo->clearLines();
    for (const QString& line : lines)
        txtRiepilogo->addLine(line);
    sizeTheBody(frxReport);
}

void fill(ReportTemplate& frxReport, const QString& title, const CardLineStore& lines)
{
    frxReport.object(u"txtTitolo")->setText(title);
    // The lines as they stand, whatever the list box shows by the time they are printed.
    frxReport.object(u"txtRiepilogo")->lines =
        ReportLines(std::make_shared<ListBoxLines>(lines.snapshot()));
    sizeTheBody(frxReport);
}

PreparedReport prepare(const QString& title, const QStringList& lines, QDate today)
{
    ReportTemplate frxReport = makeTemplate();
    fill(frxReport, title, lines);
    return prepareReport(frxReport, today);
}

PreparedReport prepare(const QString& title, const CardLineStore& lines, QDate today)
{
    ReportTemplate frxReport = makeTemplate();
    fill(frxReport, title, lines);
    return prepareReport(frxReport, today);
}

} // namespace ListReport

void printListReport(QWidget* owner, const QString& title, const CardLineStore& lines)
{
    ReportOutput::print(owner, ListReport::prepare(title, lines, Clock::today()));
}
