#pragma once

#include "archive/RecordView.h"
#include "archive/TScheda.h"

#include <QString>
#include <QStringView>

// The one-line summary of a card that every list shows and the list report prints:
// "Data: " date(10) "  Ora: " time(5) "  Causale: " reason(54) "  Contatto: " contact(30)
// " Cel. " mobile; each field trimmed, then filled with blanks or cut to its width.
QString RigaRiepilogo(const TScheda& card);
QString RigaRiepilogo(const RecordView& record);

// The order of every sorted list: character codes, a-z taken as A-Z, a prefix first.
int compareListLines(QStringView a, QStringView b);
inline bool listLineLess(QStringView a, QStringView b) { return compareListLines(a, b) < 0; }
