#pragma once

#include "core/export/ExportProfile.h"

#include <QDate>
#include <QString>

// What the day and month grids say of what they show: their title with the day or the month
// ("Appuntamenti del giorno 28/12/2026", "Appuntamenti del mese di dicembre 2026"), and the line
// an empty one shows. The other grids show no period: empty texts.
namespace PeriodTitle {

QString banner(ExportScreen screen, QDate chosen);
QString nothingShown(ExportScreen screen);

// "gennaio" to "dicembre", whatever the system's language.
QString monthName(int month);

} // namespace PeriodTitle
