#pragma once

#include "core/export/ExportCells.h"
#include "core/export/ExportGridCells.h"
#include "core/export/ExportProfile.h"
#include "core/export/ExportRows.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>

// The cells of an export grid. Typed text is kept beside the rows and wins over the card's
// text until the grid goes; it never reaches the archive.
class ExportGridModel final : public QAbstractTableModel, public ExportCells
{
    Q_OBJECT

public:
    // The header's role for the column's own name ("colNum" ...).
    static constexpr int NameRole = Qt::UserRole;

    ExportGridModel(const ExportProfile& profile, QObject* parent);

    void setRows(ExportRows rows);

    qint64 rows() const override { return m_cells.rows(); }
    // The archive's number of the row's card; 0 for a row not filled.
    qint64 cardNumber(qint64 row) const { return m_cells.rowsShown()->card(row); }
    // The cells as the grid shows them now, for work away from the GUI thread: they stay as they
    // are however long that work lasts, whatever the grid shows afterwards.
    const ExportGridCells& cellsShown() const { return m_cells; }
    std::shared_ptr<const ExportRows> rowsShown() const { return m_cells.rowsShown(); }
    using TypedCell = ExportGridCells::TypedCell;
    QList<TypedCell> typedCells() const { return m_cells.typedCells(); }
    QString cell(qint64 row, int column) const override { return m_cells.cell(row, column); }
    bool storedCell(qint64 row, int column, StoredCell* stored) const override
    {
        return m_cells.storedCell(row, column, stored);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    const ExportProfile& m_profile;
    ExportGridCells m_cells;
};
