#pragma once

#include "core/export/ExportGridCells.h"
#include "core/export/ExportProfile.h"

class QWidget;

// Exporting a grid as a spreadsheet, the way the user meets it: a question first, the file in
// the program's folder replaced, a notice if the system refuses, and the offer to open it. A
// short grid is written at once; a long one away from the GUI thread, with a progress window
// whose "Annulla" stops it, leaving the file of before as it was.
class SpreadsheetExport final
{
public:
    static void run(QWidget* owner, const ExportProfile& profile, const ExportGridCells& cells);
};
