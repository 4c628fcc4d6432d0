#pragma once

#include "core/archive/TScheda.h"
#include "widgets/report/ReportLayout.h"

#include <QDateTime>
#include <QString>

// The card report: one A4 portrait page with a title bar, the thirteen fields of a card as
// label and value in framed rows, and a footer bar with the date and time of printing.
namespace CardReport {

// "Scheda Appuntamento", its page Page1 and every object with an empty value.
ReportTemplate makeTemplate();

// Sets the fourteen texts from the card as it stands on the editor: its texts trimmed, the time
// as hour ":" minute, the fulfilled flag as "Sì" or "No", and txtCalce from printedAt.
void fill(ReportTemplate& repDocumento, const TScheda& card, const QDateTime& printedAt);

PreparedReport prepare(const TScheda& card, const QDateTime& printedAt);

} // namespace CardReport
