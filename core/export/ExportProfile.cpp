#include "core/export/ExportProfile.h"

#include "core/export/ExportColumns.h"

namespace {

constexpr quint32 bit(int column)
{
    return 1u << column;
}

ExportProfile make(ExportScreen screen)
{
    using namespace ExportColumns;
    const quint32 typed = bit(Dettagli) | bit(Contatto);
    switch (screen) {
    case ExportScreen::Archive:
        return {screen,
                QStringLiteral("frmExpScadenzario"),
                QStringLiteral(" Esportazione archivio appuntamenti"),
                QStringLiteral("export/banner_archivio"),
                QStringLiteral("Riepilogo_Appuntamenti.xls"),
                QStringLiteral("Riepilogo Appuntamenti"),
                Selection::All,
                false,
                130,
                typed | bit(Tel),
                HelpTopic::ArchiveExport};
    case ExportScreen::Imminent:
        return {screen,
                QStringLiteral("frmExpImminenti"),
                QStringLiteral(" Appuntamenti imminenti"),
                QStringLiteral("export/banner_imminenti"),
                QStringLiteral("Appuntamenti_Imminenti.xls"),
                QStringLiteral("Appuntamenti imminenti"),
                Selection::Imminent,
                true,
                140,
                typed | bit(Cel) | bit(Codice),
                HelpTopic::Grids};
    case ExportScreen::Day:
        return {screen,
                QStringLiteral("frmExpGiornaliere"),
                QStringLiteral(" Appuntamenti del giorno"),
                QStringLiteral("export/banner_giorno"),
                QStringLiteral("Appuntamenti_Giornalieri.xls"),
                QStringLiteral("Appuntamenti del giorno"),
                Selection::Day,
                true,
                140,
                typed | bit(Tel) | bit(Codice),
                HelpTopic::Grids};
    case ExportScreen::Month:
        break;
    }
    return {ExportScreen::Month,
            QStringLiteral("frmExpMensili"),
            QStringLiteral(" Appuntamenti del mese"),
            QStringLiteral("export/banner_mese"),
            QStringLiteral("Appuntamenti_Mensili.xls"),
            QStringLiteral("Appuntamenti del mese"),
            Selection::Month,
            true,
            140,
            typed | bit(Tel) | bit(Codice),
            HelpTopic::Grids};
}

} // namespace

const ExportProfile& ExportProfile::of(ExportScreen screen)
{
    static const ExportProfile profiles[] = {make(ExportScreen::Archive),
                                             make(ExportScreen::Imminent), make(ExportScreen::Day),
                                             make(ExportScreen::Month)};
    return profiles[int(screen)];
}
