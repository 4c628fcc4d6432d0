#include "widgets/LineListView.h"

#include "widgets/LineListModel.h"
#include "widgets/WindowSetup.h"

#include <QFontMetrics>

namespace {
constexpr int ItemWidth = 1600;
}

LineListView::LineListView(const QString& objectName, int pointSize, QWidget* parent)
    : QListView(parent)
    , m_model(new LineListModel(Fonts::courierNew(pointSize), this))
{
    setObjectName(objectName);
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const QFontMetrics metrics(Fonts::courierNew(pointSize));
    setGridSize(QSize(ItemWidth, metrics.height() + 2));
}

int LineListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void LineListView::selectRow(int row)
{
    const QModelIndex index = m_model->index(row);
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}
