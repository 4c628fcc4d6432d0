#pragma once

#include <QListView>

class LineListModel;

// A list box of summary lines: items of one fixed-pitch font, 1600 wide, with scroll bars, so
// the user scrolls sideways to the end of a line. Stays light with 100,000 lines.
class LineListView final : public QListView
{
    Q_OBJECT

public:
    LineListView(const QString& objectName, int pointSize, QWidget* parent);

    LineListModel* lines() const { return m_model; }

    // The selected row, or -1.
    int selectedRow() const;
    void selectRow(int row);

private:
    LineListModel* m_model;
};
