#include "screens/export/SpreadsheetWriter.h"

#include "archive/Trim.h"
#include "archive/Windows1252.h"
#include "screens/export/ExportColumns.h"

#include <QIODevice>

#include <cstring>
#include <vector>

namespace {

// Collects the pieces and hands them to the device in blocks; after a refused write it takes
// nothing more.
class Sink final
{
public:
    explicit Sink(QIODevice* device)
        : m_device(device)
        , m_buffer(BlockSize)
    {
    }

    Sink& operator<<(QByteArrayView piece)
    {
        put(piece.data(), piece.size());
        return *this;
    }

    // A cell's text straight from the grid's bytes: runs of ordinary characters are copied
    // whole, the four markup characters become entities.
    void appendEscaped(QByteArrayView bytes)
    {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end) {
            const char* run = p;
            while (p < end && !SpreadsheetWriter::needsEscape(*p))
                ++p;
            put(run, p - run);
            if (p < end)
                *this << SpreadsheetWriter::escaped(*p++);
        }
    }

    bool flush()
    {
        if (m_ok && m_used > 0)
            m_ok = m_device->write(m_buffer.data(), m_used) == m_used;
        m_used = 0;
        return m_ok;
    }

    bool ok() const { return m_ok; }

private:
    static constexpr qsizetype BlockSize = 256 * 1024;

    void put(const char* data, qsizetype size)
    {
        if (size <= 0)
            return;
        if (m_used + size > BlockSize) {
            flush();
            if (size > BlockSize) {
                m_ok = m_ok && m_device->write(data, size) == size;
                return;
            }
        }
        std::memcpy(m_buffer.data() + m_used, data, std::size_t(size));
        m_used += size;
    }

    QIODevice* m_device;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
    bool m_ok = true;
};

QByteArray headerCell(const ExportColumns::Column& column)
{
    return "<td style=\"text-align: left; font-weight: bold;\" width=" +
           QByteArray::number(column.fileWidth) + '>' + Windows1252::encodeBestFit(column.header) +
           "</td>";
}

} // namespace

QByteArrayView SpreadsheetWriter::escaped(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        // A line break or other control character inside a text would split the file's single
        // line; the spreadsheet shows it as a blank anyway.
        return " ";
    }
}

void SpreadsheetWriter::appendEscaped(QByteArray& out, QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (needsEscape(c))
            out.append(escaped(c));
        else
            out.append(c);
    }
}

QByteArray SpreadsheetWriter::cellBytes(QStringView text)
{
    // Trimmed again after the conversion: a wide blank may become a plain one.
    const QByteArray encoded = Windows1252::encodeBestFit(Trim::view(text));
    QByteArray out;
    appendEscaped(out, Trim::view(QByteArrayView(encoded)));
    return out;
}

bool SpreadsheetWriter::write(QIODevice* device, const QString& worksheetName, int exportedColumns,
                              const ExportCells& cells)
{
    Sink out(device);
    out << "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
           "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
           "xmlns=\"http://www.w3.org/TR/REC-html40\">"
        << "<head>"
        << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
        << "<!--[if gte mso 9]><xml>"
        << "<x:ExcelWorkbook>"
        << "<x:ExcelWorksheets>"
        << "<x:ExcelWorksheet>" << QByteArray("<x:Name>" + cellBytes(worksheetName) + "</x:Name>")
        << "<x:WorksheetOptions>"
        << "<x:Selected/>"
        << "<x:Panes>"
        << "<x:Pane>"
        << "<x:Number>1</x:Number>"
        << "<x:ActiveRow>3</x:ActiveRow>"
        << "</x:Pane>"
        << "</x:Panes>"
        << "<x:ProtectContents>False</x:ProtectContents>"
        << "<x:ProtectObjects>False</x:ProtectObjects>"
        << "<x:ProtectScenarios>False</x:ProtectScenarios>"
        << "</x:WorksheetOptions>"
        << "</x:ExcelWorksheet>"
        << "</x:ExcelWorksheets>"
        << "</x:ExcelWorkbook>"
        << "</xml><![endif]-->"
        << "</head>"
        << "<body>"
        << "<table x:str>"
        << "<tr>";
    for (int column = 1; column <= exportedColumns; ++column)
        out << headerCell(ExportColumns::Table[column]);
    out << "</tr>";

    const qint64 rows = cells.rows();
    // The pieces between two cells of a row go out as one.
    static constexpr QByteArrayView RowStart = "<tr><td style=\"text-align: left;\">";
    static constexpr QByteArrayView BetweenCells = "</td><td style=\"text-align: left;\">";
    static constexpr QByteArrayView RowEnd = "</td></tr>";
    for (qint64 row = 0; row < rows && out.ok(); ++row) {
        for (int column = 1; column <= exportedColumns; ++column) {
            out << (column == 1 ? RowStart : BetweenCells);
            QByteArrayView stored;
            if (cells.storedBytes(row, column, &stored))
                out.appendEscaped(stored);
            else
                out << cellBytes(cells.cell(row, column));
        }
        out << RowEnd;
    }
    out << "</table>"
        << "</body>"
        << "</html>";
    return out.flush();
}
