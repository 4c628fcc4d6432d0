#pragma once

#include "core/export/ExportCells.h"

#include <QString>

#include <atomic>
#include <functional>

class QIODevice;

// The spreadsheet file: an HTML table with an Office worksheet block that spreadsheet programs
// open as a workbook. Windows-1252, no byte-order mark, no line break anywhere: the whole file
// is one line. Cell text is trimmed and its '&', '<', '>' and '"' written as entities, so the
// spreadsheet shows exactly what the cell holds.
class SpreadsheetWriter final
{
public:
    // What the writing tells and asks as it goes; both may be left empty.
    struct Control
    {
        // How many rows are written, every few thousand rows and at the end.
        std::function<void(qint64 done)> progress;
        // Set by anyone: the writing stops within a few thousand rows.
        const std::atomic<bool>* cancelled = nullptr;
    };

    // Writes the header row and one row per grid row, grid columns 1 to exportedColumns, streamed
    // in blocks. False at the first write the device does not take whole, or when cancelled;
    // nothing is written after it.
    static bool write(QIODevice* device, const QString& worksheetName, int exportedColumns,
                      const ExportCells& cells, const Control& control);
    static bool write(QIODevice* device, const QString& worksheetName, int exportedColumns,
                      const ExportCells& cells)
    {
        return write(device, worksheetName, exportedColumns, cells, Control());
    }

    // A cell's text as the file holds it, between its opening and closing tags.
    static QByteArray cellBytes(QStringView text);
    // Bytes already trimmed and in Windows-1252, with the four characters escaped.
    static void appendEscaped(QByteArray& out, QByteArrayView bytes);
    // '&', '<', '>', '"' and the control characters, and what the file holds for each.
    static constexpr bool needsEscape(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return u < 32 || u == '&' || u == '<' || u == '>' || u == '"';
    }
    static QByteArrayView escaped(char c);
};
