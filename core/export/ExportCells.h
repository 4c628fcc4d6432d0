#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>

// A cell's text as the grid holds it: trimmed Windows-1252 bytes, or a row's number written in
// digits on the spot.
struct StoredCell
{
    QByteArrayView bytes;
    std::array<char, 16> digits;
};

// Read access to the cells of an export grid, as the spreadsheet writer needs it.
class ExportCells
{
public:
    virtual ~ExportCells() = default;

    virtual qint64 rows() const = 0;
    // The text the cell holds now, typed text included; not yet trimmed.
    virtual QString cell(qint64 row, int column) const = 0;
    // The cell's text as trimmed Windows-1252 bytes, where the grid holds it so; false when only
    // cell() can tell (typed text).
    virtual bool storedCell(qint64 row, int column, StoredCell* stored) const
    {
        Q_UNUSED(row);
        Q_UNUSED(column);
        Q_UNUSED(stored);
        return false;
    }
};
