#include "core/lists/ImminentNews.h"

#include "core/lists/Selections.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qsizetype LinesShown = 3;

} // namespace

CardLines ImminentNews::imminentLines(QDate today, const QString& archivePath, int parts,
                                      ArchiveFile::Patience patience,
                                      const std::atomic_bool& stopped)
{
    CardLines listed =
        listCardLines(Selector(Selection::Imminent, today), archivePath, parts, patience, stopped);
    if (!stopped) // lines nobody wants are not sorted either
        listed.lines.sortByListOrder();
    return listed;
}

ImminentNews::WithDamaged ImminentNews::imminentAndDamaged(QDate today, const QString& archivePath,
                                                           int parts)
{
    const Selector imminent(Selection::Imminent, today);
    DamagedCards::Tally tally;
    WithDamaged read;
    read.imminent = listCardLines(
        [&](qint64 number, const RecordView& record) {
            // A card whose date or notice does not read is in no dated list.
            if (DamagedCards::isDamaged(record)) {
                tally.note(number);
                return false;
            }
            return imminent(record);
        },
        archivePath, parts, ArchiveFile::Patience::TryOnce);
    read.imminent.lines.sortByListOrder();
    if (read.imminent.outcome == CardLines::Outcome::Complete)
        read.damaged = tally.result(QFileInfo(archivePath).size() % TScheda::RecordSize != 0);
    return read;
}

std::vector<qint64> ImminentNews::cardsOf(const CardLineStore& lines)
{
    std::vector<qint64> cards(std::size_t(lines.size()));
    for (qsizetype row = 0; row < lines.size(); ++row)
        cards[std::size_t(row)] = lines.card(row);
    std::sort(cards.begin(), cards.end());
    return cards;
}

QStringList ImminentNews::arrived(const std::vector<qint64>& before, const CardLineStore& now)
{
    QStringList lines;
    for (qsizetype row = 0; row < now.size(); ++row) {
        if (!std::binary_search(before.cbegin(), before.cend(), now.card(row)))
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
