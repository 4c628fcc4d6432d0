#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class LineListModel;

// What a notice of new imminent appointments says: the cards now listed that were not before.
namespace ImminentNews {

// The cards of a list, in its order (the archive's, so ascending).
std::vector<qint64> cardsOf(const LineListModel& list);

// The summary lines, blanks run together, of the cards in now that are not in before; both
// ascending.
QStringList arrived(const std::vector<qint64>& before, const LineListModel& now);

QString title();
// Up to three lines, and how many more there are.
QString body(const QStringList& lines);

} // namespace ImminentNews
