#include "services/calendar/EventRules.h"

#include "core/card/CardRules.h"
#include "core/text/TextFormats.h"
#include "core/text/Trim.h"

#include <algorithm>

namespace {

// An hour 0..23 or a minute 0..59 of one or two digits.
std::optional<int> timePart(QStringView text, int limit)
{
    if (text.size() > 2)
        return std::nullopt;
    const std::optional<qint64> value = TextFormats::parseDigits(text);
    if (!value || *value > limit)
        return std::nullopt;
    return int(*value);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<EventRules::LocalStart> EventRules::startOf(const TScheda& card)
{
    const auto date = TextFormats::parseDate(Trim::view(card[TScheda::Data]));
    if (!date)
        return std::nullopt;
    const auto hour = timePart(Trim::view(card[TScheda::OreApp]), 23);
    const auto minute = timePart(Trim::view(card[TScheda::MinutiApp]), 59);
    LocalStart start{*date, std::nullopt};
    if (hour && minute)
        start.time = QTime(*hour, *minute);
    return start;
}

void EventRules::setStart(TScheda& card, const LocalStart& start)
{
    card[TScheda::Data] = TextFormats::dateText(start.date);
    card[TScheda::OreApp] = start.time ? twoDigits(start.time->hour()) : QString();
    card[TScheda::MinutiApp] = start.time ? twoDigits(start.time->minute()) : QString();
    card[TScheda::Ora] = CardRules::composedTime(card[TScheda::OreApp], card[TScheda::MinutiApp]);
}

int EventRules::noticeDays(QStringView notice)
{
    return std::max(0, TextFormats::parseWholeNumber(Trim::view(notice)).value_or(0));
}

QStringList EventRules::categoriesOf(QStringView type)
{
    QStringList categories;
    for (const QStringView part : type.tokenize(u',')) {
        const QStringView trimmed = Trim::view(part);
        if (!trimmed.isEmpty())
            categories << trimmed.toString();
    }
    return categories;
}

QString EventRules::typeOf(const QStringList& categories)
{
    return categories.isEmpty() ? CardRules::defaultType() : categories.join(u", ");
}

QString EventRules::reasonOf(const QString& summary)
{
    return summary.isEmpty() ? CardRules::defaultReason() : summary;
}
