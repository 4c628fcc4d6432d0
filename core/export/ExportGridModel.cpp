#include "core/export/ExportGridModel.h"

#include "core/export/ExportColumns.h"
#include "core/text/Windows1252.h"

#include <charconv>

ExportGridModel::ExportGridModel(const ExportProfile& profile, QObject* parent)
    : QAbstractTableModel(parent)
    , m_profile(profile)
    , m_rows(std::make_shared<ExportRows>())
{
}

void ExportGridModel::setRows(ExportRows rows)
{
    beginResetModel();
    m_rows = std::make_shared<const ExportRows>(std::move(rows));
    m_typed.clear();
    endResetModel();
}

QString ExportGridModel::cell(qint64 row, int column) const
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

QList<ExportGridModel::TypedCell> ExportGridModel::typedCells() const
{
    QList<TypedCell> cells;
    for (auto typed = m_typed.cbegin(); typed != m_typed.cend(); ++typed)
        cells.append({rowOf(typed.key()), columnOf(typed.key()), typed.value()});
    return cells;
}

bool ExportGridModel::storedCell(qint64 row, int column, StoredCell* stored) const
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

int ExportGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows->size());
}

int ExportGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_profile.gridColumns();
}

QVariant ExportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ExportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_profile.gridColumns())
        return {};
    const ExportColumns::Column& column = ExportColumns::Table[section];
    if (role == Qt::DisplayRole)
        return column.header.toString();
    if (role == NameRole)
        return column.name.toString();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ExportGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_profile.isEditable(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ExportGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_profile.isEditable(index.column()))
        return false;
    m_typed.insert(cellKey(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
