#include "widgets/AccessibleCalendarDays.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QPointer>
#include <QTableView>

namespace {

const QCalendarWidget* calendarOf(const QTableView* days)
{
    return qobject_cast<const QCalendarWidget*>(days->parent());
}

int firstDateRow(const QCalendarWidget* calendar)
{
    return calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
}

int firstDateColumn(const QCalendarWidget* calendar)
{
    return calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
}

class DayCell final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    DayCell(QTableView* days, int row, int column)
        : m_days(days)
        , m_row(row)
        , m_column(column)
    {
    }

    bool isValid() const override { return m_days && calendarOf(m_days); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_days ? m_days->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_days.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return QString();
        const QCalendarWidget* calendar = calendarOf(m_days);
        if (isHead()) {
            const QDate week =
                AccessibleCalendarDays::dateAt(calendar, firstDateRow(calendar), m_column);
            return week.isValid() ? calendar->locale().dayName(week.dayOfWeek()) : QString();
        }
        const QDate date = AccessibleCalendarDays::dateAt(calendar, m_row, m_column);
        return calendar->locale().toString(date, QStringLiteral("d MMMM yyyy"));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect cell = m_days->visualRect(index());
        return QRect(m_days->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override
    {
        return isHead() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.invisible = !m_days->isVisible();
        if (isHead())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        state.focused = m_days->hasFocus() && m_days->currentIndex() == index();
        state.disabled = !(m_days->model()->flags(index()) & Qt::ItemIsEnabled);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        if (!isValid() || isHead())
            return false;
        const QCalendarWidget* calendar = calendarOf(m_days);
        return AccessibleCalendarDays::dateAt(calendar, m_row, m_column) ==
               calendar->selectedDate();
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QModelIndex index() const { return m_days->model()->index(m_row, m_column); }
    bool isHead() const { return isValid() && m_row < firstDateRow(calendarOf(m_days)); }

    QPointer<QTableView> m_days;
    int m_row;
    int m_column;
};

} // namespace

AccessibleCalendarDays::AccessibleCalendarDays(QTableView* days)
    : QAccessibleWidget(days, QAccessible::Table)
{
}

AccessibleCalendarDays::~AccessibleCalendarDays()
{
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

// As the calendar lays out a month: the first of the month in the first week row, unless it
// falls on the week's first day, when a whole week of the month before comes first.
QDate AccessibleCalendarDays::dateAt(const QCalendarWidget* calendar, int row, int column)
{
    const int week = row - firstDateRow(calendar);
    const int day = column - firstDateColumn(calendar);
    if (week < 0 || day < 0)
        return QDate();
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    int before = (first.dayOfWeek() - int(calendar->firstDayOfWeek()) + 7) % 7;
    if (before == 0)
        before = 7;
    return first.addDays(7 * week + day - before);
}

QTableView* AccessibleCalendarDays::days() const
{
    return static_cast<QTableView*>(widget());
}

void* AccessibleCalendarDays::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int AccessibleCalendarDays::rowCount() const
{
    return days()->model()->rowCount();
}

int AccessibleCalendarDays::columnCount() const
{
    return days()->model()->columnCount();
}

int AccessibleCalendarDays::childCount() const
{
    return rowCount() * columnCount();
}

QAccessibleInterface* AccessibleCalendarDays::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    const int position = row * columnCount() + column;
    if (const auto known = m_cells.constFind(position); known != m_cells.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto* cell = new DayCell(days(), row, column);
    m_cells.insert(position, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface* AccessibleCalendarDays::child(int index) const
{
    const int columns = columnCount();
    return columns > 0 && index >= 0 ? cellAt(index / columns, index % columns) : nullptr;
}

int AccessibleCalendarDays::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    return m_cells.key(id, -1);
}

QAccessibleInterface* AccessibleCalendarDays::childAt(int x, int y) const
{
    const QModelIndex index = days()->indexAt(days()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* AccessibleCalendarDays::focusChild() const
{
    const QModelIndex current = days()->currentIndex();
    return days()->hasFocus() && current.isValid() ? cellAt(current.row(), current.column())
                                                   : nullptr;
}

int AccessibleCalendarDays::selectedCellCount() const
{
    return int(selectedCells().size());
}

QList<QAccessibleInterface*> AccessibleCalendarDays::selectedCells() const
{
    QList<QAccessibleInterface*> selected;
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (QAccessibleInterface* cell = cellAt(row, column);
                cell && cell->tableCellInterface()->isSelected())
                selected.append(cell);
    return selected;
}

QString AccessibleCalendarDays::columnDescription(int column) const
{
    const auto* calendar = calendarOf(days());
    const QDate date = dateAt(calendar, firstDateRow(calendar), column);
    return date.isValid() ? calendar->locale().dayName(date.dayOfWeek()) : QString();
}
