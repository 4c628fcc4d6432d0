#include "screens/export/ExportLook.h"

#include "core/export/ExportColumns.h"

namespace {

// On screen, column by column; "Data appuntamento" is narrower on the whole-archive grid.
QList<int> widths(const ExportProfile& profile, int dataWidth)
{
    static constexpr int Widths[ExportColumns::Count] = {60,  140, 100, 250, 300, 300, 250, 150,
                                                         150, 200, 250, 180, 150, 300, 150};
    QList<int> shown(Widths, Widths + profile.gridColumns());
    shown[ExportColumns::Data] = dataWidth;
    return shown;
}

ExportLook make(ExportScreen screen)
{
    const ExportProfile& profile = ExportProfile::of(screen);
    switch (screen) {
    case ExportScreen::Archive:
        return {QStringLiteral("frmExpScadenzario"),
                QStringLiteral(" Esportazione archivio appuntamenti"),
                QStringLiteral("export/banner_archivio"), widths(profile, 130)};
    case ExportScreen::Imminent:
        return {QStringLiteral("frmExpImminenti"), QStringLiteral(" Appuntamenti imminenti"),
                QStringLiteral("export/banner_imminenti"), widths(profile, 140)};
    case ExportScreen::Day:
        return {QStringLiteral("frmExpGiornaliere"), QStringLiteral(" Appuntamenti del giorno"),
                QStringLiteral("export/banner_giorno"), widths(profile, 140)};
    case ExportScreen::Month:
        break;
    }
    return {QStringLiteral("frmExpMensili"), QStringLiteral(" Appuntamenti del mese"),
            QStringLiteral("export/banner_mese"), widths(profile, 140)};
}

} // namespace

const ExportLook& ExportLook::of(ExportScreen screen)
{
    static const ExportLook looks[] = {make(ExportScreen::Archive), make(ExportScreen::Imminent),
                                       make(ExportScreen::Day), make(ExportScreen::Month)};
    return looks[int(screen)];
}
