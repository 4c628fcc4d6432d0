#pragma once

#include "core/export/ExportCells.h"
#include "core/export/ExportProfile.h"
#include "core/export/ExportRows.h"

#include <QAbstractTableModel>
#include <QHash>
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

    qint64 rows() const override { return m_rows->size(); }
    // The archive's number of the row's card; 0 for a row not filled.
    qint64 cardNumber(qint64 row) const { return m_rows->card(row); }
    // The rows as the grid shows them, for work away from the GUI thread: they stay as they are
    // however long that work lasts, whatever the grid shows afterwards.
    std::shared_ptr<const ExportRows> rowsShown() const { return m_rows; }
    // What the user typed into cells, in no particular order.
    struct TypedCell
    {
        qint64 row;
        int column;
        QString text;
    };
    QList<TypedCell> typedCells() const;
    QString cell(qint64 row, int column) const override;
    bool storedCell(qint64 row, int column, StoredCell* stored) const override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    static quint64 cellKey(qint64 row, int column) { return quint64(row) * 16 + quint64(column); }
    static qint64 rowOf(quint64 key) { return qint64(key / 16); }
    static int columnOf(quint64 key) { return int(key % 16); }

    const ExportProfile& m_profile;
    std::shared_ptr<const ExportRows> m_rows;
    QHash<quint64, QString> m_typed;
};
