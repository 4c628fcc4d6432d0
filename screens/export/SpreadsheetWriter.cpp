#include "screens/export/SpreadsheetWriter.h"

#include "archive/Trim.h"
#include "archive/Windows1252.h"
#include "screens/export/ExportColumns.h"

#include <QIODevice>

namespace {

// Collects the pieces and hands them to the device in blocks; after a refused write it takes
// nothing more.
class Sink final
{
public:
    explicit Sink(QIODevice* device)
        : m_device(device)
    {
        m_buffer.reserve(BlockSize + 4096);
    }

    Sink& operator<<(QByteArrayView piece)
    {
        m_buffer.append(piece);
        if (m_buffer.size() >= BlockSize)
            flush();
        return *this;
    }

    // A cell's text straight from the grid's bytes, without a copy of its own.
    void appendEscaped(QByteArrayView bytes)
    {
        SpreadsheetWriter::appendEscaped(m_buffer, bytes);
        if (m_buffer.size() >= BlockSize)
            flush();
    }

    bool flush()
    {
        if (m_ok && !m_buffer.isEmpty())
            m_ok = m_device->write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return m_ok;
    }

    bool ok() const { return m_ok; }

private:
    static constexpr qsizetype BlockSize = 64 * 1024;

    QIODevice* m_device;
    QByteArray m_buffer;
    bool m_ok = true;
};

QByteArray headerCell(const ExportColumns::Column& column)
{
    return "<td style=\"text-align: left; font-weight: bold;\" width=" +
           QByteArray::number(column.fileWidth) + '>' + Windows1252::encodeBestFit(column.header) +
           "</td>";
}

} // namespace

void SpreadsheetWriter::appendEscaped(QByteArray& out, QByteArrayView bytes)
{
    for (const char c : bytes) {
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        default:
            // A line break or other control character inside a text would split the file's
            // single line; the spreadsheet shows it as a blank anyway.
            out.append(static_cast<unsigned char>(c) < 32 ? ' ' : c);
        }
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
    for (qint64 row = 0; row < rows && out.ok(); ++row) {
        out << "<tr>";
        for (int column = 1; column <= exportedColumns; ++column) {
            out << "<td style=\"text-align: left;\">";
            QByteArrayView stored;
            if (cells.storedBytes(row, column, &stored))
                out.appendEscaped(stored);
            else
                out << cellBytes(cells.cell(row, column));
            out << "</td>";
        }
        out << "</tr>";
    }
    out << "</table>"
        << "</body>"
        << "</html>";
    return out.flush();
}
