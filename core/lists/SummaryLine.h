#pragma once

#include "core/archive/RecordView.h"
#include "core/archive/TScheda.h"

#include <QString>

// The one-line summary of a card that every list shows and the list report prints:
// "Data: " date(10) "  Ora: " time(5) "  Causale: " reason(54) "  Contatto: " contact(30)
// " Cel. " mobile; each field trimmed, then filled with blanks or cut to its width.
QString RigaRiepilogo(const TScheda& card);
QString RigaRiepilogo(const RecordView& record);

// The line as a screen reader says it: each label with its field, blanks collapsed, the fields
// left empty left out ("Data: 05/03/2025, Ora: 10:15, Causale: Visita").
QString spokenSummaryLine(QStringView line);

// The same line as Windows-1252 bytes, the card's own: summaryLineLength(record) bytes at to.
qsizetype summaryLineLength(const RecordView& record);
void writeSummaryLine(const RecordView& record, char* to);
