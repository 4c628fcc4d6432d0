#pragma once

#include "core/help/HelpTopics.h"
#include "core/lists/Selections.h"

#include <QString>

enum class ExportScreen { Archive, Imminent, Day, Month };

// What sets the four export grids apart: the cards they list, their key column and order, the
// cells the user may type into and the file they export to. How each looks on screen is the
// window's (screens/export/ExportLook.h).
struct ExportProfile
{
    ExportScreen screen;
    QString fileName;
    QString worksheetName;
    Selection selection;
    bool keyColumn;          // with "Codice univoco", and sorted on it
    quint32 editableColumns; // one bit per grid column
    HelpTopic helpTopic;

    int gridColumns() const { return keyColumn ? 15 : 14; }
    // Grid columns 1 to exportedColumns() are written, in order.
    int exportedColumns() const { return gridColumns() - 1; }
    bool isEditable(int column) const { return (editableColumns >> column) & 1u; }
    // The calendar export's file: the spreadsheet's name with the extension .ics.
    QString calendarFileName() const
    {
        return fileName.left(fileName.lastIndexOf(u'.')) + QStringLiteral(".ics");
    }

    static const ExportProfile& of(ExportScreen screen);
};
