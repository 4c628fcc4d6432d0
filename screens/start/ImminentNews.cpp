#include "screens/start/ImminentNews.h"

#include "widgets/LineListModel.h"

#include <algorithm>

namespace {

constexpr qsizetype LinesShown = 3;

} // namespace

std::vector<qint64> ImminentNews::cardsOf(const LineListModel& list)
{
    std::vector<qint64> cards(std::size_t(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row)
        cards[std::size_t(row)] = list.card(row);
    return cards;
}

QStringList ImminentNews::arrived(const std::vector<qint64>& before, const LineListModel& now)
{
    QStringList lines;
    auto known = before.cbegin();
    for (int row = 0; row < now.rowCount(); ++row) {
        const qint64 card = now.card(row);
        known = std::lower_bound(known, before.cend(), card);
        if (known == before.cend() || *known != card)
            lines << now.text(row).simplified();
    }
    return lines;
}

QString ImminentNews::title()
{
    return QStringLiteral("Orbelia: nuovi appuntamenti imminenti");
}

QString ImminentNews::body(const QStringList& lines)
{
    QString text = lines.mid(0, LinesShown).join(u'\n');
    const qsizetype more = lines.size() - LinesShown;
    if (more == 1)
        text += QStringLiteral("\ne un altro appuntamento");
    else if (more > 1)
        text += QStringLiteral("\ne altri %1 appuntamenti").arg(more);
    return text;
}
