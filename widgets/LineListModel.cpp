#include "widgets/LineListModel.h"

#include "core/lists/SummaryLine.h"

#include <QBrush>

LineListModel::LineListModel(const QFont& font, QObject* parent)
    : QAbstractListModel(parent)
    , m_font(font)
{
}

void LineListModel::setLines(CardLineStore lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void LineListModel::setSortedLines(CardLineStore lines)
{
    lines.sortByListOrder();
    setLines(std::move(lines));
}

void LineListModel::clear()
{
    setLines({});
}

int LineListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_lines.size()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_lines.text(index.row());
    case Qt::AccessibleTextRole:
        return spokenSummaryLine(m_lines.text(index.row()));
    case Qt::FontRole:
        return m_font;
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    default:
        return QVariant();
    }
}
