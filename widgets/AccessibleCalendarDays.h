#pragma once

#include <QAccessibleWidget>
#include <QDate>
#include <QHash>

class QCalendarWidget;
class QTableView;

// The grid of a calendar's days as a screen reader reads it: a table whose cells are named by
// their whole date ("25 dicembre 2026"), the weekday heads by the day's name ("lunedì"). Qt's
// own cells are named by what they show, the day's number alone. The cells follow the grid's
// positions, as the grid's own focus and selection events count them.
class AccessibleCalendarDays final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit AccessibleCalendarDays(QTableView* days);
    ~AccessibleCalendarDays() override;

    // The date a cell of the calendar's grid shows; invalid for a weekday head.
    static QDate dateAt(const QCalendarWidget* calendar, int row, int column);

    void* interface_cast(QAccessible::InterfaceType type) override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QTableView* days() const;

    mutable QHash<int, QAccessible::Id> m_cells; // by position, row * columns + column
};
