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
                QStringLiteral("Riepilogo_Appuntamenti.xls"),
                QStringLiteral("Riepilogo Appuntamenti"),
                Selection::All,
                false,
                typed | bit(Tel),
                HelpTopic::ArchiveExport};
    case ExportScreen::Imminent:
        return {screen,
                QStringLiteral("Appuntamenti_Imminenti.xls"),
                QStringLiteral("Appuntamenti imminenti"),
                Selection::Imminent,
                true,
                typed | bit(Cel) | bit(Codice),
                HelpTopic::Grids};
    case ExportScreen::Day:
        return {screen,
                QStringLiteral("Appuntamenti_Giornalieri.xls"),
                QStringLiteral("Appuntamenti del giorno"),
                Selection::Day,
                true,
                typed | bit(Tel) | bit(Codice),
                HelpTopic::Grids};
    case ExportScreen::Month:
        break;
    }
    return {ExportScreen::Month,
            QStringLiteral("Appuntamenti_Mensili.xls"),
            QStringLiteral("Appuntamenti del mese"),
            Selection::Month,
            true,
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
