#include "widgets/FittingHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

FittingHeader::FittingHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

int FittingHeader::titleRoom(int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, sectionSize(logicalIndex), height());
    option.section = logicalIndex;
    return style()->subElementRect(QStyle::SE_HeaderLabel, &option, this).width();
}

QFont FittingHeader::sectionFont(int logicalIndex) const
{
    QFont fitted = font();
    if (!model())
        return fitted;
    const QString title = model()->headerData(logicalIndex, orientation()).toString();
    const int room = titleRoom(logicalIndex);
    for (int stretch : {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed}) {
        fitted.setStretch(stretch);
        if (QFontMetrics(fitted).horizontalAdvance(title) <= room)
            break;
    }
    return fitted;
}

void FittingHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->setFont(sectionFont(logicalIndex));
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
}

void FittingHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->fontMetrics = QFontMetrics(sectionFont(logicalIndex));
}
