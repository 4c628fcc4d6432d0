#include "core/export/SpreadsheetWriter.h"

#include "core/export/ExportColumns.h"
#include "core/text/Trim.h"
#include "core/text/Windows1252.h"

#include <QIODevice>

#include <array>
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

    // Room for size bytes straight in the buffer, at most a block; used(end) takes what was
    // written there.
    char* room(qsizetype size)
    {
        if (m_used + size > BlockSize)
            flush();
        return m_buffer.data() + m_used;
    }
    void used(const char* end) { m_used = end - m_buffer.data(); }

    static constexpr qsizetype BlockSize = 256 * 1024;

    bool flush()
    {
        if (m_ok && m_used > 0)
            m_ok = m_device->write(m_buffer.data(), m_used) == m_used;
        m_used = 0;
        return m_ok;
    }

    bool ok() const { return m_ok; }

private:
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

// Rows between two looks at the progress and the cancel flag: a few milliseconds' work.
constexpr qint64 RowsBetweenReports = 4096;

// The longest a cell's text becomes in the file: each byte may turn into "&quot;".
constexpr qsizetype LongestEscape = 6;

char* putPiece(char* to, QByteArrayView piece)
{
    if (piece.isEmpty()) // an empty text may have no bytes at all to copy from
        return to;
    std::memcpy(to, piece.data(), std::size_t(piece.size()));
    return to + piece.size();
}

// The pieces around the cells of a row; the piece between two cells goes out as one.
constexpr QByteArrayView RowStart = "<tr><td style=\"text-align: left;\">";
constexpr QByteArrayView BetweenCells = "</td><td style=\"text-align: left;\">";
constexpr QByteArrayView RowEnd = "</td></tr>";

// A piece of known length, copied without a call.
template <const QByteArrayView& Piece> char* putFixed(char* to)
{
    std::memcpy(to, Piece.data(), std::size_t(Piece.size()));
    return to + Piece.size();
}

// Which bytes need an entity or a blank, looked up once per byte of a cell.
constexpr std::array<bool, 256> ToEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[std::size_t(c)] = SpreadsheetWriter::needsEscape(char(c));
    return table;
}();

// A cell's text straight from the grid's bytes, the markup characters as entities.
char* putEscaped(char* to, QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (ToEscape[static_cast<unsigned char>(c)])
            to = putPiece(to, SpreadsheetWriter::escaped(c));
        else
            *to++ = c;
    }
    return to;
}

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
                              const ExportCells& cells, const Control& control)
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
    // A cell is either stored in the grid, escaped as it goes into the file, or typed text made
    // into file bytes beforehand.
    std::array<StoredCell, ExportColumns::Count> stored;
    std::array<bool, ExportColumns::Count> isStored{};
    std::array<QByteArray, ExportColumns::Count> made;
    for (qint64 row = 0; row < rows && out.ok(); ++row) {
        if (row % RowsBetweenReports == 0 && row > 0) {
            if (control.cancelled && control.cancelled->load())
                return false;
            if (control.progress)
                control.progress(row);
        }
        qsizetype longest = RowStart.size() + RowEnd.size();
        for (int column = 1; column <= exportedColumns; ++column) {
            const auto c = std::size_t(column);
            isStored[c] = cells.storedCell(row, column, &stored[c]);
            made[c] = isStored[c] ? QByteArray() : cellBytes(cells.cell(row, column));
            longest += BetweenCells.size() +
                       (isStored[c] ? LongestEscape * stored[c].bytes.size() : made[c].size());
        }
        if (longest > Sink::BlockSize) { // only typed text makes a row that long
            for (int column = 1; column <= exportedColumns; ++column) {
                const auto c = std::size_t(column);
                if (isStored[c])
                    appendEscaped(made[c], stored[c].bytes);
                out << (column == 1 ? RowStart : BetweenCells) << made[c];
            }
            out << RowEnd;
            continue;
        }
        // Otherwise the row goes into the buffer in one piece.
        char* to = out.room(longest);
        for (int column = 1; column <= exportedColumns; ++column) {
            const auto c = std::size_t(column);
            to = column == 1 ? putFixed<RowStart>(to) : putFixed<BetweenCells>(to);
            to = isStored[c] ? putEscaped(to, stored[c].bytes) : putPiece(to, made[c]);
        }
        out.used(putFixed<RowEnd>(to));
    }
    out << "</table>"
        << "</body>"
        << "</html>";
    if (!out.flush())
        return false;
    if (control.progress)
        control.progress(rows);
    return true;
}
