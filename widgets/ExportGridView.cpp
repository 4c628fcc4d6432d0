#include "widgets/ExportGridView.h"

#include "core/export/ExportColumns.h"
#include "widgets/Colours.h"
#include "widgets/FittingHeader.h"
#include "widgets/WindowSetup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

// Escape in a cell being typed into gives the typing up, before the window's exit key sees it.
class CellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }
};

} // namespace

ExportGridView::ExportGridView(const QList<int>& columnWidths, QAbstractItemModel* model,
                               QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("grdRecords"));
    setFont(Fonts::tahoma(9));
    setHorizontalHeader(new FittingHeader(this));
    setItemDelegate(new CellDelegate(this));
    setModel(model);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(21);

    QHeaderView* titles = horizontalHeader();
    titles->setFont(Fonts::tahoma(9, true));
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setMinimumSectionSize(20);
    for (int column = 0; column < columnWidths.size(); ++column)
        setColumnWidth(column, columnWidths[column]);

    setAlternatingRowColors(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::AlternateBase, Colours::Stripe);
    colours.setColor(QPalette::Highlight, Colours::SteelBlue);
    colours.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colours);

    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void ExportGridView::commitEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
