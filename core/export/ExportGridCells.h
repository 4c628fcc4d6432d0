#pragma once

#include "core/export/ExportCells.h"
#include "core/export/ExportRows.h"

#include <QHash>
#include <QList>

#include <memory>

// The cells of an export grid: its rows, which never change once filled, and the text typed
// over them, which wins over the card's. A copy costs next to nothing and stays as it was
// whatever is typed afterwards, so an export writes one away from the GUI thread.
class ExportGridCells final : public ExportCells
{
public:
    ExportGridCells();
    explicit ExportGridCells(ExportRows rows);

    qint64 rows() const override { return m_rows->size(); }
    QString cell(qint64 row, int column) const override;
    bool storedCell(qint64 row, int column, StoredCell* stored) const override;

    const std::shared_ptr<const ExportRows>& rowsShown() const { return m_rows; }
    void type(qint64 row, int column, const QString& text);
    // What the user typed into cells, in no particular order.
    struct TypedCell
    {
        qint64 row;
        int column;
        QString text;
    };
    QList<TypedCell> typedCells() const;

private:
    static quint64 cellKey(qint64 row, int column) { return quint64(row) * 16 + quint64(column); }
    static qint64 rowOf(quint64 key) { return qint64(key / 16); }
    static int columnOf(quint64 key) { return int(key % 16); }

    std::shared_ptr<const ExportRows> m_rows;
    QHash<quint64, QString> m_typed;
};
