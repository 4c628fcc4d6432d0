#include "core/card/SeriesDates.h"

#include "core/text/TextFormats.h"

namespace SeriesDates {

namespace {

// The archive holds a date in ten characters: dd/mm/yyyy.
const QDate LastWritable(9999, 12, 31);

struct Step
{
    int days = 0;
    int months = 0;
};

Step stepOf(Interval interval)
{
    switch (interval) {
    case Interval::Day:
        return {1, 0};
    case Interval::Week:
        return {7, 0};
    case Interval::TwoWeeks:
        return {14, 0};
    case Interval::Month:
        return {0, 1};
    case Interval::ThreeMonths:
        return {0, 3};
    case Interval::SixMonths:
        return {0, 6};
    case Interval::Year:
        return {0, 12};
    }
    return {};
}

bool writable(QDate date)
{
    return date.isValid() && date <= LastWritable;
}

QString tooFarText()
{
    return QStringLiteral(u"La serie andrebbe oltre il %1, l'ultima data che l'archivio pu\u00F2 "
                          u"contenere: indicare meno ripetizioni.")
        .arg(TextFormats::dateText(LastWritable));
}

QString noFirstDateText()
{
    return QStringLiteral(u"La scheda corrente non ha una data valida da cui far partire la "
                          u"serie.");
}

} // namespace

QDate repetition(QDate first, Interval interval, int k)
{
    const Step step = stepOf(interval);
    // QDate::addMonths keeps the day where the month has it and takes the month's last day
    // where it has not.
    return step.months ? first.addMonths(qint64(k) * step.months)
                       : first.addDays(qint64(k) * step.days);
}

Series byCount(QDate first, Interval interval, int count)
{
    if (!first.isValid())
        return {{}, noFirstDateText()};
    if (count < 1 || count > MaxRepetitions)
        return {{}, QStringLiteral("Il numero di ripetizioni va da 1 a %1.").arg(MaxRepetitions)};
    if (!writable(repetition(first, interval, count)))
        return {{}, tooFarText()};
    Series series;
    series.dates.reserve(count);
    for (int k = 1; k <= count; ++k)
        series.dates.append(repetition(first, interval, k));
    return series;
}

Series until(QDate first, Interval interval, QDate last)
{
    if (!first.isValid())
        return {{}, noFirstDateText()};
    const QDate next = repetition(first, interval, 1);
    if (!last.isValid() || last < next)
        return {{},
                QStringLiteral(u"Nessun appuntamento da creare: la prima ripetizione cadrebbe il "
                               u"%1, dopo la data indicata in \u201CFino al\u201D.")
                    .arg(TextFormats::dateText(next))};
    if (last > LastWritable)
        return {{}, tooFarText()};
    Series series;
    for (int k = 1;; ++k) {
        const QDate date = repetition(first, interval, k);
        if (date > last)
            break;
        if (k > MaxRepetitions)
            return {{},
                    QStringLiteral(u"Fino al %1 le ripetizioni sarebbero pi\u00F9 di %2, il "
                                   u"massimo di una serie: indicare una data pi\u00F9 vicina o un "
                                   u"intervallo pi\u00F9 lungo.")
                        .arg(TextFormats::dateText(last))
                        .arg(MaxRepetitions)};
        series.dates.append(date);
    }
    return series;
}

QString summary(const QList<QDate>& dates)
{
    if (dates.isEmpty())
        return QString();
    if (dates.size() == 1)
        return QStringLiteral("1 appuntamento, il %1").arg(TextFormats::dateText(dates.first()));
    return QStringLiteral("%1 appuntamenti, dal %2 al %3")
        .arg(dates.size())
        .arg(TextFormats::dateText(dates.first()), TextFormats::dateText(dates.last()));
}

std::vector<TScheda> cardsOf(const TScheda& first, const QList<QDate>& dates)
{
    std::vector<TScheda> cards;
    cards.reserve(std::size_t(dates.size()));
    for (const QDate date : dates) {
        TScheda card = first;
        card[TScheda::Data] = TextFormats::dateText(date);
        card[TScheda::Ottemperata] = TScheda::notFulfilled();
        cards.push_back(card);
    }
    return cards;
}

} // namespace SeriesDates
