#pragma once

#include "core/export/ExportGridModel.h"
#include "core/export/ExportProfile.h"

class QWidget;

// Exporting a grid's cards as a calendar file (.ics) in the program's folder, in the grid's
// order and with what was typed into its cells: a notice if the system refuses, else the offer
// to open it, which the desktop's calendar program answers by importing it. The file is written
// away from the GUI thread and run() returns at once; meanwhile the owner takes no input, and a
// long grid shows a progress window whose "Annulla" stops the writing, leaving the file of
// before as it was.
class CalendarExport final
{
public:
    static void run(QWidget* owner, const ExportProfile& profile, const ExportGridModel& grid);
};
