#pragma once

#include <QTableView>

struct ExportProfile;

// The grid of an export screen: fixed rows 21 high on alternating backgrounds, the columns'
// widths, typing straight into the cells that allow it.
class ExportGridView final : public QTableView
{
    Q_OBJECT

public:
    ExportGridView(const ExportProfile& profile, QAbstractItemModel* model, QWidget* parent);

    // Hands the text of a cell still being typed into to the grid, as leaving the cell would.
    void commitEditing();
};
