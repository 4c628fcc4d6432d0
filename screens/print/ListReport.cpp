#include "screens/print/ListReport.h"

#include "core/base/Clock.h"
#include "core/text/Windows1252.h"
#include "widgets/Colours.h"
#include "widgets/WindowSetup.h"
#include "widgets/report/ReportOutput.h"

#include <algorithm>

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

// The bytes 0x80 to 0x9F are the only ones whose character in the code page is not the
// Latin-1 character of the same value.
bool isLatin1(QByteArrayView bytes)
{
    return std::none_of(bytes.begin(), bytes.end(),
                        [](char b) { return (static_cast<unsigned char>(b) & 0xE0) == 0x80; });
}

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
    ReportObject* txtRiepilogo = frxReport.object(u"txtRiepilogo");
    txtRiepilogo->clearLines();
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const QByteArrayView bytes = lines.bytes(row);
        if (isLatin1(bytes))
            txtRiepilogo->lines.appendLatin1(bytes);
        else
            txtRiepilogo->addLine(Windows1252::decode(bytes));
    }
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
