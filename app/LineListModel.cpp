#include "app/LineListModel.h"

#include "archive/SummaryLine.h"

#include <QBrush>

LineListModel::LineListModel(const QFont& font, QObject* parent)
    : QAbstractListModel(parent)
    , m_font(font)
{
}

void LineListModel::setLines(std::vector<Line> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void LineListModel::setSortedLines(std::vector<Line> lines)
{
    sortByListOrder(lines, [](const Line& line) { return QStringView(line.text); });
    setLines(std::move(lines));
}

void LineListModel::clear()
{
    setLines({});
}

QStringList LineListModel::texts() const
{
    QStringList all;
    all.reserve(qsizetype(m_lines.size()));
    for (const Line& line : m_lines)
        all.append(line.text);
    return all;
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
        return m_lines[std::size_t(index.row())].text;
    case Qt::FontRole:
        return m_font;
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    default:
        return QVariant();
    }
}
