#pragma once

#include <QHeaderView>

// Column titles that read whole: a title too wide for its column at the header's font is drawn
// a little narrower (a condensed face) instead of being cut short.
class FittingHeader final : public QHeaderView
{
    Q_OBJECT

public:
    explicit FittingHeader(QWidget* parent);

    // The font the title of a section is drawn in.
    QFont sectionFont(int logicalIndex) const;
    // The room the style leaves for a section's title.
    int titleRoom(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
