#pragma once

#include "archive/CardLines.h"

#include <QAbstractListModel>
#include <QFont>
#include <QString>

#include <vector>

// The lines of a list box of cards, each with the number of its card.
class LineListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using Line = CardLine;

    LineListModel(const QFont& font, QObject* parent);

    void setLines(std::vector<Line> lines);
    // Sorted by line text, the order of every sorted list.
    void setSortedLines(std::vector<Line> lines);
    void clear();

    const Line& line(int row) const { return m_lines[std::size_t(row)]; }
    const std::vector<Line>& lines() const { return m_lines; }
    QStringList texts() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QFont m_font;
    std::vector<Line> m_lines;
};
