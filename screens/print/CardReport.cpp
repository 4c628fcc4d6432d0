#include "screens/print/CardReport.h"

#include "core/archive/TScheda.h"
#include "core/card/CardRules.h"
#include "core/text/TextFormats.h"
#include "core/text/Trim.h"
#include "widgets/Colours.h"
#include "widgets/WindowSetup.h"

#include <array>

namespace CardReport {

namespace {

using ReportUnits::rectFromMm;

struct Row
{
    const char16_t* label;
    const char16_t* labelText;
    const char16_t* value;
};

// The rows from top to bottom, and the frames around them in the same order.
constexpr std::array<Row, 13> rows = {{
    {u"Memo1", u"Data appuntamento:", u"txtData"},
    {u"Memo2", u"Ora:", u"txtOra"},
    {u"Memo3", u"Tipologia:", u"txtTipologia"},
    {u"Memo4", u"Causale:", u"txtCausale"},
    {u"Memo5", u"Dettagli:", u"txtDettagli"},
    {u"Memo6", u"Persona / Ditta:", u"txtContatto"},
    {u"Memo7", u"Telefono:", u"txtTel"},
    {u"Memo8", u"Cellulare:", u"txtCel"},
    {u"Memo9", u"E-mail:", u"txtEmail"},
    {u"Memo10", u"Luogo:", u"txtLuogo"},
    {u"Memo11", u"Importo:", u"txtImporto"},
    {u"Memo12", u"Note:", u"txtNote"},
    {u"Memo14", u"Impegno assolto:", u"txtOttemperata"},
}};
constexpr std::array<const char16_t*, 13> frames = {
    u"Shape2",  u"Shape3",  u"Shape4",  u"Shape6",  u"Shape7",  u"Shape8", u"Shape9",
    u"Shape10", u"Shape11", u"Shape12", u"Shape13", u"Shape14", u"Shape5",
};

ReportObject rectangle(const QString& name, const QRectF& geometry, QColor fill)
{
    ReportObject object;
    object.kind = ReportObject::Kind::Rectangle;
    object.name = name;
    object.geometry = geometry;
    object.fill = fill;
    object.outline = Qt::black;
    return object;
}

ReportObject text(const QString& name, const QRectF& geometry, const QFont& font,
                  Qt::Alignment alignment, const QString& content)
{
    ReportObject object;
    object.name = name;
    object.geometry = geometry;
    object.font = font;
    object.alignment = alignment | Qt::AlignVCenter;
    object.setText(content);
    return object;
}

} // namespace

ReportTemplate makeTemplate()
{
    ReportTemplate report(QStringLiteral("Scheda Appuntamento"));
    ReportPage& page = report.page();
    page.name = QStringLiteral("Page1");
    page.orientation = QPageLayout::Portrait;
    page.marginMm = 10;
    std::vector<ReportObject>& objects = page.objects;

    objects.push_back(rectangle(QStringLiteral("Shape1"), rectFromMm(1.0, 1.0, 188.0, 5.8),
                                Colours::LightSteelBlue));
    objects.push_back(text(QStringLiteral("titArcataSup"), rectFromMm(2.0, 2.0, 185.8, 4.2),
                           Fonts::arial(9), Qt::AlignHCenter,
                           QStringLiteral("SCHEDA INFORMATIVA APPUNTAMENTO")));
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const double frameTop = 7.0 + 5.0 * double(n);
        const double textTop = frameTop + (n + 1 == rows.size() ? 0.6 : 0.5);
        objects.push_back(rectangle(QString::fromUtf16(frames[n]),
                                    rectFromMm(1.0, frameTop, 188.0, 4.6), QColor()));
        objects.push_back(text(QString::fromUtf16(rows[n].label),
                               rectFromMm(2.0, textTop, 37.8, 3.5), Fonts::arial(7), Qt::AlignLeft,
                               QString::fromUtf16(rows[n].labelText)));
        objects.push_back(text(QString::fromUtf16(rows[n].value),
                               rectFromMm(44.0, textTop, 144.0, 3.5), Fonts::arial(7),
                               Qt::AlignLeft, QString()));
    }
    ReportObject divider;
    divider.kind = ReportObject::Kind::Line;
    divider.name = QStringLiteral("Line2");
    divider.geometry = rectFromMm(42.0, 7.0, 0, 64.6);
    divider.outline = Qt::black;
    objects.push_back(divider);
    objects.push_back(
        rectangle(QStringLiteral("Shape23"), rectFromMm(1.0, 76.0, 188.0, 5.8), Colours::Gold));
    objects.push_back(text(QStringLiteral("txtCalce"), rectFromMm(2.0, 77.0, 185.8, 4.2),
                           Fonts::arial(8), Qt::AlignHCenter, QStringLiteral("Data e ora stampa")));
    return report;
}

void fill(ReportTemplate& repDocumento, const TScheda& card, const QDateTime& printedAt)
{
    repDocumento.page().orientation = QPageLayout::Portrait;
    const auto set = [&](QStringView name, const QString& value) {
        repDocumento.object(name)->setText(value);
    };
    const auto trimmed = [&](TScheda::Field field) {
        return Trim::text(card[field]);
    };
    set(u"txtOttemperata", CardRules::storedTick(card));
    set(u"txtData", trimmed(TScheda::Data));
    set(u"txtOra", CardRules::composedTime(card[TScheda::OreApp], card[TScheda::MinutiApp]));
    set(u"txtTipologia", trimmed(TScheda::Tipologia));
    set(u"txtCausale", trimmed(TScheda::Causale));
    set(u"txtDettagli", trimmed(TScheda::Dettagli));
    set(u"txtContatto", trimmed(TScheda::Contatto));
    set(u"txtTel", trimmed(TScheda::Tel));
    set(u"txtCel", trimmed(TScheda::Cel));
    set(u"txtEmail", trimmed(TScheda::Email));
    set(u"txtLuogo", trimmed(TScheda::Luogo));
    set(u"txtImporto", trimmed(TScheda::Importo));
    set(u"txtNote", trimmed(TScheda::Note));
    // Date and time from one reading of the clock, so that they never straddle midnight.
    set(u"txtCalce", QStringLiteral("Stampa eseguita in data ") +
                         TextFormats::dateText(printedAt.date()) + QStringLiteral(" alle ore ") +
                         printedAt.time().toString(QStringLiteral("HH:mm:ss")));
}

PreparedReport prepare(const TScheda& card, const QDateTime& printedAt)
{
    ReportTemplate repDocumento = makeTemplate();
    fill(repDocumento, card, printedAt);
    return prepareReport(repDocumento, printedAt.date());
}

} // namespace CardReport
