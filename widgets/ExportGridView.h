#pragma once

#include <QList>
#include <QTableView>

// The grid of an export screen: fixed rows 21 high on alternating backgrounds, the columns'
// widths, typing straight into the cells that allow it.
class ExportGridView final : public QTableView
{
    Q_OBJECT

public:
    ExportGridView(const QList<int>& columnWidths, QAbstractItemModel* model, QWidget* parent);

    // Hands the text of a cell still being typed into to the grid, as leaving the cell would.
    void commitEditing();
};
