#include "core/export/ExportGridCells.h"

#include "core/export/ExportColumns.h"
#include "core/text/Windows1252.h"

#include <charconv>

ExportGridCells::ExportGridCells()
    : m_rows(std::make_shared<const ExportRows>())
{
}

ExportGridCells::ExportGridCells(ExportRows rows)
    : m_rows(std::make_shared<const ExportRows>(std::move(rows)))
{
}

QString ExportGridCells::cell(qint64 row, int column) const
{
    if (!m_typed.isEmpty()) {
        const auto typed = m_typed.constFind(cellKey(row, column));
        if (typed != m_typed.constEnd())
            return *typed;
    }
    if (column == ExportColumns::Num) {
        const quint32 number = m_rows->number(row);
        return number ? QString::number(number) : QString();
    }
    return Windows1252::decode(m_rows->bytes(row, column));
}

bool ExportGridCells::storedCell(qint64 row, int column, StoredCell* stored) const
{
    if (!m_typed.isEmpty() && m_typed.contains(cellKey(row, column)))
        return false;
    if (column == ExportColumns::Num) {
        const quint32 number = m_rows->number(row);
        char* const digits = stored->digits.data();
        const auto written =
            number ? std::to_chars(digits, digits + stored->digits.size(), number).ptr : digits;
        stored->bytes = QByteArrayView(digits, written - digits);
        return true;
    }
    stored->bytes = m_rows->bytes(row, column);
    return true;
}

void ExportGridCells::type(qint64 row, int column, const QString& text)
{
    m_typed.insert(cellKey(row, column), text);
}

QList<ExportGridCells::TypedCell> ExportGridCells::typedCells() const
{
    QList<TypedCell> cells;
    for (auto typed = m_typed.cbegin(); typed != m_typed.cend(); ++typed)
        cells.append({rowOf(typed.key()), columnOf(typed.key()), typed.value()});
    return cells;
}
