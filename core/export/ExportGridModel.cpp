#include "core/export/ExportGridModel.h"

#include "core/export/ExportColumns.h"

ExportGridModel::ExportGridModel(const ExportProfile& profile, QObject* parent)
    : QAbstractTableModel(parent)
    , m_profile(profile)
{
}

void ExportGridModel::setRows(ExportRows rows)
{
    beginResetModel();
    m_cells = ExportGridCells(std::move(rows));
    endResetModel();
}

int ExportGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_cells.rows());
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
    m_cells.type(index.row(), index.column(), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
