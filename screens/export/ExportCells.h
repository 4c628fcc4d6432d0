#pragma once

#include <QString>

// Read access to the cells of an export grid, as the spreadsheet writer needs it.
class ExportCells
{
public:
    virtual ~ExportCells() = default;

    virtual qint64 rows() const = 0;
    // The text the cell holds now, typed text included; not yet trimmed.
    virtual QString cell(qint64 row, int column) const = 0;
};
