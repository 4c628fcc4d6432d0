#include "core/export/PeriodTitle.h"

#include "core/text/TextFormats.h"

namespace PeriodTitle {

QString monthName(int month)
{
    static const char16_t* const names[] = {u"gennaio",   u"febbraio", u"marzo",    u"aprile",
                                            u"maggio",    u"giugno",   u"luglio",   u"agosto",
                                            u"settembre", u"ottobre",  u"novembre", u"dicembre"};
    return month >= 1 && month <= 12 ? QString::fromUtf16(names[month - 1]) : QString();
}

QString banner(ExportScreen screen, QDate chosen)
{
    if (!chosen.isValid())
        return {};
    switch (screen) {
    case ExportScreen::Day:
        return QStringLiteral("Appuntamenti del giorno ") + TextFormats::dateText(chosen);
    case ExportScreen::Month:
        return QStringLiteral("Appuntamenti del mese di ") + monthName(chosen.month()) + u' ' +
               QString::number(chosen.year());
    case ExportScreen::Archive:
    case ExportScreen::Imminent:
        break;
    }
    return {};
}

QString nothingShown(ExportScreen screen)
{
    switch (screen) {
    case ExportScreen::Day:
        return QStringLiteral("Nessun appuntamento in questo giorno.");
    case ExportScreen::Month:
        return QStringLiteral("Nessun appuntamento in questo mese.");
    case ExportScreen::Archive:
    case ExportScreen::Imminent:
        break;
    }
    return {};
}

} // namespace PeriodTitle
