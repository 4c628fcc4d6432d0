#pragma once

#include "core/lists/CardLines.h"

#include <QAbstractListModel>
#include <QFont>
#include <QString>
#include <QStringList>

// The lines of a list box of cards, each with the number of its card.
class LineListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    LineListModel(const QFont& font, QObject* parent);

    void setLines(CardLineStore lines);
    // Sorted by line text, the order of every sorted list.
    void setSortedLines(CardLineStore lines);
    void clear();

    QString text(int row) const { return m_lines.text(row); }
    qint64 card(int row) const { return m_lines.card(row); }
    QStringList texts() const { return m_lines.texts(); }
    const CardLineStore& store() const { return m_lines; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QFont m_font;
    CardLineStore m_lines;
};
