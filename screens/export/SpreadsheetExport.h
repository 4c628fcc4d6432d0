#pragma once

#include "core/export/ExportCells.h"
#include "core/export/ExportProfile.h"

class QWidget;

// Exporting a grid as a spreadsheet, the way the user meets it: a question first, the file in
// the program's folder replaced, a notice if the system refuses, and the offer to open it.
class SpreadsheetExport final
{
public:
    static void run(QWidget* owner, const ExportProfile& profile, const ExportCells& cells);
};
