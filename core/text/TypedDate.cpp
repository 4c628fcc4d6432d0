#include "core/text/TypedDate.h"

#include "core/text/Trim.h"

#include <QList>

namespace {

std::optional<int> digitsValue(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// A year of two digits is of this century; one of four is as typed.
std::optional<int> yearOf(QStringView digits)
{
    const std::optional<int> value = digitsValue(digits);
    if (!value)
        return std::nullopt;
    if (digits.size() == 2)
        return 2000 + *value;
    if (digits.size() == 4)
        return value;
    return std::nullopt;
}

TypedDate::Result dateOf(int day, int month, int year)
{
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1000)
        return {TypedDate::Reading::NoSuchDay, {}};
    return {TypedDate::Reading::Date, date};
}

} // namespace

namespace TypedDate {

std::optional<Result> read(QStringView typed, QDate today)
{
    const QStringView text = Trim::view(typed);
    if (text.isEmpty())
        return std::nullopt;
    // One kind of separator in a date.
    char16_t separator = 0;
    for (const QChar c : text) {
        if (!isSeparator(c.unicode()))
            continue;
        if (separator && separator != c.unicode())
            return std::nullopt;
        separator = c.unicode();
    }
    if (!separator) {
        // ddmmyyyy or ddmmyy.
        if (text.size() != 8 && text.size() != 6)
            return std::nullopt;
        const auto day = digitsValue(text.first(2));
        const auto month = digitsValue(text.sliced(2, 2));
        const auto year = yearOf(text.sliced(4));
        if (!day || !month || !year)
            return std::nullopt;
        return dateOf(*day, *month, *year);
    }
    const QList<QStringView> parts = text.split(QChar(separator));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    if (parts[0].size() > 2 || parts[1].size() > 2)
        return std::nullopt;
    const auto day = digitsValue(parts[0]);
    const auto month = digitsValue(parts[1]);
    const auto year = parts.size() == 3 ? yearOf(parts[2]) : std::optional<int>(today.year());
    if (!day || !month || !year)
        return std::nullopt;
    return dateOf(*day, *month, *year);
}

QString notADateText(QStringView typed)
{
    return QStringLiteral(u"Attenzione: \u201C%1\u201D non \u00E8 una data valida.\r\n\r\n"
                          u"Scrivere la data come giorno, mese e anno, ad esempio 28/12/2026, "
                          u"oppure sceglierla dal calendario.")
        .arg(Trim::text(typed));
}

} // namespace TypedDate
