#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// A date as people type it into a date field: "28/12/2026", "5/1/27", "28122026" or "281226",
// and "28/12" for this year; dots and dashes separate as slashes do ("5.1.27", "5-1-27"). Two-digit
// years are of this century. The result is always whole, to be shown as dd/mm/yyyy.
namespace TypedDate {

enum class Reading {
    Date,     // a day that exists
    NoSuchDay // digits in a date's form, but no such day (31/02, 00/01, 12/13)
};

struct Result
{
    Reading reading = Reading::NoSuchDay;
    QDate date; // valid only for Reading::Date
};

// Whether the character may be typed into a date field.
constexpr bool isSeparator(char16_t c)
{
    return c == u'/' || c == u'.' || c == u'-';
}
constexpr bool isDateCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || isSeparator(c);
}

// std::nullopt when the text is not in any of the forms above (letters, three slashes, seven
// digits, separators of two kinds), also when it is empty; today gives the year where the text
// has none.
std::optional<Result> read(QStringView text, QDate today);

// What the user is told when a typed date has no such day, or is not a date at all.
QString notADateText(QStringView typed);

} // namespace TypedDate
